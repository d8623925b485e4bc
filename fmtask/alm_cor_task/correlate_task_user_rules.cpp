// User correlation rules: the operators' XML rules, held by the host's rule store (CCorRuleLog) and
// applied by the engines once registered with the rule registry (CRuleEngineMgr). Adding, querying,
// updating, deleting and switching rules on and off; removing the rules that watch a deleted NE;
// the rule editor's restriction; registering the enabled rules when the task is created and
// unregistering them when it goes. The store's flag byte follows the engines: a refused
// registration writes 0 back, a refused unregistration 1.
//
// Locks: add, update and delete hold the host's named lock "CCorrelateTask" for their whole run
// (other host components may take it too); nothing else here takes a lock of the system, and no
// member of the task is touched, so the store and the registry serialise the rest.
#include <algorithm>
#include <memory>
#include <string>

#include "alm_cor_task/guarded.h"
#include "common/audit_forms.h"
#include "common/fm_trace.h"
#include "fm_common/alm_valid_check.h"
#include "fm_common/mutex_guard.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fm_correlate_common/rule_parser.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_correlate_hm/rule_engine_mgr.h"
#include "fmtask/correlate_task.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

const char* const kTaskLock = "CCorrelateTask";
const char* const kAddKey = "Add_Cor_Rule_Attr";
const char* const kUpdateKey = "Update_Cor_Rule_Attr";
const char* const kDelKey = "Del_Cor_Rule_Attr";
constexpr int32_t kRuleAuditKind = 8;
constexpr int32_t kMaxUserRules = 300;
// The engines convert rules the same way whichever engine is asked.
constexpr int kConversionEngine = 0;

CCorRuleLog& Store() {
    return *CCorRuleLog::instance();
}

// The engines' conversion of the rule texts, in place.
int32_t ConvertForEngines(std::list<CorrelateRule_t>& rules, FailMap_t& failures) {
    CCorrelateEngine* engine = CCorrelateEngine::Instance(kConversionEngine);
    if (!engine) return FM_FAIL;
    return engine->xmlRuleToHmRule(rules, failures);
}

// The count a request is measured against: what the client announced, but never fewer than the
// items it gave, so a short announcement cannot turn a partial success into a failure.
uint32_t AnnouncedCount(uint32_t total, size_t given) {
    return std::max<uint32_t>(total, static_cast<uint32_t>(given));
}

// The batch result over the announced count; a full success of fewer items than announced is
// partial.
int32_t RequestResult(const FailMap_t& failures, uint32_t announced, size_t given) {
    int32_t result = FM_OK;
    getBatchResult(failures, static_cast<int32_t>(announced), result);
    if (result == FM_OK && given < announced) result = FM_HOK;
    return result;
}

// The audit's failed count: the items announced but not given, plus those filed; never more than
// announced.
uint32_t AuditFailedCount(uint32_t announced, size_t given, const FailMap_t& failures) {
    const int64_t failed = static_cast<int64_t>(announced) - static_cast<int64_t>(given) +
                           static_cast<int64_t>(getFailedCount(failures));
    return static_cast<uint32_t>(std::clamp<int64_t>(failed, 0, announced));
}

// Converts the rules for the engines. When that fails nothing is stored: the failure is traced under
// the operation's name and the audit records every item failed. The conversion's code.
int32_t ConvertOrCloseAudit(const char* operation, std::list<CorrelateRule_t>& rules, FailMap_t& failures,
                            CAuditScope& audit, uint32_t announced) {
    const int32_t converted = ConvertForEngines(rules, failures);
    if (converted != FM_OK) {
        FMTRACE(TRACE_ERROR, "%s, xml rule to hmRule failed, ret:%d", operation, converted);
        audit.setResult(converted, announced);
    }
    return converted;
}

// The request's result, also recorded by the audit with its failed count.
int32_t CloseAudit(CAuditScope& audit, const FailMap_t& failures, uint32_t announced, size_t given) {
    const int32_t result = RequestResult(failures, announced, given);
    audit.setResult(result, AuditFailedCount(announced, given, failures));
    return result;
}

std::wstring FirstRuleDetail(const std::list<CorrelateRule_t>& rules) {
    return rules.empty() ? std::wstring() : std::to_wstring(rules.front().ruleId.getRuleID());
}

// The ids, in order, whose stored rule is active.
std::list<int32_t> ActiveOf(const std::list<int32_t>& ids) {
    std::list<int32_t> active;
    for (int32_t id : ids)
        if (Store().IsActiveRuleEx(id)) active.push_back(id);
    return active;
}

std::list<int32_t> IdsOf(const std::list<CorrelateRule_t>& rules) {
    std::list<int32_t> ids;
    for (const CorrelateRule_t& rule : rules) ids.push_back(rule.ruleId.getRuleID());
    return ids;
}

