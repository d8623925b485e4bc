// Inner correlation rules switched on and off, one by one or a whole package at a time, and taken out
// of memory. A rule is on when three things agree: bit 0 of its row's `active` in
// "tbl_inner_corRule", its registration with the engines and bit 0 of its flag byte in memory. A rule
// switches in a transaction of its own (row, engines, memory, commit); a package switches in one
// transaction over all its rule rows, the engines register all its changing rules or none, and memory
// follows the commit. Nothing is committed unless the engines agreed, with one exception: switching a
// package off commits even where the engines would not let a rule go. Removal takes rules and
// packages out of memory only, switching an active rule off first.
//
// Locks: m_PackageRulesLock over each whole walk, the transactions and engine calls included, so
// switches, reloads and package queries wait for one another; the database's thread limit and pool
// are taken under it. m_RuleNameLock only briefly to sort a request, or before m_PackageRulesLock
// where both are held (removal). The removal switches a rule off before it takes the two locks.
#include <sstream>
#include <string>

#include "alm_cor_task/guarded.h"
#include "alm_cor_task/inner_rules_common.h"
#include "common/audit_forms.h"
#include "common/fm_trace.h"
#include "fm_common/string_convert.h"
#include "fm_correlate_hm/rule_engine_mgr.h"
#include "fmdb_common/db_guard.h"
#include "fmdb_common/db_tools.h"
#include "fmtask/correlate_task.h"
#include "fmtask/fail_map.h"
#include "fmtask/result_codes.h"
#include "sql/sqlapi.h"

