// Statistics, look-ups and synchronisation settings: the alarm statistics (with their right check and
// audit), the alarms of an NE by device serial number (current alarms first, then the alarm log), the
// removal of a renewed NE's current alarms, the log ids of an FDN's current alarms, the hand-over of
// an NE to the synchronisation thread, and the settings of the alarm-list lifetime, the NE automatic
// synchronisation and the LCT synchronisation switch. Each passes the work to a host service and adds
// the checks, audit records and result mapping around it.
#include <algorithm>
#include <iterator>
#include <list>
#include <set>
#include <string>

#include "common/audit_forms.h"
#include "common/fm_trace.h"
#include "common_client/norv_res_string.h"
#include "fm_business/alm_statistic.h"
#include "fm_business/ne_auto_syn_attr_mgr.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/string_convert.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/dev_csn_visitor.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/ne_syn_task.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

const char* const kStatisticKey = "Alm_Statistic";
const char* const kExpireTimeKey = "Update_AlmList_Lifecycle";
const char* const kSynAttrKey = "Update_AutoSynchronized_Attribute";
constexpr int32_t kStatisticAuditKind = 10;
constexpr int32_t kExpireTimeAuditKind = 18;
constexpr int32_t kSynAttrAuditKind = 24;
constexpr int kAuditOn = 1;
constexpr int kLctSwitchOn = 1;
constexpr int kStatisticNoLimit = -1;  // the last number of the second statistic form

// The NE automatic-synchronisation attributes the audit detail names, with their label texts' keys.
struct SynAttrLabel {
    const char* name;
    const char* labelKey;
};
const char* const kLctLogoutAttr = "LCT_user_logout_syn";
const SynAttrLabel kSynAttrLabels[] = {
    {"ne_startsvc_syn", "Synchronize_alarms_NMS_start"},
    {"ne_recover_syn", "Synchronize_alarms_after_interruption"},
    {kLctLogoutAttr, "Synchronize_alarms_logout"},
};

// The work's result, audited as one record; a work that throws is audited as FM_EXCEPTION before
// the exception goes on, so an operation that was attempted never goes unrecorded.
template <class Work>
int32_t AuditedWork(int32_t kind, const std::wstring& detail, const char* key, const SecurityToken& token,
                    Work work) {
    int32_t result = FM_EXCEPTION;
    try {
        result = work();
    } catch (...) {
        AuditSingle(FM_EXCEPTION, kind, detail, key, token);
        throw;
    }
    AuditSingle(result, kind, detail, key, token);
    return result;
}

// Both statistic forms: the right check whatever the audit flag, then the statistic, audited when
// the flag is 1. `itemForm` picks the refusal text of the second form.
template <class Work>
int CheckedStatistic(const ClientOPInfo_t& client, int audit, bool itemForm, Work work) {
    FuncTraceWrapper scope("CAlmOperateTask::Statistic");
    try {
        const int32_t right = CheckRightFirst(kStatisticKey, client.token);
        if (right != FM_OK) {
            if (itemForm)
                FMTRACE(TRACE_WARNING, "Statistic failed! Client %s  no right", client.clientName.c_str());
            else
                FMTRACE(TRACE_WARNING, "Statistic Client %s  no right", client.clientName.c_str());
            return right;
        }
        if (audit != kAuditOn) return work();
        return AuditedWork(kStatisticAuditKind, L"", kStatisticKey, client.token, work);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "Statistic, throw some exception");
        return FM_EXCEPTION;
    }
}

// The result by the distinct numbers asked for and those of them the alarm log appended to
// `notFound` after the `held` entries the caller's list had.
long NotFoundResult(const std::list<int32_t>& notFound, size_t held, const std::set<int32_t>& askedOfLog,
                    size_t distinctAsked) {
    auto appended = notFound.begin();
    std::advance(appended, std::min(held, notFound.size()));
    std::set<int32_t> missing;
    for (; appended != notFound.end(); ++appended)
        if (askedOfLog.count(*appended)) missing.insert(*appended);
    if (missing.empty()) return FM_OK;
    return missing.size() == distinctAsked ? FM_FAIL : FM_HOK;
}

