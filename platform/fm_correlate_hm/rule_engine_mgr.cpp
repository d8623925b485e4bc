/*
 * Registers correlation rules by id and logs the calls, with answers that can be set beforehand.
 * addRule and delRule log the call first, then look up the answer for the id, and change m_rules
 * only when it is FM_OK. One lock covers these steps, so adds and deletes are logged in the order
 * they take effect.
 */
#include "fm_correlate_hm/rule_engine_mgr.h"

#include "fmtask/result_codes.h"

namespace Norvfm {
namespace {

// An id without a set answer succeeds; a set one is not used up and holds until it is replaced.
int32_t AnswerFor(const std::map<int32_t, int32_t>& answers, int32_t ruleId) {
    auto it = answers.find(ruleId);
    return it == answers.end() ? FM_OK : it->second;
}

}  // namespace

FMHOST_DEFINE_SERVICE(CRuleEngineMgr, instance)

CRuleEngineMgr::~CRuleEngineMgr() = default;

void CRuleEngineMgr::sortRules(std::list<CorrelateRule_t>& rules) {
    // The list sort is stable, so rules with equal ids keep their order.
    rules.sort([](const CorrelateRule_t& a, const CorrelateRule_t& b) {
        return a.ruleId.getRuleID() < b.ruleId.getRuleID();
    });
    RuleEngineCall call{"sortRules", {}, {}};
    for (const CorrelateRule_t& rule : rules) call.ids.push_back(rule.ruleId.getRuleID());
    m_calls.Add(call);
}

int32_t CRuleEngineMgr::addRule(const CorrelateRule_t& rule) {
    const int32_t id = rule.ruleId.getRuleID();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.Add({"addRule", {id}, rule.hmRule});
    const int32_t answer = AnswerFor(m_addAnswers, id);
    // A rule already registered under this id is replaced.
    if (answer == FM_OK) m_rules[id] = rule;
    return answer;
}

int32_t CRuleEngineMgr::delRule(const CorRuleID_t& ruleId) {
    const int32_t id = ruleId.getRuleID();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_calls.Add({"delRule", {id}, {}});
    const int32_t answer = AnswerFor(m_delAnswers, id);
    // Deleting an id that is not registered changes nothing and still answers FM_OK.
    if (answer == FM_OK) m_rules.erase(id);
    return answer;
}

void CRuleEngineMgr::SetAddAnswer(int32_t ruleId, int32_t code) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_addAnswers[ruleId] = code;
}

void CRuleEngineMgr::SetDelAnswer(int32_t ruleId, int32_t code) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_delAnswers[ruleId] = code;
}

bool CRuleEngineMgr::IsRegistered(int32_t ruleId) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_rules.count(ruleId) != 0;
}

std::vector<int32_t> CRuleEngineMgr::RegisteredIds() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<int32_t> ids;
    // The map is ordered by id, so rules added as 3, 1, 2 are listed as 1, 2, 3.
    for (const auto& entry : m_rules) ids.push_back(entry.first);
    return ids;
}

std::vector<RuleEngineCall> CRuleEngineMgr::Calls() const {
    return m_calls.Recent();
}

}  // namespace Norvfm
