/*
 * Keeps correlation rules in a map by id, with the map and the id counter under one mutex. A rule
 * normally takes its id from AllocateID first and is then stored by AddRules, which rejects ids
 * the counter has not reached. The batch methods journal their ids, collect failures in a map of
 * their own under the lock, and merge them into the caller's map after releasing it. Queries hand
 * out copies, so later changes to the store do not reach them.
 */
#include "fm_correlate_common/cor_rule_log.h"

#include "call_journal.h"

namespace Norvfm {
namespace {

std::list<int32_t> IdsOf(const std::list<CorrelateRule_t>& rules) {
    std::list<int32_t> ids;
    for (const CorrelateRule_t& rule : rules) ids.push_back(rule.ruleId.getRuleID());
    return ids;
}

// The batch result of the failures one call filed, over the items it was given.
int32_t CallResult(const FailMap_t& filed, size_t given) {
    int32_t result = FM_OK;
    getBatchResult(filed, static_cast<int32_t>(given), result);
    return result;
}

}  // namespace

FMHOST_DEFINE_SERVICE(CCorRuleLog, instance)

CCorRuleLog::~CCorRuleLog() = default;

int32_t CCorRuleLog::getRuleCount() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int32_t>(m_rules.size());
}

int32_t CCorRuleLog::AllocateID() {
    host::Journal("CCorRuleLog::AllocateID");
    std::lock_guard<std::mutex> guard(m_mutex);
    // An id counts as given even if its rule is never stored; the counter only moves upward.
    return m_nextId++;
}

int32_t CCorRuleLog::AddRules(std::list<CorrelateRule_t>& rules, std::list<int32_t>& ids,
                              std::list<CorrelateRule_t>& toRegister, FailMap_t& failMap) {
    host::Journal("CCorRuleLog::AddRules", host::JoinItems(IdsOf(rules)));
    // Failures go to a fresh map first, so the result reflects this call alone even when failMap
    // already holds entries of earlier calls.
    FailMap_t filed;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const CorrelateRule_t& rule : rules) {
            const int32_t id = rule.ruleId.getRuleID();
            // With m_nextId at 4, ids 1 to 3 pass if not stored and 4 is refused. A repeat within
            // the batch is refused too, because the first copy is in m_rules by then.
            if (id <= 0 || id >= m_nextId || m_rules.count(id) != 0) {
                addFailedId(filed, id, FM_PARA_ERROR);
                continue;
            }
            m_rules[id] = rule;
            ids.push_back(id);
            if (rule.active == COR_RULE_ACTIVE) toRegister.push_back(rule);
        }
    }
    mergeFailMap(filed, failMap);
    return CallResult(filed, rules.size());
}

int32_t CCorRuleLog::UpdateRules(const std::list<CorrelateRule_t>& rules,
                                 std::list<CorrelateRule_t>& toRegister, FailMap_t& failMap) {
    host::Journal("CCorRuleLog::UpdateRules", host::JoinItems(IdsOf(rules)));
    FailMap_t filed;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const CorrelateRule_t& rule : rules) {
            const int32_t id = rule.ruleId.getRuleID();
            auto it = m_rules.find(id);
            if (it == m_rules.end()) {
                addFailedId(filed, id, FM_ID_NOT_EXIST);
                continue;
            }
            // The whole rule is replaced, hmRule included, so the caller must pass a complete
            // rule.
            it->second = rule;
            if (rule.active == COR_RULE_ACTIVE) toRegister.push_back(rule);
        }
    }
    mergeFailMap(filed, failMap);
    return CallResult(filed, rules.size());
}

int32_t CCorRuleLog::DelRules(const std::list<int32_t>& ids, FailMap_t& failMap) {
    host::Journal("CCorRuleLog::DelRules", host::JoinItems(ids));
    FailMap_t filed;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // An id listed twice is deleted once, and its second mention is filed as not existing.
        for (int32_t id : ids)
            if (m_rules.erase(id) == 0) addFailedId(filed, id, FM_ID_NOT_EXIST);
    }
    mergeFailMap(filed, failMap);
    return CallResult(filed, ids.size());
}

int32_t CCorRuleLog::QueryRules(std::list<CorrelateRule_t>& rules) {
    host::Journal("CCorRuleLog::QueryRules");
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : m_rules) rules.push_back(entry.second);
    return FM_OK;
}

int32_t CCorRuleLog::GetRulesByIds(const std::list<int32_t>& ids, std::list<CorrelateRule_t>& rules) {
    host::Journal("CCorRuleLog::GetRulesByIds", host::JoinItems(ids));
    std::lock_guard<std::mutex> guard(m_mutex);
    int32_t result = FM_OK;
    for (int32_t id : ids) {
        auto it = m_rules.find(id);
        if (it == m_rules.end())
            result = FM_ID_NOT_EXIST;
        else
            rules.push_back(it->second);
    }
    return result;
}

void CCorRuleLog::GetEnabledRules(std::list<CorrelateRule_t>& rules) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : m_rules)
        if (entry.second.active == COR_RULE_ACTIVE) rules.push_back(entry.second);
}

bool CCorRuleLog::IsActiveRuleEx(int32_t ruleId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_rules.find(ruleId);
    return it != m_rules.end() && it->second.active == COR_RULE_ACTIVE;
}

void CCorRuleLog::updateHmRuleContent(const std::list<CorrelateRule_t>& rules) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const CorrelateRule_t& rule : rules) {
        auto it = m_rules.find(rule.ruleId.getRuleID());
        // Only hmRule is taken over; the rest of the stored rule, its flag byte included, stays,
        // and an id not stored is skipped silently.
        if (it != m_rules.end()) it->second.hmRule = rule.hmRule;
    }
}

int32_t CCorRuleLog::SeedRule(CorrelateRule_t rule) {
    std::lock_guard<std::mutex> guard(m_mutex);
    int32_t id = rule.ruleId.getRuleID();
    if (id <= 0) {
        id = m_nextId;
        rule.ruleId.setAdvRuleID(id);
    }
    // Keeps the counter above every stored id, so AllocateID cannot hand out a seeded one: seeding
    // id 10 with m_nextId at 3 moves it to 11. A fresh id equals m_nextId and moves it up by one.
    if (id >= m_nextId) m_nextId = id + 1;
    m_rules[id] = std::move(rule);
    return id;
}

bool CCorRuleLog::FindRule(int32_t ruleId, CorrelateRule_t& rule) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_rules.find(ruleId);
    if (it == m_rules.end()) return false;
    rule = it->second;
    return true;
}

std::vector<int32_t> CCorRuleLog::StoredIds() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<int32_t> ids;
    for (const auto& entry : m_rules) ids.push_back(entry.first);
    return ids;
}

int32_t CCorRuleLog::NextId() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    // A snapshot that reserves nothing; another thread may take this id at once.
    return m_nextId;
}

}  // namespace Norvfm