// The LCT switch as read, or -1 when it cannot be read (never on); `code` receives the read's code.
int ReadLctSwitch(int32_t& code) {
    int on = -1;
    code = CNorvSettingOP::instance()->getLctSyncSwitch(on);
    return code == FM_OK ? on : -1;
}

// The resource text of a key, widened.
std::wstring ResText(const char* key) {
    std::string scratch;
    return StringToWstring(NorvGetResString(key, scratch));
}

// Label and state of each attribute, each followed by the separator; the LCT log-out attribute only
// while the switch is on, an unknown name with an empty label.
std::wstring SynAttrDetail(const std::list<FMNameValue_t>& attrs, int lctSwitch) {
    std::wstring detail;
    for (const FMNameValue_t& attr : attrs) {
        if (attr.name == kLctLogoutAttr && lctSwitch != kLctSwitchOn) continue;
        for (const SynAttrLabel& label : kSynAttrLabels)
            if (attr.name == label.name) detail += ResText(label.labelKey);
        detail += ResText(attr.value == "1" ? "Enable" : "Disable");
        detail += getSeperator(0);
    }
    return detail;
}

}  // namespace

int CAlmOperateTask::Statistic(const ClientOPInfo_t& client, const StatItem_t& item,
                               const TargetConditionCode& condition, StatRlt_t& result, int first, int second,
                               int audit) const {
    return CheckedStatistic(client, audit, false, [&] {
        return CAlmStatistic::Instance()->Statistic(client.userId, item, condition, result, first, second);
    });
}

int CAlmOperateTask::Statistic(const ClientOPInfo_t& client, const StatItem_t& item,
                               const TargetConditionCode& condition, StatItemRec_t& result, int audit) const {
    return CheckedStatistic(client, audit, true, [&] {
        return CAlmStatistic::Instance()->Statistic(client.userId, item, condition, result, std::list<char>(),
                                                    kStatisticNoLimit);
    });
}

