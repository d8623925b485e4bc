/*
 * Once an hour, has the current-alarm manager do its time-based delete and table check, and then
 * has the correlation-id manager refresh and check its ids. RegisterTimerTask starts the timer and
 * keeps its id, which UnRegisterTimerTask hands back, so registration has to come first. Creation
 * and destruction of the single instance share one pointer and one mutex.
 */
#include "fmtask/timer_alarm_list_delete.h"

#include "common/fm_trace.h"
#include "fm_correlate_hm/process_alm_corr_id.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerAlarmListDelete::TimeOut";

}  // namespace

std::atomic<CTimerAlarmListDelete*> CTimerAlarmListDelete::_instance{nullptr};
ACE_Thread_Mutex CTimerAlarmListDelete::m_dmtx;

// Both values are placeholders until RegisterTimerTask replaces them.
CTimerAlarmListDelete::CTimerAlarmListDelete() : m_lInterval(60), m_lTimerID(0) {}

CTimerAlarmListDelete::~CTimerAlarmListDelete() = default;

CTimerAlarmListDelete* CTimerAlarmListDelete::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerAlarmListDelete",
                            [] { return new CTimerAlarmListDelete; });
}

void CTimerAlarmListDelete::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerAlarmListDelete",
                    [](CTimerAlarmListDelete* timer) { delete timer; });
}

int CTimerAlarmListDelete::RegisterTimerTask() {
    return timers::Guarded("CTimerAlarmListDelete::RegisterTimerTask", [this] {
        // In seconds, so one hour; it replaces the constructor's 60 before the timer is
        // registered.
        m_lInterval = 3600;
        FMTRACE(TRACE_PROGRESS, "task_init: timer_task CTimerAlarmListDelete is: %d", m_lInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerAlarmListDelete::TimeOut, m_lInterval);
        return FM_OK;
    });
}

int CTimerAlarmListDelete::UnRegisterTimerTask() {
    FuncTraceWrapper scope("CTimerAlarmListDelete::UnRegisterTimerTask");
    return timers::Guarded("CTimerAlarmListDelete::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

// The timer id is ignored, as this class has a single timer. The four steps run in a fixed order,
// and an exception in one skips those after it for this pass.
int CTimerAlarmListDelete::TimeOut(int) {
    return timers::RepeatGuardedPass(kName, [] {
        CurAlmMgr* current = CurAlmMgr::instance(CUR_ALM_TABLE);
        current->autoDelAlmListByTime();
        current->autoVerifyCurAlmTableByMem();
        CProcessAlmCorrId* corrIds = CProcessAlmCorrIdMgr::Instance();
        corrIds->refreshAlmGIdByTime();
        corrIds->verifyAlmGIdByMem();
    });
}

}  // namespace Norvfm