// ActiveRules' work: each rule registered (unregistered) in list order, refusals written back.
int32_t SwitchRules(const std::list<CorrelateRule_t>& rules, FailMap_t& failures, bool activate) {
    if (rules.empty()) return FM_OK;
    CRuleEngineMgr* registry = CRuleEngineMgr::instance();
    // Copies of the refused rules, flagged as the engines now hold them.
    std::list<CorrelateRule_t> writeBack;
    for (const CorrelateRule_t& rule : rules) {
        int32_t result = FM_OK;
        if (activate) {
            FMTRACE(TRACE_ERROR, "CCorrelateTask::ActiveRules: active!");
            result = registry->addRule(rule);
        } else {
            result = registry->delRule(rule.ruleId);
            FMTRACE(TRACE_ERROR, "CCorrelateTask::ActiveRules: deactive!");
        }
        if (result == FM_OK) continue;
        if (result == FM_ENGINE_RULE_FAIL) {
            writeBack.push_back(rule);
            writeBack.back().active = activate ? COR_RULE_INACTIVE : COR_RULE_ACTIVE;
        }
        addFailedId(failures, rule.ruleId.getRuleID(), result);
    }
    if (!writeBack.empty()) {
        std::list<CorrelateRule_t> scratch;
        FailMap_t writeBackFailures;
        Store().UpdateRules(writeBack, scratch, writeBackFailures);
        FMTRACE(TRACE_PROGRESS,
                "LoadRules, register HM rule part failed! deActiveRules: %d, lstRegFailed: %d, tmpFailMap:%d",
                static_cast<int>(rules.size()), static_cast<int>(writeBack.size()),
                getFailedCount(writeBackFailures));
    }
    int32_t result = FM_OK;
    getBatchResult(failures, static_cast<int32_t>(rules.size()), result);
    return result;
}

// ActiveRuleByIDs without its catch, for the operations whose own catch must see a failure.
int32_t ActivateByIds(const CCorrelateTask& task, const std::list<int32_t>& ids, FailMap_t& failures,
                      bool activate) {
    std::list<CorrelateRule_t> rules;
    const int32_t read = Store().GetRulesByIds(ids, rules);
    if (read != FM_OK) return read;
    return task.ActiveRules(rules, failures, activate);
}

// Switches the active rules among the ids off; the result is traced under the operation's name.
void SwitchOffActive(const CCorrelateTask& task, const std::list<int32_t>& ids, FailMap_t& failures,
                     const char* operation) {
    const std::list<int32_t> active = ActiveOf(ids);
    if (active.empty()) return;
    const int32_t result = ActivateByIds(task, active, failures, false);
    FMTRACE(TRACE_PROGRESS, "%s Inactive Rules return value is : %d", operation, result);
}

int32_t AddRules(const CCorrelateTask& task, const ClientOPInfo_t& op, std::list<CorrelateRule_t>& rules,
                 std::list<int32_t>& ids, uint32_t total) {
    // Held to the end, across the store, the engines and the audit: the count checked against the
    // limit is the count the rules join.
    CFMMutexGuard lock(kTaskLock);
    if (static_cast<int64_t>(Store().getRuleCount()) + static_cast<int64_t>(rules.size()) > kMaxUserRules) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::AddCorrelationRules, rule number not allowed to exceed %d.",
                kMaxUserRules);
        AuditSingle(FM_COR_RULE_OVER_LIMIT, kRuleAuditKind, L"-1", kAddKey, op.token);
        return FM_COR_RULE_OVER_LIMIT;
    }
    for (CorrelateRule_t& rule : rules) rule.ruleId.setAdvRuleID(Store().AllocateID());

    const uint32_t announced = AnnouncedCount(total, rules.size());
    CAuditScope audit(announced, kRuleAuditKind, L"-1", kAddKey, op.token);
    FailMap_t failures;
    const int32_t converted =
        ConvertOrCloseAudit("CCorrelateTask::AddCorrelationRules", rules, failures, audit, announced);
    if (converted != FM_OK) return converted;

    std::list<CorrelateRule_t> toRegister;
    FailMap_t storeFailures;
    const int32_t stored = Store().AddRules(rules, ids, toRegister, storeFailures);
    task.ActiveRules(toRegister, failures, true);
    if (!failures.empty()) {
        // A rule the engines refused does not stay; its id is still the caller's.
        std::list<int32_t> refused;
        getFailedIds(failures, refused);
        FailMap_t rollbackFailures;
        Store().DelRules(refused, rollbackFailures);
    }
    if (!rules.empty() && (stored == FM_OK || stored == FM_HOK)) audit.setDetail(FirstRuleDetail(rules));

    mergeFailMap(storeFailures, failures);
    return CloseAudit(audit, failures, announced, rules.size());
}

