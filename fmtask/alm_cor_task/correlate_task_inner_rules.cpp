// Inner correlation rules: the system's built-in rules, rows of the table "tbl_inner_corRule"
// grouped in packages, read through the host's rule store. Loading every row when the task is
// created, reloading chosen rows, registering the switched-on rules with the engines (a refused
// rule is written off in the table), the queries on the two maps, and the two bit helpers that
// switching builds on. A package row only names its package; its rules are the rows of type 2.
//
// Locks: m_RuleNameLock, then m_PackageRulesLock. Loading holds both to the end, through the
// registry's calls and the store's table updates, so a reload blocks the queries until it is done
// and a query never sees half a package. The queries take one lock each.
#include <cstdio>
#include <set>
#include <sstream>

#include "alm_cor_task/inner_rules_common.h"
#include "common/fm_trace.h"
#include "fm_common/param_flag.h"
#include "fm_common/temp_table_guard.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fm_correlate_hm/rule_engine_mgr.h"
#include "fmdb_common/db_maintain.h"
#include "fmtask/correlate_task.h"
#include "fmtask/fail_map.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

using inner_rules::BitZeroSet;
using inner_rules::kActiveBit;
using inner_rules::kActiveColumn;
const char* const kInnerRuleTable = inner_rules::kTable;
// Followed by the table name; the reload adds a blank of its own.
const char* const kSelectInnerRules =
    "select ruleId, packageId, name, ruleKey, ruleContent, corAlarms, type, rulePeriod, active, item1 from ";
constexpr uint8_t kWholePackage = 1;
// The expressions are formatted into a buffer of this size, terminator included.
constexpr size_t kExpressionBuffer = 200;

using PackageRules = std::map<int32_t, std::list<CorrelateRule_t>>;

// The ids of every rule in memory.
std::set<int32_t> RuleIdsIn(const PackageRules& packages) {
    std::set<int32_t> ids;
    for (const auto& package : packages)
        for (const CorrelateRule_t& rule : package.second) ids.insert(rule.ruleId.getRuleID());
    return ids;
}

}  // namespace

void CCorrelateTask::loadInnerCorRules() {
    try {
        std::list<InnerCorRuleAttr_t> rows;
        const int32_t read = CCorRuleLog::instance()->loadInnerCorRuleFromDB(
            std::string(kSelectInnerRules) + kInnerRuleTable, rows);
        if (read != FM_OK)
            FMTRACE(TRACE_PROGRESS, "CCorrelateTask::CCorrelateTask,get rules from db failed, lRet:%d", read);
        std::list<std::string> failedKeys;
        loadInnerCorRuleToMem(rows, failedKeys);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::loadInnerCorRules, throw some exception!");
    }
}

void CCorrelateTask::loadInnerCorRuleToMem(std::list<InnerCorRuleAttr_t>& rows,
                                           std::list<std::string>& failedKeys) {
    FuncTraceWrapper scope("CCorrelateTask::loadInnerCorRuleToMem");
    try {
        Lock_Guard names(m_RuleNameLock);
        Lock_Guard packages(m_PackageRulesLock);
        // A second copy of a rule would survive its removal and make later switches of its
        // package fail, so a row already in memory is left as it is.
        std::set<int32_t> inMemory = RuleIdsIn(m_mapPackageRules);
        std::list<CorrelateRule_t> rules;
        for (InnerCorRuleAttr_t& row : rows) {
            row.parseCorAlarms();
            m_mapRuleName.emplace(row.ruleId, row.name);
            if (row.type != INNER_ROW_RULE) continue;
            if (!inMemory.insert(row.ruleId).second) {
                FMTRACE(TRACE_WARNING, "loadInnerCorRuleToMem, rule already in memory, skip lRuleId:%d",
                        row.ruleId);
                continue;
            }
            rules.push_back(CorrelateRule_t::convert(row));
        }
        if (rules.empty()) {
            FMTRACE(TRACE_PROGRESS, "loadInnerCorRuleToMem, no need add to engine.");
            return;
        }
        CRuleEngineMgr::instance()->sortRules(rules);
        for (CorrelateRule_t& rule : rules) {
            // Only a flag byte of exactly 1 registers: other bits set mean the rule is not loaded.
            if (rule.active == COR_RULE_ACTIVE && loadActiveInnerCorRule(rule) != FM_OK) {
                FMTRACE(
                    TRACE_ERROR,
                    "loadInnerCorRuleToMem, load active rule to Engine failed, set unactive to lRuleId:%d",
                    rule.ruleId.getRuleID());
                // Off in memory whatever the table update achieved.
                setFlagForActive(rule.active, kActiveBit, 0);
                failedKeys.push_back(rule.ruleKey);
            }
            const int32_t packageId = rule.packageId;
            m_mapPackageRules[packageId].push_back(std::move(rule));
        }
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::loadInnerCorRuleToMem, throw some exception!");
    }
}

int32_t CCorrelateTask::loadActiveInnerCorRule(const CorrelateRule_t& rule) {
    const int32_t added = CRuleEngineMgr::instance()->addRule(rule);
    if (added == FM_OK) return FM_OK;
    std::string expression;
    setFlagForDBRecords(0, kActiveColumn, kActiveBit, expression);
    FailMap_t scratch;
    const int32_t updated =
        CCorRuleLog::instance()->updateInnerRuleIsActiveInDB(rule.ruleId.getRuleID(), expression, scratch);
    if (updated == FM_OK) return FM_ENGINE_RULE_FAIL;
    FMTRACE(TRACE_ERROR, "loadActiveInnerCorRule,register rule failed and update db failed. ret:%d", updated);
    return updated;
}

