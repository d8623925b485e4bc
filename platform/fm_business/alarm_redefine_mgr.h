// The alarm-level redefinition rules. Each stored rule has its text; a rule may be visible to some
// users only (by user id); the system itself (FM_SYSTEM_USER_ID, a default client) sees every rule.
// A stored rule is known by its alarm type and its rule id together (two alarm types may hold rules of
// the same id). The texts are the store's own: a stored rule's text is made by the store from the rule,
// never taken from the caller's list, which need not be in step with the rules it is given.
//
// The changes (add, delete, modify) file each rule they refuse (one a test marked, or one not stored)
// under its code in both failure maps; their result is the batch result of this call's filings over
// the rules given. Every call is recorded with its lists.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fm_common/client_op_info.h"
#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

namespace host {

// One change as the store was asked it: "add", "del" or "modify".
struct RedefineCall {
    std::string operation;
    std::list<CAlarmRedefineAttr> rules;
    std::list<std::string> texts;
    uint32_t count = 0;              // del and modify only
    std::vector<int32_t> storedIds;  // del and modify only: the ids of the stored rules given
};

// One viability check as it was asked.
struct ViableCall {
    std::vector<int32_t> ruleIds;
    std::list<std::string> texts;
    std::list<std::set<std::string>> fieldSets;
};

}  // namespace host

class FMHOST_API CAlarmRedefineMgr {
  public:
    virtual ~CAlarmRedefineMgr();
    FMHOST_SERVICE(CAlarmRedefineMgr, instance);

    // Levels a rule may give.
    static constexpr int8_t kLowestLevel = 1;
    static constexpr int8_t kHighestLevel = 6;

    // Takes out of the rules, with their texts (where they have one), those that cannot be stored (a
    // new level outside the range, or marked) and appends them to `rejected`.
    static void checkRuleViable(std::list<CAlarmRedefineAttr>& rules, std::list<std::string>& texts,
                                std::list<std::set<std::string>> fieldSets,
                                std::list<CAlarmRedefineAttr>& rejected);
    // Takes out the rules not stored and files them under FM_REDEFINE_NOT_FOUND in both maps.
    virtual void checkIsExist(long opType, std::list<CAlarmRedefineAttr>& rules, AlmFailMap_t& almFailMap,
                              RedefineFailMap_t& ruleFailMap);

    virtual void delMO(const std::string& oid);
    // Appends every rule the client may see, with its text, in the order stored; FM_OK.
    virtual int32_t getAlarmRedefineAttrs(const ClientOPInfo_t& client, std::list<CAlarmRedefineAttr>& rules,
                                          std::list<std::string>& texts);
    // The rules of the alarm type the client may see, in the order stored: they replace the content of
    // `rules`; their texts are appended to `texts`. FM_OK.
    virtual int32_t getAlarmRedefineAttrs(const ClientOPInfo_t& client, const AlarmInfo_t& alarm,
                                          std::list<CAlarmRedefineAttr>& rules,
                                          std::list<std::string>& texts);
    // Appends the NEs the stored rule covers (the stand-in's managed objects are NEs).
    virtual void getNEListFromMem(int32_t ruleId, const AlarmInfo_t& alarm, std::list<std::string>& nes);

    // Stores each rule under a new id; appends the ids, the stored rules and their texts.
    virtual int32_t addAlarmRedefineAttrs(const ClientOPInfo_t& client,
                                          const std::list<CAlarmRedefineAttr>& rules,
                                          const std::list<std::string>& texts, AlmFailMap_t& almFailMap,
                                          std::list<int32_t>& ids, std::list<CAlarmRedefineAttr>& done,
                                          std::list<std::string>& outTexts, RedefineFailMap_t& ruleFailMap);
    virtual int32_t delAlarmRedefineAttrs(const ClientOPInfo_t& client,
                                          const std::list<CAlarmRedefineAttr>& rules,
                                          const std::list<std::string>& texts, AlmFailMap_t& almFailMap,
                                          uint32_t count, const std::list<CAlarmRedefineAttr>& stored,
                                          RedefineFailMap_t& ruleFailMap);
    // Replaces each stored rule by the rule given; appends the ids, the rules and their texts.
    virtual int32_t modifyAlarmRedefineAttrs(const ClientOPInfo_t& client,
                                             const std::list<CAlarmRedefineAttr>& rules,
                                             const std::list<std::string>& texts, uint32_t count,
                                             AlmFailMap_t& almFailMap, std::list<int32_t>& ids,
                                             const std::list<CAlarmRedefineAttr>& stored,
                                             std::list<CAlarmRedefineAttr>& done,
                                             std::list<std::string>& outTexts,
                                             RedefineFailMap_t& ruleFailMap);

    // --- stand-in control (tests, example host) ---
    // Stores a rule (replacing one of the same alarm type and id); `visibleTo` names the user ids that
    // may see it (empty: every user).
    void AddRule(const CAlarmRedefineAttr& rule, const std::string& text,
                 const std::set<int32_t>& visibleTo = {});
    // Every stored rule in the order stored.
    std::vector<CAlarmRedefineAttr> Stored() const;
    // The rule of that id is not viable from now on.
    void MarkNotViable(int32_t ruleId);
    // Changes of a rule of that id are refused with the code from now on.
    void RefuseRule(int32_t ruleId, int32_t code);
    // The latest changes (a bounded number), oldest first; the viability checks likewise.
    std::vector<host::RedefineCall> Calls() const;
    std::vector<host::ViableCall> ViableCalls() const;
    // The text the store keeps for a rule it stores.
    static std::string TextOf(const CAlarmRedefineAttr& rule);

  private:
    struct StoredRule {
        CAlarmRedefineAttr rule;
        std::string text;
        std::set<int32_t> visibleTo;
    };
    using Key = std::pair<AlarmInfo_t, int32_t>;  // alarm type, rule id
    using Index = std::map<Key, uint64_t>;        // the storing order of each stored rule

    static Key KeyOf(const CAlarmRedefineAttr& rule) { return Key(rule.alarm, rule.ruleId); }
    static bool Visible(const StoredRule& stored, const ClientOPInfo_t& client);
    // Applies a change to each rule no test refused (and, when `mustBeStored`, that is stored) and
    // files the others under their code in both maps; the batch result of the filings.
    int32_t changeEachLocked(const std::list<CAlarmRedefineAttr>& rules, bool mustBeStored,
                             AlmFailMap_t& almFailMap, RedefineFailMap_t& ruleFailMap,
                             const std::function<void(const CAlarmRedefineAttr&, Index::iterator)>& apply);
    void storeLocked(const CAlarmRedefineAttr& rule, const std::string& text,
                     const std::set<int32_t>& visibleTo);

    mutable std::mutex m_mutex;
    std::map<uint64_t, StoredRule> m_rules;  // by storing order
    std::map<Key, uint64_t> m_index;         // the storing order of each stored rule
    uint64_t m_nextOrder = 0;
    int32_t m_nextId = 1;  // above every id stored
    std::set<int32_t> m_notViable;
    std::map<int32_t, int32_t> m_refused;
    std::vector<host::RedefineCall> m_calls;  // the latest calls only
    std::vector<host::ViableCall> m_viableCalls;
};

}  // namespace Norvfm