int32_t UpdateRules(const CCorrelateTask& task, const ClientOPInfo_t& op, std::list<CorrelateRule_t>& rules,
                    FailMap_t& failures, uint32_t total) {
    // Held to the end, across the store, the engines and the audit.
    CFMMutexGuard lock(kTaskLock);
    const uint32_t announced = AnnouncedCount(total, rules.size());
    CAuditScope audit(announced, kRuleAuditKind, FirstRuleDetail(rules), kUpdateKey, op.token);
    SwitchOffActive(task, IdsOf(rules), failures, "CCorrelateTask::UpdateCorrelationRules");

    const int32_t converted =
        ConvertOrCloseAudit("CCorrelateTask::UpdateCorrelationRules", rules, failures, audit, announced);
    if (converted != FM_OK) return converted;
    std::list<CorrelateRule_t> toRegister;
    Store().UpdateRules(rules, toRegister, failures);
    task.ActiveRules(toRegister, failures, true);

    return CloseAudit(audit, failures, announced, rules.size());
}

int32_t DelRules(const CCorrelateTask& task, const ClientOPInfo_t& op, const std::list<int32_t>& ids,
                 FailMap_t& failures, uint32_t total) {
    // Held to the end, across the store, the engines and the audit.
    CFMMutexGuard lock(kTaskLock);
    const uint32_t announced = AnnouncedCount(total, ids.size());
    CAuditScope audit(announced, kRuleAuditKind, AuditDetail(ids), kDelKey, op.token);
    // A rule that cannot be switched off is deleted all the same; the caller is not told.
    FailMap_t switchOffFailures;
    SwitchOffActive(task, ids, switchOffFailures, "CCorrelateTask::DelCorrelationRules");
    Store().DelRules(ids, failures);

    int32_t result = FM_OK;
    getBatchResult(failures, static_cast<int32_t>(announced), result);
    FMTRACE(TRACE_PROGRESS,
            failures.empty() ? "CCorrelateTask::DelCorrelationRules, total %d, failed %d(empty), ret %d"
                             : "CCorrelateTask::DelCorrelationRules, total %d, failed %d(not empty), ret %d",
            static_cast<int>(ids.size()), getFailedCount(failures), result);
    if (result == FM_OK && ids.size() < announced) result = FM_HOK;
    audit.setResult(result, AuditFailedCount(announced, ids.size(), failures));
    return result;
}

// The ids of the parsed rules with an object condition under the NE, each once, in order.
std::list<int32_t> RulesWatching(const std::string& neOid, const std::list<RuleFormal_t>& parsed) {
    std::list<int32_t> victims;
    for (const RuleFormal_t& rule : parsed) {
        for (const RuleCondition_t& condition : rule.conditions) {
            if (condition.kind == RULE_COND_MO && CAlmValidCheck::isFdnParent(neOid, condition.fdn, true)) {
                victims.push_back(rule.ruleId);
                break;
            }
        }
    }
    return victims;
}

int32_t DeleteRulesOfMo(const CCorrelateTask& task, const std::string& neOid) {
    std::list<CorrelateRule_t> rules;
    Store().QueryRules(rules);
    if (rules.empty()) return FM_OK;

    std::list<RuleFormal_t> parsed;
    FailMap_t failures;
    // A text that does not parse is skipped; the others are examined all the same.
    if (CRuleParser::instance()->XmlRuleToFormRule(rules, parsed, failures) != FM_OK)
        FMTRACE(TRACE_ERROR, "CCorrelateTask::delMo,XmlRuleToFormRule fail!");
    const std::list<int32_t> victims = RulesWatching(neOid, parsed);

    FailMap_t switchOffFailures;
    SwitchOffActive(task, victims, switchOffFailures, "CCorrelateTask::delMo");
    Store().DelRules(victims, failures);
    int32_t result = FM_OK;
    getBatchResult(failures, static_cast<int32_t>(victims.size()), result);
    FMTRACE(TRACE_PROGRESS, "CCorrelateTask::delMo  Rules return value is : %d", result);
    return result;
}

}  // namespace

int32_t CCorrelateTask::AddCorrelationRules(const ClientOPInfo_t& op, std::list<CorrelateRule_t>& rules,
                                            std::list<int32_t>& ids, const uint32_t& total) const {
    FuncTraceWrapper scope("CCorrelateTask::AddCorrelationRules");
    return Guarded(kCorbaCaught, kOtherCaught, [&] { return AddRules(*this, op, rules, ids, total); });
}

