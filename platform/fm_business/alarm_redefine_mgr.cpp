#include "fm_business/alarm_redefine_mgr.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

// Enough for any test; a long benchmark does not grow without end.
constexpr size_t kKeptCalls = 16;

std::vector<int32_t> IdsOf(const std::list<CAlarmRedefineAttr>& rules) {
    std::vector<int32_t> ids;
    ids.reserve(rules.size());
    for (const CAlarmRedefineAttr& rule : rules) ids.push_back(rule.ruleId);
    return ids;
}

template <class Call>
void Keep(std::vector<Call>& calls, Call call) {
    if (calls.size() >= kKeptCalls) calls.erase(calls.begin());
    calls.push_back(std::move(call));
}

}  // namespace

FMHOST_DEFINE_SERVICE(CAlarmRedefineMgr, instance)

CAlarmRedefineMgr::~CAlarmRedefineMgr() = default;

std::string CAlarmRedefineMgr::TextOf(const CAlarmRedefineAttr& rule) {
    return "rule " + std::to_string(rule.ruleId) + " level " + std::to_string(rule.newLevel);
}

bool CAlarmRedefineMgr::Visible(const StoredRule& stored, const ClientOPInfo_t& client) {
    return client.userId == FM_SYSTEM_USER_ID || stored.visibleTo.empty() ||
           stored.visibleTo.count(client.userId) != 0;
}

void CAlarmRedefineMgr::checkRuleViable(std::list<CAlarmRedefineAttr>& rules, std::list<std::string>& texts,
                                        std::list<std::set<std::string>> fieldSets,
                                        std::list<CAlarmRedefineAttr>& rejected) {
    host::Journal("CAlarmRedefineMgr::checkRuleViable", std::to_string(rules.size()));
    CAlarmRedefineMgr& self = *instance();
    std::lock_guard<std::mutex> guard(self.m_mutex);
    Keep(self.m_viableCalls, host::ViableCall{IdsOf(rules), texts, std::move(fieldSets)});
    auto text = texts.begin();
    for (auto rule = rules.begin(); rule != rules.end();) {
        const bool viable = rule->newLevel >= kLowestLevel && rule->newLevel <= kHighestLevel &&
                            self.m_notViable.count(rule->ruleId) == 0;
        if (viable) {
            ++rule;
            if (text != texts.end()) ++text;
            continue;
        }
        rejected.push_back(*rule);
        rule = rules.erase(rule);
        if (text != texts.end()) text = texts.erase(text);
    }
}

void CAlarmRedefineMgr::checkIsExist(long opType, std::list<CAlarmRedefineAttr>& rules,
                                     AlmFailMap_t& almFailMap, RedefineFailMap_t& ruleFailMap) {
    host::Journal("CAlarmRedefineMgr::checkIsExist", std::to_string(opType));
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto rule = rules.begin(); rule != rules.end();) {
        if (m_index.count(KeyOf(*rule)) != 0) {
            ++rule;
            continue;
        }
        addFailedId(almFailMap, rule->alarm, FM_REDEFINE_NOT_FOUND);
        addFailedId(ruleFailMap, *rule, FM_REDEFINE_NOT_FOUND);
        rule = rules.erase(rule);
    }
}

void CAlarmRedefineMgr::delMO(const std::string& oid) {
    host::Journal("CAlarmRedefineMgr::delMO", oid);
}

int32_t CAlarmRedefineMgr::getAlarmRedefineAttrs(const ClientOPInfo_t& client,
                                                 std::list<CAlarmRedefineAttr>& rules,
                                                 std::list<std::string>& texts) {
    host::Journal("CAlarmRedefineMgr::getAlarmRedefineAttrs", std::to_string(client.userId));
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : m_rules) {
        if (!Visible(entry.second, client)) continue;
        rules.push_back(entry.second.rule);
        texts.push_back(entry.second.text);
    }
    return FM_OK;
}

int32_t CAlarmRedefineMgr::getAlarmRedefineAttrs(const ClientOPInfo_t& client, const AlarmInfo_t& alarm,
                                                 std::list<CAlarmRedefineAttr>& rules,
                                                 std::list<std::string>& texts) {
    host::Journal("CAlarmRedefineMgr::getAlarmRedefineAttrs",
                  std::to_string(alarm.GroupID) + "," + std::to_string(alarm.AlarmID));
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<uint64_t> orders;
    for (auto it = m_index.lower_bound(Key(alarm, std::numeric_limits<int32_t>::min()));
         it != m_index.end() && it->first.first == alarm; ++it)
        orders.push_back(it->second);
    std::sort(orders.begin(), orders.end());
    rules.clear();
    for (uint64_t order : orders) {
        const StoredRule& stored = m_rules.at(order);
        if (!Visible(stored, client)) continue;
        rules.push_back(stored.rule);
        texts.push_back(stored.text);
    }
    return FM_OK;
}

void CAlarmRedefineMgr::getNEListFromMem(int32_t ruleId, const AlarmInfo_t& alarm,
                                         std::list<std::string>& nes) {
    host::Journal("CAlarmRedefineMgr::getNEListFromMem", std::to_string(ruleId));
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_index.find(Key(alarm, ruleId));
    if (it == m_index.end()) return;
    const std::set<std::string>& mos = m_rules.at(it->second).rule.moSet;
    nes.insert(nes.end(), mos.begin(), mos.end());
}

