// System events that do not come from the security manager: a threshold export of the alarm or
// event log sets that log's delete status busy or idle, the alarm pre-processing's repeat counts of
// intermittent alarms are stored, objects whose oid-to-FDN relation changed go to the real-time
// statistics, and a broken link to the event manager asks for a later refresh of every user's rights.
#include <cstdint>
#include <list>
#include <string>

#include "common/config_value.h"
#include "common/fm_trace.h"
#include "em_client/event_base.h"
#include "fm_client/alm_info_notify.h"
#include "fm_client/fm_name_value_event.h"
#include "fm_common/fm_records.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fm_realstatistic/real_stat_evt_send_task.h"
#include "fmdb_fm/intermittent_count_operator.h"
#include "fmtask/result_codes.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/sys_maintain.h"
#include "maintenance/sys_event_payloads.h"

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

// The pre-processing's event types: repeat counts of intermittent alarms (two kinds, stored alike),
// and a type whose first pair is only traced.
constexpr long kIntermittentCountEvent = 35;
constexpr long kIntermittentCountEvent2 = 36;
constexpr long kTracedFmpreEvent = 100;

const char* const kOid2FdnChangeType = "OID_FDN_RELATION_CHANGE";

// A number of the pre-processing as atoi reads it ("x" is 0), held within the 32-bit range.
int32_t FmpreNumber(const std::string& text) {
    int64_t value = 0;
    if (!ReadSettingNumber(text, INT32_MIN, INT32_MAX, value)) return 0;
    return static_cast<int32_t>(value);
}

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

int CSysMaintain::ProcessFmpreEvent(Norvem::EventBase& event) const {
    const FMNameValueEvent fmpre(event);
    const long eventType = fmpre.getType();
    std::list<FMNameValue_t> pairs;
    if (ReadNameValuePairs(fmpre, pairs) != PayloadRead::Ok) {
        FMTRACE(TRACE_ERROR, "CSysMaintain::ProcessFmpreEvent, data convert error!");
        return FM_FAIL;
    }
    if (eventType == kIntermittentCountEvent || eventType == kIntermittentCountEvent2) {
        ProcessIntermittentCountEvent(eventType, pairs);
    } else if (eventType == kTracedFmpreEvent && !pairs.empty()) {
        FMTRACE(TRACE_PROGRESS, "CSysMaintain::ProcessFmpreEvent,lEvtType:%ld,name:%s,value:%s", eventType,
                pairs.front().name.c_str(), pairs.front().value.c_str());
    }
    return FM_OK;
}

void CSysMaintain::ProcessIntermittentCountEvent(long eventType,
                                                 const std::list<FMNameValue_t>& pairs) const {
    for (const FMNameValue_t& pair : pairs) {
        const int32_t intermittentId = FmpreNumber(pair.name);
        const int32_t repeatCount = FmpreNumber(pair.value);
        FMTRACE(TRACE_PROGRESS,
                "CSysMaintain::ProcessIntermittentCountEvent,lEvtType:%d,lIntermittentId:%d,lRepeatCount:%d",
                static_cast<int>(eventType), intermittentId, repeatCount);
        Norvfmdb::CIntermittentCountOperator::storeIntermittentCountToDB(intermittentId, repeatCount);
    }
}

int CSysMaintain::ProcessOid2FdnChange(Norvem::EventBase& event) const {
    try {
        const std::string eventType = event.getEventType();
        FMTRACE(TRACE_PROGRESS, "CSysMaintain::ProcessOid2FdnChange eventType:%s", eventType.c_str());
        if (eventType != kOid2FdnChangeType) return FM_OK;
        const FMNameValueEvent changed(event);
        std::list<FMNameValue_t> pairs;
        if (ReadNameValuePairs(changed, pairs) != PayloadRead::Ok) {
            FMTRACE(TRACE_ERROR, "CSysMaintain::ProcessOid2FdnChange, data convert error!");
            return FM_FAIL;
        }
        std::list<std::string> oids;
        for (const FMNameValue_t& pair : pairs) {
            FMTRACE(TRACE_ERROR, "CSysMaintain::ProcessOid2FdnChange,oid: %s", pair.name.c_str());
            oids.push_back(pair.name);
        }
        QVFMRealStatEvtSendTask::instance()->setChangeOid2FdnFlag(oids);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CSysMaintain::ProcessOid2FdnChange,receive event failed.");
        return FM_FAIL;
    }
}

}  // namespace Norvfm
