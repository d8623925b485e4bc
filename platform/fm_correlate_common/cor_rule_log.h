// The user correlation rule store: rules by id, each with its text, its engines' form and its flag
// byte. Ids come from AllocateID, rise and are never given twice. Every operation is safe to call
// from many threads at once; each is virtual so a test can make one fail.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fm_correlate_common/correlate_rule.h"
#include "fm_correlate_common/inner_cor_rule.h"
#include "fmhost_export.h"
#include "fmtask/fail_map.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CCorRuleLog {
  public:
    virtual ~CCorRuleLog();
    FMHOST_SERVICE(CCorRuleLog, instance);

    // Number of stored rules.
    virtual int32_t getRuleCount();
    // A fresh rule id.
    virtual int32_t AllocateID();
    // Stores each rule under its id: the id is appended to `ids`, and the rule to `toRegister` when
    // its flag byte is 1. An id already stored, or one AllocateID never gave, is filed under
    // FM_PARA_ERROR and skipped. The batch result of this call's failures.
    virtual int32_t AddRules(std::list<CorrelateRule_t>& rules, std::list<int32_t>& ids,
                             std::list<CorrelateRule_t>& toRegister, FailMap_t& failMap);
    // Stores each rule over the stored rule of its id, flag byte included; `toRegister` gets those
    // whose flag byte is 1. An id not stored is filed under FM_ID_NOT_EXIST. The batch result.
    virtual int32_t UpdateRules(const std::list<CorrelateRule_t>& rules,
                                std::list<CorrelateRule_t>& toRegister, FailMap_t& failMap);
    // Deletes the rules; an id not stored is filed under FM_ID_NOT_EXIST. The batch result.
    virtual int32_t DelRules(const std::list<int32_t>& ids, FailMap_t& failMap);
    // Appends every stored rule, by ascending id. FM_OK.
    virtual int32_t QueryRules(std::list<CorrelateRule_t>& rules);
    // Appends the stored rules of the ids, in the ids' order. FM_OK when every id is stored,
    // FM_ID_NOT_EXIST otherwise (the known ones are appended all the same).
    virtual int32_t GetRulesByIds(const std::list<int32_t>& ids, std::list<CorrelateRule_t>& rules);
    // Appends the stored rules whose flag byte is 1, by ascending id.
    virtual void GetEnabledRules(std::list<CorrelateRule_t>& rules);
    // True when the rule is stored with flag byte 1.
    virtual bool IsActiveRuleEx(int32_t ruleId);
    // Takes over the engines' form of each stored rule given.
    virtual void updateHmRuleContent(const std::list<CorrelateRule_t>& rules);

    // Inner rules, in the database table "tbl_inner_corRule" (cor_rule_log_inner.cpp).
    // Runs the select, whose columns are ruleId, packageId, name, ruleKey, ruleContent, corAlarms,
    // type, rulePeriod, active, item1 in that order, and appends one row per result row. FM_OK;
    // FM_DB_CONNECT_FAIL without a connection; FM_FAIL on a database error, the rows read before
    // it kept.
    virtual int32_t loadInnerCorRuleFromDB(const std::string& select, std::list<InnerCorRuleAttr_t>& rows);
    // Sets `active` of the rule's row to the expression, committed at once. FM_OK; FM_ID_NOT_EXIST
    // when no row has the id; FM_DB_CONNECT_FAIL or FM_FAIL as above. A failure files the id in
    // `failures` under its code.
    virtual int32_t updateInnerRuleIsActiveInDB(int32_t ruleId, const std::string& expression,
                                                FailMap_t& failures);

    // --- stand-in control (tests, example host) ---
    // Stores a rule as it stands (an id of 0 gets a fresh one); the id it is stored under.
    int32_t SeedRule(CorrelateRule_t rule);
    // Copies the stored rule of the id; false when there is none.
    bool FindRule(int32_t ruleId, CorrelateRule_t& rule) const;
    std::vector<int32_t> StoredIds() const;
    // The next id AllocateID would give.
    int32_t NextId() const;
    // Writes inner-rule rows into "tbl_inner_corRule" (replacing rows of the same ids), in one
    // transaction; FM_OK, or the database step's failure code.
    int32_t SeedInnerRows(const std::list<InnerCorRuleAttr_t>& rows);

  private:
    mutable std::mutex m_mutex;
    std::map<int32_t, CorrelateRule_t> m_rules;
    int32_t m_nextId = 1;
};

}  // namespace Norvfm