namespace Norvfm {

namespace {

using inner_rules::BitZeroSet;
using inner_rules::kActiveBit;
using inner_rules::kActiveColumn;

const char* const kActivationKey = "Update_Inner_Cor_Rule_Active_Attr";
constexpr int32_t kRuleAuditKind = 9;
constexpr int32_t kPackageAuditKind = 25;
constexpr uint8_t kPackages = 1;
constexpr uint8_t kOn = 1;
constexpr uint8_t kOff = 0;

// A statement with its ids as bound parameters, and the same statement with the ids written in, as
// it is traced.
struct Statement {
    std::string sql;
    std::string shown;
};

std::string UpdateHead(const std::string& expression) {
    return std::string("update ") + inner_rules::kTable + " set active = " + expression;
}

// The rule's row.
Statement RuleUpdate(const std::string& expression, int32_t ruleId) {
    const std::string head = UpdateHead(expression);
    std::ostringstream shown;
    shown << head << " where ruleId = " << ruleId;
    return {head + " where ruleId = ?", shown.str()};
}

// Every rule row of the package, never the package's own row.
Statement PackageUpdate(const std::string& expression, int32_t packageId) {
    const std::string head = UpdateHead(expression);
    std::ostringstream shown;
    shown << head << " where packageId = " << packageId << " and ruleId != " << packageId;
    return {head + " where packageId = ? and ruleId != ?", shown.str()};
}

std::string ActiveExpression(uint8_t value) {
    std::string expression;
    CCorrelateTask::setFlagForDBRecords(value, kActiveColumn, kActiveBit, expression);
    return expression;
}

uint8_t BitZero(int8_t flags) {
    return BitZeroSet(flags) ? kOn : kOff;
}

void FileEach(const std::set<int32_t>& ids, int32_t code, FailMap_t& failures) {
    for (int32_t id : ids) addFailedId(failures, id, code);
}

}  // namespace

int32_t CCorrelateTask::setInnerCorRuleIsActive(const ClientOPInfo_t& op,
                                                const std::list<IdActive_t>& request, uint8_t mode,
                                                FailMap_t& failures) {
    FuncTraceWrapper scope("CCorrelateTask::setInnerCorRuleIsActive");
    return Guarded(kCorbaCaught, kOtherCaught, [&] {
        // This request's failures only: entries the caller's map already holds are not its own.
        FailMap_t filed;
        std::set<int32_t> on;
        std::set<int32_t> off;
        classifyIds(request, on, off, filed);
        const int32_t unknown = getFailedCount(filed);
        if (unknown == static_cast<int32_t>(request.size())) {
            FMTRACE(TRACE_ERROR, "CCorrelateTask::setInnerCorRuleIsActive,all InterCorRules doesn't exist.");
            mergeFailMap(filed, failures);
            return FM_ID_NOT_EXIST;
        }
        std::string name;
        getNameById(request.front().id, name);
        const std::wstring detail = StringToWstring(name);

        int32_t total = switchInnerCorRules(mode, on, off, filed);
        // By package the unknown ids are items too, beside the rules of the known packages.
        if (mode == kPackages && total != 0) total += unknown;
        if (total == 0) total = static_cast<int32_t>(request.size());

        CAuditScope audit(static_cast<uint32_t>(total),
                          mode == kPackages ? kPackageAuditKind : kRuleAuditKind, detail, kActivationKey,
                          op.token);
        int32_t result = FM_OK;
        getBatchResult(filed, total, result);
        FMTRACE(TRACE_PROGRESS, "CCorrelateTask::setInnerCorRuleIsActive, lRet:%d", result);
        audit.setResult(result, static_cast<uint32_t>(getFailedCount(filed)));
        mergeFailMap(filed, failures);
        return result;
    });
}

void CCorrelateTask::classifyIds(const std::list<IdActive_t>& request, std::set<int32_t>& on,
                                 std::set<int32_t>& off, FailMap_t& failures) {
    std::list<int32_t> unknown;
    for (const IdActive_t& item : request) {
        if (!IsExistInterCorRule(item.id))
            unknown.push_back(item.id);
        else if (item.active == kOn)
            on.insert(item.id);
        else
            off.insert(item.id);
    }
    if (!unknown.empty()) {
        std::list<int32_t>& filed = failures[FM_ID_NOT_EXIST];
        filed.insert(filed.end(), unknown.begin(), unknown.end());
    }
    FMTRACE(TRACE_PROGRESS, "CCorrelateTask::classifyIds,enable size:%d, disable size:%d, failIds.size():%d",
            static_cast<int>(on.size()), static_cast<int>(off.size()), static_cast<int>(unknown.size()));
}

int32_t CCorrelateTask::setInnerCorRuleIsActive(uint8_t mode, const std::set<int32_t>& on,
                                                const std::set<int32_t>& off, FailMap_t& failures) {
    try {
        return switchInnerCorRules(mode, on, off, failures);
    } catch (...) {
        // Where the walk stopped is not known: no id given may pass for switched.
        FMTRACE(TRACE_ERROR, "CCorrelateTask::setInnerCorRuleIsActive, throw some exception!");
        FileEach(off, FM_EXCEPTION, failures);
        FileEach(on, FM_EXCEPTION, failures);
        return 0;
    }
}

int32_t CCorrelateTask::switchInnerCorRules(uint8_t mode, const std::set<int32_t>& on,
                                            const std::set<int32_t>& off, FailMap_t& failures) {
    if (mode == kPackages) {
        const int32_t switchedOff = modifyInterCorRuleByPackage(kOff, off, failures);
        return switchedOff + modifyInterCorRuleByPackage(kOn, on, failures);
    }
    modifyInterCorRuleByRule(kOff, off, failures);
    modifyInterCorRuleByRule(kOn, on, failures);
    return 0;
}

void CCorrelateTask::modifyInterCorRuleByRule(uint8_t value, const std::set<int32_t>& ids,
                                              FailMap_t& failures) {
    if (ids.empty()) return;
    // Held across every rule's transaction and engine call.
    Lock_Guard guard(m_PackageRulesLock);
    for (auto& package : m_mapPackageRules) {
        for (CorrelateRule_t& rule : package.second) {
            if (ids.count(rule.ruleId.getRuleID()) == 0 || BitZero(rule.active) == value) continue;
            // Every failure is filed under the rule id by the step itself.
            setInnerCorRuleIsActiveByRule(value, ActiveExpression(value), rule, failures);
        }
    }
}

int32_t CCorrelateTask::setInnerCorRuleIsActiveByRule(uint8_t value, const std::string& expression,
                                                      CorrelateRule_t& rule, FailMap_t& failures) {
    const int32_t ruleId = rule.ruleId.getRuleID();
    FMDB_GET_DB_CONNECTION_AND_GUARD(db);
    if (db.code() != FM_OK) {
        addFailedId(failures, ruleId, db.code());
        return db.code();
    }
    // Every way out before the commit drops the transaction: the row keeps its old bit.
    try {
        db.transaction().begin_tran();
        const Statement statement = RuleUpdate(expression, ruleId);
        FMTRACE(TRACE_ERROR, "CCorrelateTask::setInnerCorRuleIsActiveByRule, sql:%s",
                statement.shown.c_str());
        SACommand update(db.connection(), statement.sql, SA_CmdUnknown);
        update.Param(1).setAsLong() = ruleId;
        update.Execute();
        if (update.RowsAffected() != 1) {
            addFailedId(failures, ruleId, FM_ID_NOT_EXIST);
            FMTRACE(TRACE_ERROR, "CCorrelateTask::setInnerCorRuleIsActiveByRule. ruleId = [%d]", ruleId);
            return FM_ID_NOT_EXIST;
        }
        CRuleEngineMgr* registry = CRuleEngineMgr::instance();
        if (value == kOn) {
            if (registry->addRule(rule) != FM_OK) {
                FMTRACE(TRACE_DETAIL,
                        "CCorrelateTask::setInnerCorRuleIsActiveByRule, registerRule failed. ruleContent:%s",
                        rule.hmRule.c_str());
                addFailedId(failures, ruleId, FM_ENGINE_RULE_FAIL);
                return FM_ENGINE_RULE_FAIL;
            }
        } else if (registry->delRule(rule.ruleId) != FM_OK) {
            FMTRACE(TRACE_PROGRESS,
                    "CCorrelateTask::setInnerCorRuleIsActiveByRule, unregisterRule failed. ruleKey:%s",
                    rule.ruleKey.c_str());
            addFailedId(failures, ruleId, FM_ENGINE_RULE_FAIL);
            return FM_ENGINE_RULE_FAIL;
        }
        // Memory before the commit: a failed commit leaves the engines and memory switched.
        setFlagForActive(rule.active, kActiveBit, value);
        db.transaction().commit_tran();
        return FM_OK;
    } catch (const SAException& e) {
        CFMDBTools::showDBErrMsg(e, "CCorrelateTask::setInnerCorRuleIsActiveByRule");
        addFailedId(failures, ruleId, FM_FAIL);
        return FM_FAIL;
    }
}

int32_t CCorrelateTask::modifyInterCorRuleByPackage(uint8_t value, const std::set<int32_t>& packageIds,
                                                    FailMap_t& failures) {
    if (packageIds.empty()) return 0;
    // Held across every package's transaction and engine calls.
    Lock_Guard guard(m_PackageRulesLock);
    int32_t count = 0;
    for (int32_t packageId : packageIds) {
        auto package = m_mapPackageRules.find(packageId);
        if (package == m_mapPackageRules.end()) {
            ++count;
            FMTRACE(TRACE_PROGRESS,
                    "CCorRuleLog::modifyInterCorRuleByPackage, not found package in mem, packageId:%d",
                    packageId);
            continue;
        }
        std::list<CorrelateRule_t>& rules = package->second;
        const int32_t ruleCount = static_cast<int32_t>(rules.size());
        count += ruleCount;
        std::list<CorrelateRule_t> changing;
        for (const CorrelateRule_t& rule : rules)
            if (BitZero(rule.active) != value) changing.push_back(rule);
        if (changing.empty()) continue;

        const int32_t result =
            modifyInterCorPackage(packageId, changing, value, ActiveExpression(value), ruleCount);
        if (result == FM_OK) {
            // Memory follows the commit.
            for (CorrelateRule_t& rule : rules) setFlagForActive(rule.active, kActiveBit, value);
            continue;
        }
        for (size_t i = 0; i < changing.size(); ++i) addFailedId(failures, packageId, result);
        FMTRACE(TRACE_PROGRESS, "CCorRuleLog::modifyInterCorRuleByPackage, modify package return:%d", result);
    }
    return count;
}

int32_t CCorrelateTask::modifyInterCorPackage(int32_t packageId, const std::list<CorrelateRule_t>& changing,
                                              uint8_t value, const std::string& expression,
                                              int32_t ruleCount) {
    const Statement statement = PackageUpdate(expression, packageId);
    FMTRACE(TRACE_PROGRESS, "CCorrelateTask::modifyInterCorPackage, sql:%s, lRuleNum:%d",
            statement.shown.c_str(), ruleCount);
    FMDB_GET_DB_CONNECTION_AND_GUARD(db);
    if (db.code() != FM_OK) return db.code();
    // Every way out before the commit drops the transaction: the rows keep their old bits.
    try {
        db.transaction().begin_tran();
        SACommand update(db.connection(), statement.sql, SA_CmdUnknown);
        update.Param(1).setAsLong() = packageId;
        update.Param(2).setAsLong() = packageId;
        update.Execute();
        // Rows that memory does not hold would be switched without their rules.
        if (update.RowsAffected() != ruleCount) {
            FMTRACE(TRACE_ERROR, "CCorrelateTask::modifyInterCorPackage. packageId:%d, lRuleNum:%d",
                    packageId, ruleCount);
            return FM_ID_NOT_EXIST;
        }
        const int32_t result = ModifyRulesInEngine(changing, value);
        if (result == FM_OK) db.transaction().commit_tran();
        return result;
    } catch (const SAException& e) {
        CFMDBTools::showDBErrMsg(e, "CCorrelateTask::modifyInterCorPackage");
        return FM_FAIL;
    }
}

int32_t CCorrelateTask::ModifyRulesInEngine(const std::list<CorrelateRule_t>& rules, uint8_t value) {
    CRuleEngineMgr* registry = CRuleEngineMgr::instance();
    if (value != kOn) {
        // Best effort: a rule the engines keep is only traced.
        for (const CorrelateRule_t& rule : rules)
            if (registry->delRule(rule.ruleId) != FM_OK)
                FMTRACE(TRACE_PROGRESS,
                        "CCorRuleLog::ModifyRulesInEngine 22 , unregisterRule failed, ruleKey:%s",
                        rule.ruleKey.c_str());
        return FM_OK;
    }
    for (auto refused = rules.begin(); refused != rules.end(); ++refused) {
        const int32_t added = registry->addRule(*refused);
        if (added == FM_OK) continue;
        FMTRACE(TRACE_PROGRESS, "CCorRuleLog::ModifyRulesInEngine, register failed, lRet:%d, ruleContent:%s",
                added, refused->hmRule.c_str());
        // All or none: those registered before go again.
        for (auto done = rules.begin(); done != refused; ++done)
            if (registry->delRule(done->ruleId) != FM_OK)
                FMTRACE(TRACE_PROGRESS,
                        "CCorRuleLog::ModifyRulesInEngine 11, unregisterRule failed, ruleKey:%s",
                        done->ruleKey.c_str());
        return FM_ENGINE_RULE_FAIL;
    }
    return FM_OK;
}

int32_t CCorrelateTask::DelInnerCorRules(const std::list<int32_t>& ids, std::list<std::string>& failedNames) {
    FuncTraceWrapper scope("CCorrelateTask::DelInnerCorRules");
    FMTRACE(TRACE_PROGRESS, "DoDelCorrelationRules Enter");
    const char* const caught = "CCorrelateTask::DelInnerCorRules, throw some exception!";
    const int32_t result = Guarded(caught, caught, [&] {
        // Names a caller gathered before are not this call's.
        size_t failed = 0;
        for (int32_t id : ids) {
            if (DelInnerCorRuleFromMem(id)) continue;
            std::string name;
            getNameById(id, name);
            failedNames.push_back(name);
            ++failed;
            FMTRACE(TRACE_PROGRESS, "CCorrelateTask::DelCorrelationRules DelRules fail: %s", name.c_str());
        }
        if (failed == ids.size()) return FM_FAIL;
        return failed > 0 ? FM_HOK : FM_OK;
    });
    // Whatever happened: some rules may have left.
    Guarded(caught, caught, [] {
        inner_rules::NotifyChanged();
        return FM_OK;
    });
    FMTRACE(TRACE_ERROR, "DoDelCorrelationRules Out");
    return result;
}

bool CCorrelateTask::DelInnerCorRuleFromMem(int32_t id) {
    try {
        if (IsActiveInterCorRule(id)) {
            FailMap_t scratch;
            setInnerCorRuleIsActive(0, {}, {id}, scratch);
            if (!scratch.empty()) {
                FMTRACE(TRACE_PROGRESS, "CCorRuleLog::DelInnerCorRuleFromMem,fail:%d", id);
                return false;
            }
        }
        Lock_Guard names(m_RuleNameLock);
        Lock_Guard packages(m_PackageRulesLock);
        for (const auto& package : m_mapPackageRules) {
            for (const CorrelateRule_t& rule : package.second) {
                if (rule.ruleId.getRuleID() != id) continue;
                // Switched on again since the switch-off: it stays, registered.
                if (BitZeroSet(rule.active)) {
                    FMTRACE(TRACE_PROGRESS, "CCorRuleLog::DelInnerCorRuleFromMem,fail:%d", id);
                    return false;
                }
                break;
            }
        }
        for (auto package = m_mapPackageRules.begin(); package != m_mapPackageRules.end();) {
            std::list<CorrelateRule_t>& rules = package->second;
            for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
                if (rule->ruleId.getRuleID() != id) continue;
                rules.erase(rule);
                // Only with a rule: the id of a package keeps its name while the package has rules.
                m_mapRuleName.erase(id);
                break;
            }
            if (!rules.empty()) {
                ++package;
                continue;
            }
            FMTRACE(TRACE_PROGRESS, "CCorRuleLog::DelInnerCorRuleFromMem,erase package:%d", package->first);
            m_mapRuleName.erase(package->first);
            package = m_mapPackageRules.erase(package);
        }
        return true;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::DelInnerCorRuleFromMem, throw some exception!");
        return false;
    }
}

void CCorrelateTask::deleteInterCorRuleByPackage(const std::list<int32_t>& packageIds) {
    if (packageIds.empty()) return;
    try {
        Lock_Guard names(m_RuleNameLock);
        Lock_Guard packages(m_PackageRulesLock);
        for (int32_t packageId : packageIds) {
            auto package = m_mapPackageRules.find(packageId);
            if (package == m_mapPackageRules.end()) continue;
            for (const CorrelateRule_t& rule : package->second) m_mapRuleName.erase(rule.ruleId.getRuleID());
            m_mapPackageRules.erase(package);
        }
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::deleteInterCorRuleByPackage, throw some exception!");
    }
}

}  // namespace Norvfm