int32_t CCorrelateTask::reloadInnerCorRule(const std::list<int32_t>& ids,
                                           std::list<std::string>& failedKeys) {
    FuncTraceWrapper scope("CCorrelateTask::reloadInnerCorRule");
    try {
        std::ostringstream select;
        select << kSelectInnerRules << " " << kInnerRuleTable << " where  ruleId in ";
        // The ids' table lives until the reload ends.
        CTempTableGuard idsTable("");
        std::set<int32_t> idSet;
        listToSet(ids, idSet);
        std::string condition;
        if (!idsTable.getSqlInCond(idSet, condition)) {
            FMTRACE(TRACE_ERROR, "CCorrelateTask::reloadInnerCorRule:create in cond error.");
            return FM_FAIL;
        }
        select << condition;

        std::list<InnerCorRuleAttr_t> rows;
        const int32_t read = CCorRuleLog::instance()->loadInnerCorRuleFromDB(select.str(), rows);
        if (read != FM_OK) {
            FMTRACE(TRACE_PROGRESS, "CCorrelateTask::reloadInnerCorRule,get rules from db failed.");
            return read;
        }
        const size_t keptBefore = failedKeys.size();
        loadInnerCorRuleToMem(rows, failedKeys);
        const size_t failed = failedKeys.size() - keptBefore;

        int32_t result = FM_OK;
        if (failed == ids.size())
            result = FM_FAIL;
        else if (failed > 0)
            result = FM_HOK;
        inner_rules::NotifyChanged();
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::reloadInnerCorRule, throw some exception!");
        return FM_EXCEPTION;
    }
}

void CCorrelateTask::getNameById(int32_t id, std::string& name) {
    try {
        Lock_Guard guard(m_RuleNameLock);
        auto it = m_mapRuleName.find(id);
        if (it != m_mapRuleName.end()) name = it->second;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::getNameById, throw some exception!");
    }
}

bool CCorrelateTask::IsExistInterCorRule(int32_t id) {
    try {
        Lock_Guard guard(m_RuleNameLock);
        return m_mapRuleName.count(id) != 0;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::IsExistInterCorRule, throw some exception!");
        return false;
    }
}

bool CCorrelateTask::IsActiveInterCorRule(int32_t id) {
    try {
        Lock_Guard guard(m_PackageRulesLock);
        for (const auto& package : m_mapPackageRules)
            for (const CorrelateRule_t& rule : package.second)
                if (rule.ruleId.getRuleID() == id) return BitZeroSet(rule.active);
        return false;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::IsActiveInterCorRule, throw some exception!");
        return false;
    }
}

int32_t CCorrelateTask::getInnerCorRules(int32_t packageId, uint8_t mode, const std::set<int32_t>& ids,
                                         std::list<CorrelateRule_t>& rules) {
    try {
        Lock_Guard guard(m_PackageRulesLock);
        auto package = m_mapPackageRules.find(packageId);
        if (package == m_mapPackageRules.end()) return FM_FAIL;
        if (mode == kWholePackage) {
            rules = package->second;
            return FM_OK;
        }
        for (const CorrelateRule_t& rule : package->second)
            if (ids.count(rule.ruleId.getRuleID()) != 0) rules.push_back(rule);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::getInnerCorRules, throw some exception!");
        return FM_EXCEPTION;
    }
}

int32_t CCorrelateTask::getInnerCorRules(std::map<std::string, CorrelateRule_t>& rules) {
    try {
        Lock_Guard guard(m_PackageRulesLock);
        for (const auto& package : m_mapPackageRules)
            for (const CorrelateRule_t& rule : package.second) rules.emplace(rule.ruleKey, rule);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::getInnerCorRules, throw some exception!");
        return FM_EXCEPTION;
    }
}

void CCorrelateTask::setFlagForDBRecords(int32_t value, const std::string& column, int32_t bit,
                                         std::string& expression) {
    if (bit < 0 || bit > 31) {
        FMTRACE(TRACE_ERROR, "CCorrelateTask::setFlagForDBRecords, bit %d out of range", bit);
        expression.clear();
        return;
    }
    // Computed unsigned, so bit 31 is a mask and not an overflow; printed as signed 32-bit numbers.
    const uint32_t mask = 1u << bit;
    const int32_t maskValue = static_cast<int32_t>(mask);
    const int32_t complement = static_cast<int32_t>(~mask);
    const bool oracle = CDBMaintain::getDBType() == SA_Oracle_Client;
    char buffer[kExpressionBuffer] = {0};
    if (value == 1) {
        // Oracle has no bitwise or: the bit is added only where it is clear.
        if (oracle)
            std::snprintf(buffer, sizeof(buffer), " (%s + %d) - bitand(active, %d) ", column.c_str(),
                          maskValue, maskValue);
        else
            std::snprintf(buffer, sizeof(buffer), " %s | %d ", column.c_str(), maskValue);
    } else if (oracle) {
        std::snprintf(buffer, sizeof(buffer), " bitand(%s, %d) ", column.c_str(), complement);
    } else {
        std::snprintf(buffer, sizeof(buffer), " %s & %d ", column.c_str(), complement);
    }
    expression = buffer;
}

void CCorrelateTask::setFlagForActive(int8_t& flags, uint8_t bit, uint8_t value) {
    int32_t word = flags;
    setParamFlag(word, bit, value);
    flags = static_cast<int8_t>(static_cast<uint8_t>(word & 0xFF));
}

}  // namespace Norvfm