int32_t CAlarmRedefineMgr::addAlarmRedefineAttrs(
    const ClientOPInfo_t&, const std::list<CAlarmRedefineAttr>& rules, const std::list<std::string>& texts,
    AlmFailMap_t& almFailMap, std::list<int32_t>& ids, std::list<CAlarmRedefineAttr>& done,
    std::list<std::string>& outTexts, RedefineFailMap_t& ruleFailMap) {
    host::Journal("CAlarmRedefineMgr::addAlarmRedefineAttrs", std::to_string(rules.size()));
    std::lock_guard<std::mutex> guard(m_mutex);
    Keep(m_calls, host::RedefineCall{"add", rules, texts, 0, {}});
    return changeEachLocked(rules, false, almFailMap, ruleFailMap,
                            [&](CAlarmRedefineAttr rule, Index::iterator) {
                                rule.ruleId = m_nextId;
                                storeLocked(rule, TextOf(rule), {});
                                ids.push_back(rule.ruleId);
                                outTexts.push_back(TextOf(rule));
                                done.push_back(std::move(rule));
                            });
}

int32_t CAlarmRedefineMgr::delAlarmRedefineAttrs(const ClientOPInfo_t&,
                                                 const std::list<CAlarmRedefineAttr>& rules,
                                                 const std::list<std::string>& texts,
                                                 AlmFailMap_t& almFailMap, uint32_t count,
                                                 const std::list<CAlarmRedefineAttr>& stored,
                                                 RedefineFailMap_t& ruleFailMap) {
    host::Journal("CAlarmRedefineMgr::delAlarmRedefineAttrs", std::to_string(rules.size()));
    std::lock_guard<std::mutex> guard(m_mutex);
    Keep(m_calls, host::RedefineCall{"del", rules, texts, count, IdsOf(stored)});
    return changeEachLocked(rules, true, almFailMap, ruleFailMap,
                            [&](const CAlarmRedefineAttr&, Index::iterator it) {
                                m_rules.erase(it->second);
                                m_index.erase(it);
                            });
}

int32_t CAlarmRedefineMgr::modifyAlarmRedefineAttrs(
    const ClientOPInfo_t&, const std::list<CAlarmRedefineAttr>& rules, const std::list<std::string>& texts,
    uint32_t count, AlmFailMap_t& almFailMap, std::list<int32_t>& ids,
    const std::list<CAlarmRedefineAttr>& stored, std::list<CAlarmRedefineAttr>& done,
    std::list<std::string>& outTexts, RedefineFailMap_t& ruleFailMap) {
    host::Journal("CAlarmRedefineMgr::modifyAlarmRedefineAttrs", std::to_string(rules.size()));
    std::lock_guard<std::mutex> guard(m_mutex);
    Keep(m_calls, host::RedefineCall{"modify", rules, texts, count, IdsOf(stored)});
    return changeEachLocked(rules, true, almFailMap, ruleFailMap,
                            [&](const CAlarmRedefineAttr& rule, Index::iterator it) {
                                StoredRule& kept = m_rules.at(it->second);
                                kept.rule = rule;
                                kept.text = TextOf(rule);
                                ids.push_back(rule.ruleId);
                                outTexts.push_back(kept.text);
                                done.push_back(rule);
                            });
}

int32_t CAlarmRedefineMgr::changeEachLocked(
    const std::list<CAlarmRedefineAttr>& rules, bool mustBeStored, AlmFailMap_t& almFailMap,
    RedefineFailMap_t& ruleFailMap,
    const std::function<void(const CAlarmRedefineAttr&, Index::iterator)>& apply) {
    AlmFailMap_t almFiled;
    RedefineFailMap_t ruleFiled;
    for (const CAlarmRedefineAttr& rule : rules) {
        auto refused = m_refused.find(rule.ruleId);
        auto it = m_index.find(KeyOf(rule));
        int32_t code = FM_OK;
        if (refused != m_refused.end())
            code = refused->second;
        else if (mustBeStored && it == m_index.end())
            code = FM_REDEFINE_NOT_FOUND;
        if (code == FM_OK) {
            apply(rule, it);
            continue;
        }
        addFailedId(almFiled, rule.alarm, code);
        addFailedId(ruleFiled, rule, code);
    }
    // This call's filings go into the caller's maps; the result is their batch result over the rules.
    int32_t result = FM_OK;
    getBatchResult(almFiled, static_cast<int32_t>(rules.size()), result);
    mergeFailMap(almFiled, almFailMap);
    mergeFailMap(ruleFiled, ruleFailMap);
    return result;
}

void CAlarmRedefineMgr::AddRule(const CAlarmRedefineAttr& rule, const std::string& text,
                                const std::set<int32_t>& visibleTo) {
    std::lock_guard<std::mutex> guard(m_mutex);
    storeLocked(rule, text, visibleTo);
}

void CAlarmRedefineMgr::storeLocked(const CAlarmRedefineAttr& rule, const std::string& text,
                                    const std::set<int32_t>& visibleTo) {
    auto placed = m_index.try_emplace(KeyOf(rule), m_nextOrder);
    if (placed.second) ++m_nextOrder;
    m_rules[placed.first->second] = StoredRule{rule, text, visibleTo};
    m_nextId = std::max(m_nextId, rule.ruleId + 1);
}

std::vector<CAlarmRedefineAttr> CAlarmRedefineMgr::Stored() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<CAlarmRedefineAttr> rules;
    for (const auto& entry : m_rules) rules.push_back(entry.second.rule);
    return rules;
}

void CAlarmRedefineMgr::MarkNotViable(int32_t ruleId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_notViable.insert(ruleId);
}

void CAlarmRedefineMgr::RefuseRule(int32_t ruleId, int32_t code) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_refused[ruleId] = code;
}

std::vector<host::RedefineCall> CAlarmRedefineMgr::Calls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_calls;
}

std::vector<host::ViableCall> CAlarmRedefineMgr::ViableCalls() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_viableCalls;
}

}  // namespace Norvfm
