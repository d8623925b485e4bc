// The registry of the rules the correlation engines apply, user and inner rules alike. A rule is
// registered by id; registering an id again replaces its rule. The stand-in keeps the rules and a
// log of the calls, and answers what a test scripted for an id.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bounded_log.h"
#include "fm_correlate_common/correlate_rule.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// One call the registry was asked: "sortRules" (the ids in the order the call left them),
// "addRule" or "delRule" (one id; addRule with the engines' form it was given).
struct FMHOST_API RuleEngineCall {
    std::string operation;
    std::vector<int32_t> ids;
    std::string hmRule;
};

class FMHOST_API CRuleEngineMgr {
  public:
    virtual ~CRuleEngineMgr();
    FMHOST_SERVICE(CRuleEngineMgr, instance);

    // Puts the rules into registration order: ascending id.
    virtual void sortRules(std::list<CorrelateRule_t>& rules);
    // FM_OK when the rule is registered; a scripted answer other than FM_OK leaves it unregistered.
    virtual int32_t addRule(const CorrelateRule_t& rule);
    // FM_OK when the rule is no longer registered (also when it was not); a scripted answer other
    // than FM_OK leaves it as it was.
    virtual int32_t delRule(const CorRuleID_t& ruleId);

    // --- stand-in control (tests, example host) ---
    // What addRule (delRule) answers for the id from now on.
    void SetAddAnswer(int32_t ruleId, int32_t code);
    void SetDelAnswer(int32_t ruleId, int32_t code);
    bool IsRegistered(int32_t ruleId) const;
    std::vector<int32_t> RegisteredIds() const;
    std::vector<RuleEngineCall> Calls() const;

  private:
    mutable std::mutex m_mutex;
    std::map<int32_t, CorrelateRule_t> m_rules;
    std::map<int32_t, int32_t> m_addAnswers;
    std::map<int32_t, int32_t> m_delAnswers;
    host::BoundedLog<RuleEngineCall> m_calls;
};

}  // namespace Norvfm
