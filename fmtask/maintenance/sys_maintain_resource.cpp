// System events that do not come from the security manager: a threshold export of the alarm or
// event log sets that log's delete status busy or idle, and a broken link to the event manager asks
// for a later refresh of every user's rights.
#include "common/fm_trace.h"
#include "em_client/event_base.h"
#include "fm_client/alm_info_notify.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/result_codes.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/sys_maintain.h"

namespace Norvfm {

namespace {

// The operation ids of a threshold export, and what each does to which log.
enum ThresholdOperation : int32_t {
    EVENT_LOG_EXPORT_BUSY = 40,
    EVENT_LOG_EXPORT_IDLE = 41,
    ALARM_LOG_EXPORT_BUSY = 42,
    ALARM_LOG_EXPORT_IDLE = 43,
};

struct ThresholdRow {
    int32_t operationId;
    bool alarmLog;  // otherwise the event log
    bool busy;
    const char* trace;
};

const ThresholdRow kThresholdRows[] = {
    {EVENT_LOG_EXPORT_BUSY, false, true, "threshold event alarm busy."},
    {EVENT_LOG_EXPORT_IDLE, false, false, "threshold event alarm idle."},
    {ALARM_LOG_EXPORT_BUSY, true, true, "threshold history alarm busy."},
    {ALARM_LOG_EXPORT_IDLE, true, false, "threshold history alarm idle."},
};

}  // namespace

void CSysMaintain::ProcessEMBroken() const {
    try {
        if (CSMEventProcessTask* task = g_SMEvtProcessTask) task->Add(SM_EVT_REFRESH_ALL_USER_MO);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CSysMaintain::ProcessEMBroken, throw some exception!");
    }
}

int CSysMaintain::ProcessThresholdExportEvent(Norvem::EventBase& event) const {
    try {
        const int32_t operationId = CAlmInfoNotify(event).getOperationID();
        FMTRACE(TRACE_PROGRESS, "CSysMaintain::ProcessThresholdExportEvent, operation id:[%d]", operationId);
        for (const ThresholdRow& row : kThresholdRows) {
            if (row.operationId != operationId) continue;
            CAlarmOperatorBase* log = row.alarmLog
                                          ? static_cast<CAlarmOperatorBase*>(CAlarmLogMgr::instance())
                                          : static_cast<CAlarmOperatorBase*>(CEventLogMgr::instance());
            if (row.busy)
                log->SetDeleteStatusBusy();
            else
                log->SetDeleteStatusIdle();
            FMTRACE(TRACE_DETAIL, "%s", row.trace);
            break;
        }
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "Process system event failed !");
        return FM_EXCEPTION;
    }
}

}  // namespace Norvfm
