// ADMC rules and the configuration queries: a change of ADMC rules is audited over the alarm types
// it concerns (those listed, or those that have rules when none is listed); an add is refused here
// when it names no alarm type or when its alarm type is unknown to the alarm experience, and every
// other change goes to the host's ADMC store. The queries hand on what the host's configuration and
// alarm stores answer; init and sendEvent have nothing to do.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "common/audit_forms.h"
#include "config/attr_op_guard.h"
#include "fm_business/admc_config_mgr.h"
#include "fm_common/alarm_exp_operator.h"
#include "fm_common/rec_string_map.h"
#include "fm_common/string_convert.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/alm_attr_op.h"

namespace Norvfm {

namespace {

const char* const kADMCAuditKey = "Update_ADMC_Config";
constexpr int32_t kADMCAuditKind = 11;

// What the audit record of a change names: how many alarm types, and the first one's text.
struct AuditedTypes {
    uint32_t count = 0;
    std::wstring detail;
};

// The alarm types of the record: the listed ones, or the stored ones when none is listed. FM_OK,
// with a count of 0 when there is nothing to change; the read's code when the stored rules cannot
// be read.
int32_t AuditedTypesOf(const std::list<AlarmInfo_t>& alarms, AuditedTypes& audited) {
    std::list<AlarmInfo_t> stored;
    if (alarms.empty()) {
        const int32_t result = CADMCConfigMgr::instance()->getADMCRules(stored);
        if (result != FM_OK) {
            FMTRACE(TRACE_ERROR, "CAlmAttrOP::manageADMCConfig getADMCRules fail,ret: %d", result);
            return result;
        }
    }
    const std::list<AlarmInfo_t>& types = alarms.empty() ? stored : alarms;
    if (!types.empty()) {
        audited.count = static_cast<uint32_t>(types.size());
        audited.detail = changeAlarm2Wstring(types.front());
    }
    return FM_OK;
}

// An add must name an alarm type, and the first one must be known to the alarm experience. FM_OK,
// or the refusal's code.
int32_t CheckAdd(const std::list<AlarmInfo_t>& alarms) {
    if (alarms.empty()) {
        FMTRACE(TRACE_ERROR,
                "CAlmAttrOP::manageADMCConfig: ADD_SINGLE_ADMC_CONFIG operation, almInfoList should not be "
                "empty.");
        return FM_FAIL;
    }
    std::string name;
    if (CAlarmExpOperator::instance()->getAlarmName(alarms.front(), name) != FM_OK) {
        FMTRACE(TRACE_ERROR, "CAlmAttrOP::manageADMCConfig ADMC rule conflict with Exp.");
        return FM_ADMC_EXP_CONFLICT;
    }
    return FM_OK;
}

// The change under its audit record. A refused add fails every item of the record.
int32_t AuditedChange(const ClientOPInfo_t& client, long opType, const std::list<AlarmInfo_t>& alarms,
                      AlmFailMap_t& failMap, const AuditedTypes& audited) {
    CAuditScope audit(audited.count, kADMCAuditKind, audited.detail, kADMCAuditKey, client.token);
    if (opType == CAlmAttrOP::ADD_SINGLE_ADMC_CONFIG) {
        const int32_t refusal = CheckAdd(alarms);
        if (refusal != FM_OK) {
            audit.setResult(refusal, audited.count);
            return refusal;
        }
    }
    const int32_t result = CADMCConfigMgr::instance()->manageADMCConfig(opType, alarms, failMap);
    audit.setResult(result, static_cast<uint32_t>(getFailedCount(failMap)));
    return result;
}

}  // namespace

int CAlmAttrOP::manageADMCConfig(const ClientOPInfo_t& client, long opType,
                                 const std::list<AlarmInfo_t>& alarms, AlmFailMap_t& failMap) const {
    return GuardedCall("CAlmAttrOP::manageADMCConfig, throw some exception!", [&] {
        AuditedTypes audited;
        const int32_t result = AuditedTypesOf(alarms, audited);
        if (result != FM_OK) return static_cast<int>(result);
        if (audited.count == 0) {
            FMTRACE(TRACE_PROGRESS, "CAlmAttrOP::manageADMCConfig ADMC rules already clear");
            return static_cast<int>(FM_OK);
        }
        return static_cast<int>(AuditedChange(client, opType, alarms, failMap, audited));
    });
}

int CAlmAttrOP::GetAlmLevelCfg(std::vector<std::string>& levels) const {
    return GuardedOperation("CAlmAttrOP::GetAlmLevelCfg", "GetAlmLevelCfg, throw some exception!", [&] {
        return static_cast<int>(CRecStringMap::Instance()->GetAlmLevelCfg(levels));
    });
}

long CAlmAttrOP::getAlarmLogAttribute(AlarmLogAttributeImpl& attribute) const {
    return GuardedCall("CAlmAttrOP::getAlarmLogAttribute, throw some exception!", [&] {
        // Read into a copy, so a failing store leaves the caller's record as it was.
        AlarmLogAttributeImpl limits;
        limits.curAlarmUpperLimit = CurAlmMgr::instance(CUR_ALM_TABLE)->getUpperLimit();
        limits.eventLogUpperLimit = CEventLogMgr::instance()->getUpperLimit();
        limits.alarmLogUpperLimit = CAlarmLogMgr::instance()->getUpperLimit();
        attribute = limits;
        return static_cast<int>(FM_OK);
    });
}

int CAlmAttrOP::GetLinkTypeCfg(std::map<ProductLinkType_t, std::string>& linkTypes) const {
    return GuardedOperation("CAlmAttrOP::GetLinkTypeCfg", "CAlmAttrOP::GetLinkTypeCfg, throw some exception!",
                            [&] {
                                CRecStringMap::Instance()->getAllLinkTypeInfo(linkTypes);
                                return static_cast<int>(FM_OK);
                            });
}

int CAlmAttrOP::init() {
    return FM_OK;
}

int CAlmAttrOP::sendEvent(Norvem::EventBase&) const {
    return FM_OK;
}

}  // namespace Norvfm
