// Correlation rule records: a rule as the store, the engines and the rule registry hold it, and a
// rule as the rule parser reads it.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"

namespace Norvfm {

struct InnerCorRuleAttr_t;

// A rule's id.
class CorRuleID_t {
  public:
    CorRuleID_t() = default;
    explicit CorRuleID_t(int32_t id) : m_ruleId(id) {}

    int32_t getRuleID() const { return m_ruleId; }
    // Gives a new user rule its id.
    void setAdvRuleID(int32_t id) { m_ruleId = id; }

  private:
    int32_t m_ruleId = 0;
};

// Flag byte values of a rule.
constexpr int8_t COR_RULE_INACTIVE = 0;
constexpr int8_t COR_RULE_ACTIVE = 1;

// One correlation rule.
struct CorrelateRule_t {
    CorRuleID_t ruleId;
    int32_t packageId = 0;  // inner rules: the rule's package
    std::string ruleKey;    // inner rules: the rule's key
    // The rule as written: a user rule's XML text from the client.
    std::string ruleText;
    // The engines' form of the rule, written by the conversion (CCorrelateEngine::xmlRuleToHmRule);
    // an inner rule's content, which is in that form already.
    std::string hmRule;
    int8_t active = COR_RULE_INACTIVE;  // flag byte; bit 0 set = switched on
    // Inner rules: the rule's period and its correlated alarm types, passed on to the engines.
    int32_t rulePeriod = 0;
    std::list<AlarmInfo_t> corAlarms;

    // The engines' record of an inner rule's row (a row of type 2).
    FMHOST_API static CorrelateRule_t convert(const InnerCorRuleAttr_t& row);
};

// Kind of a rule condition that names a managed object by its FDN.
constexpr int32_t RULE_COND_MO = 2;

struct RuleCondition_t {
    int32_t kind = 0;
    std::string fdn;  // the object's FDN (managed-object conditions)
};

// A rule as the rule parser reads it: its id and its conditions in text order.
struct RuleFormal_t {
    int32_t ruleId = 0;
    std::list<RuleCondition_t> conditions;
};

}  // namespace Norvfm