long CAlmOperateTask::GetAlmsByNefdnDevcsns(const ClientOPInfo_t&, const std::string& neFdn,
                                            const std::list<int32_t>& devCsns, std::list<AlmRecord_t>& found,
                                            std::list<int32_t>& notFound) const {
    try {
        GetAlmsByNefdnDevcsnsVisitor visitor(neFdn, devCsns, found);
        const size_t distinctAsked = visitor.m_setDevCsn.size();
        const int32_t visited = CurAlmMgr::instance(CUR_ALM_TABLE)->visitCurrentAlarm(visitor);
        if (visited != FM_OK) FMTRACE(TRACE_ERROR, "GetAlmsByNefdnDevcsns fail  is: %d", visited);
        std::list<int32_t> unmatched;
        setToList(visitor.m_setDevCsn, unmatched);
        if (unmatched.empty()) return FM_OK;

        // The numbers the log appends come after what the caller's list held.
        const size_t held = notFound.size();
        const int32_t logged = CAlarmLogMgr::instance()->getAlarmsByDevCsn(neFdn, unmatched, found, notFound);
        if (logged != FM_OK) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::GetAlmsByNefdnDevcsns, getAlarmsByDevCsn fail is: %d",
                    logged);
            return logged;
        }
        return NotFoundResult(notFound, held, visitor.m_setDevCsn, distinctAsked);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::GetAlmsByNefdnDevcsns, throw some exception!");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::neRenew(const std::string& neOid) const {
    FuncTraceWrapper scope("CAlmOperateTask::neRenew");
    try {
        if (neOid.empty()) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::neRenew neoid is NULL");
            return FM_FAIL;
        }
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::neRenew neoid:%s", neOid.c_str());
        bool found = false;
        CurAlmMgr::instance(CUR_ALM_TABLE)->delNEAlarms(neOid, found);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::neRenew, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::getLogIDByFdn(const std::string& fdn, std::list<int32_t>& logIds, bool flag) const {
    FuncTraceWrapper scope("CAlmOperateTask::getLogIDByFdn");
    try {
        if (fdn.empty()) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::getLogIDByFdn, szFdn is empty.");
            return FM_FAIL;
        }
        CurAlmMgr::instance(CUR_ALM_TABLE)->getLogIDByFdn(fdn, flag, logIds);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::getLogIDByFdn, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::addSyncNEFdn(const std::string& neFdn) {
    try {
        // Read once: the host may clear the pointer at shutdown.
        CNESynTask* task = g_NESynTask;
        if (!task) return FM_OK;
        return task->Add(neFdn);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::addSyncNEFdn, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::setAlmListExpireTime(const ClientOPInfo_t& client, int32_t expireTime) {
    FuncTraceWrapper scope("CAlmOperateTask::setAlmListExpireTime");
    try {
        const int32_t stored =
            AuditedWork(kExpireTimeAuditKind, changeNumber2Wstring(expireTime), kExpireTimeKey, client.token,
                        [&] { return CNorvSettingOP::instance()->setAlmListExpireTime(expireTime); });
        if (stored == FM_OK) return FM_OK;
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlmListExpireTime sdwRet is: %d , ", stored);
        return FM_FAIL;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlmListExpireTime, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::setNESynAttr(const ClientOPInfo_t& client, const std::list<FMNameValue_t>& attrs) {
    try {
        const int32_t stored = CNorvSettingOP::instance()->setNESynAttr(attrs);
        if (stored != FM_OK) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::setNESynAttr to DB failed, lRet:%d", stored);
            return stored;
        }
        // The database holds the attributes now: a memory table that fails, even by throwing, is a
        // failure to audit and return, not one to lose.
        int32_t result = FM_EXCEPTION;
        try {
            result = CNEAutoSynAttrMgr::instance()->setNESynAttr(attrs);
        } catch (...) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::setNESynAttr, throw some exception!");
        }
        if (result != FM_OK)
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::setNESynAttr to Memery failed, lRet:%d", result);
        // The detail only describes the change: a read for it that throws leaves it empty, and the
        // committed change is still audited and its result returned.
        std::wstring detail;
        try {
            int32_t read = FM_OK;
            detail = SynAttrDetail(attrs, ReadLctSwitch(read));
        } catch (...) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::setNESynAttr, throw some exception!");
        }
        AuditSingle(result, kSynAttrAuditKind, detail, kSynAttrKey, client.token);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setNESynAttr, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::getNESynAttr(const ClientOPInfo_t&, std::list<FMNameValue_t>& attrs) {
    try {
        return CNorvSettingOP::instance()->getNESynAttr(attrs);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::getNESynAttr, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::setLCTSyncSwitch(const ClientOPInfo_t&, int on) {
    try {
        return CNorvSettingOP::instance()->setLctSyncSwitch(on);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setLCTSyncSwitch, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::getLCTSyncSwitch(const ClientOPInfo_t&, int& on) {
    try {
        return CNorvSettingOP::instance()->getLctSyncSwitch(on);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::getLCTSyncSwitch, throw some exception!");
        return FM_EXCEPTION;
    }
}

bool CAlmOperateTask::isLCTSyncSwitchOn() {
    try {
        int32_t read = FM_OK;
        const int on = ReadLctSwitch(read);
        if (read != FM_OK) {
            FMTRACE(
                TRACE_ERROR,
                "CAlmOperateTask::isLCTSyncSwitchOn: CNorvSettingOP::instance()->getLctSyncSwitch() Failed");
            return false;
        }
        return on == kLctSwitchOn;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::isLCTSyncSwitchOn, throw some exception!");
        return false;
    }
}

}  // namespace Norvfm
