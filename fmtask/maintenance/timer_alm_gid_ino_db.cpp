/*
 * Every three seconds, has the correlation-id manager store its alarm group ids in the database.
 * The single instance keeps the timer id between registering and unregistering, so the two calls
 * belong together in that order.
 */
#include "fmtask/timer_alm_gid_ino_db.h"

#include "common/fm_trace.h"
#include "fm_correlate_hm/process_alm_corr_id.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerAlmGIdInoDB::TimeOut";

}  // namespace

std::atomic<CTimerAlmGIdInoDB*> CTimerAlmGIdInoDB::_instance{nullptr};
ACE_Thread_Mutex CTimerAlmGIdInoDB::m_dmtx;

// The 60 never reaches the timer, since RegisterTimerTask sets the period first.
CTimerAlmGIdInoDB::CTimerAlmGIdInoDB() : m_lInterval(60), m_lTimerID(0) {}

CTimerAlmGIdInoDB::~CTimerAlmGIdInoDB() = default;

CTimerAlmGIdInoDB* CTimerAlmGIdInoDB::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerAlmGIdInoDB", [] { return new CTimerAlmGIdInoDB; });
}

void CTimerAlmGIdInoDB::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerAlmGIdInoDB", [](CTimerAlmGIdInoDB* timer) { delete timer; });
}

int CTimerAlmGIdInoDB::RegisterTimerTask() {
    return timers::Guarded("CTimerAlmGIdInoDB::RegisterTimerTask", [this] {
        // In seconds. Ids wait in memory for about this long before a pass stores them, so a
        // longer period widens that gap.
        m_lInterval = 3;
        FMTRACE(TRACE_DETAIL, "RegisterTimerTask: timer_task storeIntoDBAlmGId is: %d", m_lInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerAlmGIdInoDB::TimeOut, m_lInterval);
        FMTRACE(TRACE_DETAIL, "CTimerAlmGIdInoDB::RegisterTimerTask: timerid:%d", m_lTimerID);
        return FM_OK;
    });
}

int CTimerAlmGIdInoDB::UnRegisterTimerTask() {
    FuncTraceWrapper scope("CTimerAlmGIdInoDB::UnRegisterTimerTask");
    return timers::Guarded("CTimerAlmGIdInoDB::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

// The timer id is not needed with a single timer, and all the work lies in the one call to the
// manager.
int CTimerAlmGIdInoDB::TimeOut(int) {
    return timers::RepeatGuardedPass(kName, [] { CProcessAlmCorrIdMgr::Instance()->storeIntoDBAlmGId(); });
}

}  // namespace Norvfm