int32_t CCorrelateTask::QueryCorrelationRules(std::list<CorrelateRule_t>& rules) const {
    FuncTraceWrapper scope("CCorrelateTask::QueryCorrelationRules");
    return Guarded(kCorbaCaught, kOtherCaught, [&] { return Store().QueryRules(rules); });
}

int32_t CCorrelateTask::UpdateCorrelationRules(const ClientOPInfo_t& op, std::list<CorrelateRule_t>& rules,
                                               FailMap_t& failures, const uint32_t& total) const {
    FuncTraceWrapper scope("CCorrelateTask::UpdateCorrelationRules");
    return Guarded("CCorrelateTask::UpdateCorrelationRules, CORBA::SystemException caught!",
                   "CCorrelateTask::UpdateCorrelationRules, unknown exception caught!",
                   [&] { return UpdateRules(*this, op, rules, failures, total); });
}

int32_t CCorrelateTask::DelCorrelationRules(const ClientOPInfo_t& op, const std::list<int32_t>& ids,
                                            FailMap_t& failures, const uint32_t& total) const {
    FuncTraceWrapper scope("CCorrelateTask::DelCorrelationRules");
    return Guarded(kCorbaCaught, kOtherCaught, [&] { return DelRules(*this, op, ids, failures, total); });
}

int32_t CCorrelateTask::ActiveRules(const std::list<CorrelateRule_t>& rules, FailMap_t& failures,
                                    bool activate) const {
    return Guarded("CCorrelateTask::ActiveRules: CORBA::SystemException caught!",
                   "CCorrelateTask::ActiveRules: unknown exception caught!",
                   [&] { return SwitchRules(rules, failures, activate); });
}

int32_t CCorrelateTask::ActiveRuleByIDs(const std::list<int32_t>& ids, FailMap_t& failures,
                                        bool activate) const {
    const char* const caught = "CCorrelateTask::ActiveRuleByIDs, throw some exception!";
    return Guarded(caught, caught, [&] { return ActivateByIds(*this, ids, failures, activate); });
}

int32_t CCorrelateTask::delMo(const std::string& neOid) const {
    FuncTraceWrapper scope("CCorrelateTask::delMo");
    const char* const caught = "CCorrelateTask::delMo, throw some exception!";
    return Guarded(caught, caught, [&] {
        // A host may hold every FDN to lie under an empty parent: that would take every rule.
        if (neOid.empty()) {
            FMTRACE(TRACE_ERROR, "CCorrelateTask::delMo, empty NE oid!");
            return FM_FAIL;
        }
        return DeleteRulesOfMo(*this, neOid);
    });
}

int32_t CCorrelateTask::GetRuleRestriction(std::string& text) const {
    FuncTraceWrapper scope("CCorrelateTask::GetRuleRestriction");
    return Guarded(kCorbaCaught, kOtherCaught,
                   [&] { return CRuleParser::instance()->LoadXmlRestriction(text); });
}

void CCorrelateTask::loadUserCorRules() {
    try {
        std::list<CorrelateRule_t> rules;
        Store().GetEnabledRules(rules);
        FailMap_t failures;
        const int32_t converted = ConvertForEngines(rules, failures);
        if (!failures.empty())
            FMTRACE(TRACE_ERROR, "CCorrelateTask: %d rules xmlRuleToHmRule fail, return %ld",
                    getFailedCount(failures), static_cast<long>(converted));
        Store().updateHmRuleContent(rules);
        CRuleEngineMgr::instance()->sortRules(rules);
        const int32_t activated = ActiveRules(rules, failures, true);
        if (!failures.empty())
            FMTRACE(TRACE_ERROR, "CCorrelateTask: %d rules activated fail, return %ld",
                    getFailedCount(failures), static_cast<long>(activated));
    } catch (...) {
        // The task is built all the same; its rules are registered when next changed or created.
        FMTRACE(TRACE_ERROR, "CCorrelateTask::loadUserCorRules, throw some exception!");
    }
}

void CCorrelateTask::unloadUserCorRules() {
    try {
        std::list<CorrelateRule_t> rules;
        Store().GetEnabledRules(rules);
        FailMap_t failures;
        const int32_t deactivated = ActiveRules(rules, failures, false);
        if (!failures.empty())
            FMTRACE(TRACE_ERROR, "~CCorrelateTask: %d rules deactivated fail, return %ld",
                    getFailedCount(failures), static_cast<long>(deactivated));
        FMTRACE(TRACE_PROGRESS, "~CCorrelateTask: %d rules deactivated", static_cast<int>(rules.size()));
    } catch (...) {
        FMTRACE(TRACE_ERROR, "~CCorrelateTask::unloadUserCorRules, throw some exception!");
    }
}

}  // namespace Norvfm
