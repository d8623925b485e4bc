/*
 * Calls refreshRTStatDataTime on the real-time statistics process once an hour. The singleton only
 * carries the timer: RegisterTimerTask stores the id, UnRegisterTimerTask uses it, and TimeOut
 * passes the work on under the shared repeat rule.
 */
#include "fmtask/timer_refresh_ne_stat_data.h"

#include "common/fm_trace.h"
#include "fm_realstatistic/real_stat_process.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerRefreshNEStatData::TimeOut";

}  // namespace

std::atomic<CTimerRefreshNEStatData*> CTimerRefreshNEStatData::_instance{nullptr};
ACE_Thread_Mutex CTimerRefreshNEStatData::m_dmtx;

// The id stays 0 until RegisterTimerTask stores one; the 60 gives way there to 3600.
CTimerRefreshNEStatData::CTimerRefreshNEStatData() : m_lInterval(60), m_lTimerID(0) {}

CTimerRefreshNEStatData::~CTimerRefreshNEStatData() = default;

CTimerRefreshNEStatData* CTimerRefreshNEStatData::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerRefreshNEStatData",
                            [] { return new CTimerRefreshNEStatData; });
}

void CTimerRefreshNEStatData::destroy() {
    // timers::Destroy cannot delete the object itself, as the destructor is not public; this
    // lambda, written inside a member function, has the access.
    timers::Destroy(_instance, m_dmtx, "CTimerRefreshNEStatData",
                    [](CTimerRefreshNEStatData* timer) { delete timer; });
}

int CTimerRefreshNEStatData::RegisterTimerTask() {
    return timers::Guarded("CTimerRefreshNEStatData::RegisterTimerTask", [this] {
        m_lInterval = 3600;
        FMTRACE(TRACE_DETAIL, "RegisterTimerTask: timer_task CTimerRefreshNEStatData is: %d", m_lInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerRefreshNEStatData::TimeOut, m_lInterval);
        return FM_OK;
    });
}

int CTimerRefreshNEStatData::UnRegisterTimerTask() {
    FMTRACE(TRACE_DETAIL, "CTimerRefreshNEStatData::UnRegisterTimerTask");
    return timers::Guarded("CTimerRefreshNEStatData::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CTimerRefreshNEStatData::TimeOut(int) {
    // An exception ends only this pass, but the next attempt comes an hour later.
    return timers::RepeatGuardedPass(kName, [] { RealStatProcess::instance()->refreshRTStatDataTime(); });
}

}  // namespace Norvfm
