// Experience queries and alarm knowledge: the reads pass the stores' answers on (experiences with
// the current alarm names), and the knowledge write is recorded in the session's batch audit when it
// belongs to one, or else refused while a knowledge import or export runs and audited on its own.
#include <list>
#include <string>

#include "common/audit_forms.h"
#include "config/attr_op_guard.h"
#include "fm_business/alm_knowlg_log.h"
#include "fm_common/alarm_exp_operator.h"
#include "fm_common/alarm_exp_queryer.h"
#include "fm_common/oper_status_info_mgr.h"
#include "fm_common/string_convert.h"
#include "fmtask/alm_attr_op.h"

namespace Norvfm {

namespace {

const char* const kKnowlgAuditKey = "Update_Alm_Knowlg_DB";
constexpr int32_t kKnowlgAuditKind = 11;
// The operation-status kind of the knowledge import and export.
constexpr int32_t kKnowlgImportExport = 1;

// Gives the import/export status back once a single write has taken it, however the write ends.
class StatusIdleGuard {
  public:
    StatusIdleGuard() = default;
    ~StatusIdleGuard() {
        try {
            release();
        } catch (...) {
            FMTRACE(TRACE_ERROR, "CAlmAttrOP::UpdateAlmKnowlg, setStatusIdle throw some exception!");
        }
    }
    StatusIdleGuard(const StatusIdleGuard&) = delete;
    StatusIdleGuard& operator=(const StatusIdleGuard&) = delete;

    void release() {
        if (!m_held) return;
        m_held = false;
        COperStatusInfoMgr::instance()->setStatusIdle(kKnowlgImportExport);
    }

  private:
    bool m_held = true;
};

// With exactly one entry and exactly one code in the caller's failure map, that code is the result.
bool OneEntryCode(const std::list<AlmKnowlg_t>& entries, const AlmFailMap_t& failMap, int32_t& code) {
    if (entries.size() != 1 || failMap.size() != 1) return false;
    code = failMap.begin()->first;
    return true;
}

int BatchMemberWrite(const ClientOPInfo_t& client, const std::list<AlmKnowlg_t>& entries, int32_t flag,
                     AlmFailMap_t& failMap, const std::wstring& detail) {
    int32_t result = CAlmKnowlgLog::instance()->Update(entries, flag, failMap);
    if (OneEntryCode(entries, failMap, result))
        FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::UpdateAlmKnowlg , return:%d", result);
    AuditBatchMember(client.clientId, result, static_cast<uint32_t>(entries.size()),
                     static_cast<uint32_t>(getFailedCount(failMap)), detail);
    return result;
}

int SingleWrite(const ClientOPInfo_t& client, const std::list<AlmKnowlg_t>& entries, int32_t flag,
                AlmFailMap_t& failMap, const std::wstring& detail) {
    if (COperStatusInfoMgr::instance()->getStatus(kKnowlgImportExport, FM_IMPORT_EXPORT_BUSY) ==
        FM_IMPORT_EXPORT_BUSY) {
        FMTRACE(TRACE_WARNING,
                " CAlmAttrOP::UpdateAlmKnowlg , Fail: The last importing or exporting is not end yet");
        return FM_IMPORT_EXPORT_BUSY;
    }
    // Declared before the audit scope: a throw closes the record first, then gives the status back.
    StatusIdleGuard status;
    CAuditScope audit(static_cast<uint32_t>(entries.size()), kKnowlgAuditKind, detail, kKnowlgAuditKey,
                      client.token);
    int32_t result = CAlmKnowlgLog::instance()->Update(entries, flag, failMap);
    FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::UpdateAlmKnowlg, single call Update() return is: %d", result);
    status.release();
    OneEntryCode(entries, failMap, result);
    audit.setResult(result, static_cast<uint32_t>(getFailedCount(failMap)));
    return result;
}

}  // namespace

int CAlmAttrOP::QueryAlmExp(const std::list<AlarmInfo_t>& alarms, std::list<AlmExp_t>& exps) const {
    return GuardedOperation(
        "CAlmAttrOP::QueryAlmExp", "CAlmAttrOP::QueryAlmExp: unknown exception caught!", [&] {
            const int32_t result = CAlarmExpQueryer::instance()->queryFromDB(alarms, exps);
            if (result != FM_OK) {
                FMTRACE(TRACE_ERROR, "CAlmAttrOP::QueryAlmExp: CAlarmExpQueryer::queryFromDB fail!");
                return static_cast<int>(result);
            }
            if (!exps.empty()) CAlarmExpOperator::instance()->applyNewAlarmName(exps);
            return static_cast<int>(FM_OK);
        });
}

int CAlmAttrOP::QueryAlmExpByTimeStamp(int32_t timeStamp, std::list<AlmExp_t>& exps) const {
    return GuardedOperation(
        "CAlmAttrOP::QueryAlmExpByTimeStamp", "CAlmAttrOP::QueryAlmExpByTimeStamp: unknown exception caught!",
        [&] {
            const int32_t result = CAlarmExpQueryer::instance()->queryByTimeStamp(timeStamp, exps);
            if (result != FM_OK) {
                FMTRACE(TRACE_ERROR,
                        "CAlmAttrOP::QueryAlmExpByTimeStamp: CAlarmExpQueryer::queryByTimeStamp fail!");
                return static_cast<int>(result);
            }
            CAlarmExpOperator::instance()->applyNewAlarmName(exps);
            return static_cast<int>(FM_OK);
        });
}

int CAlmAttrOP::QueryAlmKnowlg(const std::list<AlarmInfo_t>& alarms, std::list<AlmKnowlg_t>& entries) const {
    return GuardedOperation("CAlmAttrOP::QueryAlmKnowlg", "QueryAlmKnowlg, throw some exception!", [&] {
        return static_cast<int>(CAlmKnowlgLog::instance()->Query(alarms, entries));
    });
}

int CAlmAttrOP::queryAlarmClearType(const std::list<AlarmInfo_t>& alarms,
                                    std::list<int32_t>& clearTypes) const {
    return GuardedOperation(
        "CAlmAttrOP::queryAlarmClearType", "queryAlarmClearType, throw some exception!", [&] {
            return static_cast<int>(CAlarmExpOperator::instance()->queryAlarmClearType(alarms, clearTypes));
        });
}

int CAlmAttrOP::UpdateAlmKnowlg(const ClientOPInfo_t& client, const std::list<AlmKnowlg_t>& entries,
                                int32_t flag, AlmFailMap_t& failMap) const {
    return GuardedOperation("CAlmAttrOP::UpdateAlmKnowlg", "UpdateAlmKnowlg, throw some exception!", [&] {
        const std::wstring detail =
            entries.empty() ? std::wstring() : changeAlarm2Wstring(entries.front().alarm);
        if (InAuditedBatch(client.clientId)) return BatchMemberWrite(client, entries, flag, failMap, detail);
        return SingleWrite(client, entries, flag, failMap, detail);
    });
}

}  // namespace Norvfm
