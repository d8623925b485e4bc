// The correlation task: one worker thread per correlation engine. Each thread is bound to an engine
// on its first pass and from then on moves that engine's new alarms from the input side of the
// engine's correlation buffer into the engine or, with correlation switched off, straight to the
// output side, where the receive task collects them.
#pragma once

#include <ace/RW_Thread_Mutex.h>
#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

#include "fm_common/client_op_info.h"
#include "fm_common/lock.h"
#include "fm_common/thread_task.h"
#include "fm_correlate_common/correlate_rule.h"
#include "fm_correlate_common/inner_cor_rule.h"
#include "fmtask/export.h"
#include "fmtask/fail_map.h"

namespace Norvfm {

namespace test {
struct CCorrelateTaskPeer;
}

// One item of a request to switch inner rules or packages: the id and what to do with it (1 = switch
// on, any other value = switch off).
struct IdActive_t {
    int32_t id = 0;
    int8_t active = 0;
};
template <class T>
class SingletonLease;

class FMTASK_API CCorrelateTask : public CThreadTask {
  public:
    // Creates the task on first use: gives the engine library its engine count, builds the task
    // with one thread per engine and starts the threads before it publishes the instance.
    static CCorrelateTask* Instance();
    // Stops the task's threads (nothing to do when the host already stopped them), then deletes
    // the instance.
    static void Destroy();
    // The engine bound to the thread; a thread's first call binds it to the next engine in turn.
    static int32_t GetEngineID(int32_t threadId);

    ~CCorrelateTask() override;
    CCorrelateTask(const CCorrelateTask&) = delete;
    CCorrelateTask& operator=(const CCorrelateTask&) = delete;

    // One pass of the calling correlation thread; FM_OK.
    int ProcessTask() override;
    // Wakes the engine bound to the calling thread (binding it first when it has no engine yet);
    // FM_OK.
    int WakeUpThread() override;

    // --- User correlation rules (correlate_task_user_rules.cpp) ---
    // The rules live in the host's rule store and are applied once registered with the engines'
    // rule registry; these operations change the store and the registry, never the task. Add,
    // update and delete hold the host's named lock "CCorrelateTask" for their whole run and are
    // audited (kind 8); the others take no lock. No right is checked here: the host's servant
    // checks the client's right before it calls. `total` is the number of items the client
    // announced; fewer given make a full success FM_HOK.

    // Stores new rules (each gets a fresh id, appended to `ids`, and is converted in place for the
    // engines) and registers the enabled ones; a rule the engines refuse is deleted again but its
    // id stays in `ids`. FM_COR_RULE_OVER_LIMIT, with nothing done, when the store would hold more
    // than 300 rules; the conversion's code, with nothing stored, when it fails.
    int32_t AddCorrelationRules(const ClientOPInfo_t& op, std::list<CorrelateRule_t>& rules,
                                std::list<int32_t>& ids, const uint32_t& total) const;
    // Every stored rule; the store's result.
    int32_t QueryCorrelationRules(std::list<CorrelateRule_t>& rules) const;
    // Switches the given rules off where they are active, converts them in place, stores them over
    // the stored rules of the same ids and registers the enabled ones; failures per rule in
    // `failures`. The conversion's code when it fails: nothing is stored, and the rules switched
    // off stay unregistered until they are next registered.
    int32_t UpdateCorrelationRules(const ClientOPInfo_t& op, std::list<CorrelateRule_t>& rules,
                                   FailMap_t& failures, const uint32_t& total) const;
    // Switches the active rules of the ids off and deletes the rules; store failures per id in
    // `failures` (a refused switch-off is not reported: the rule is deleted all the same).
    int32_t DelCorrelationRules(const ClientOPInfo_t& op, const std::list<int32_t>& ids, FailMap_t& failures,
                                const uint32_t& total) const;
    // Registers (activate) or unregisters each rule; failures per rule in `failures`. When the
    // engines refuse (FM_ENGINE_RULE_FAIL) the stored flag is set to what the engines now hold.
    // The batch result of `failures` over the rules given.
    int32_t ActiveRules(const std::list<CorrelateRule_t>& rules, FailMap_t& failures, bool activate) const;
    // ActiveRules on the stored rules of the ids; the store's code when it cannot give them all.
    int32_t ActiveRuleByIDs(const std::list<int32_t>& ids, FailMap_t& failures, bool activate) const;
    // Removes the user rules that watch the deleted NE or anything under it (called by the MO-delete
    // thread). FM_FAIL for an empty oid.
    int32_t delMo(const std::string& neOid) const;
    // The rule editor's restriction description; the parser's result.
    int32_t GetRuleRestriction(std::string& text) const;

    // --- Inner correlation rules (correlate_task_inner_rules.cpp) ---
    // The built-in rules of the table "tbl_inner_corRule", grouped in packages. Every row loaded
    // (rule or package) has its name in m_mapRuleName; every rule row (type 2) is in its package's
    // list in m_mapPackageRules; a rule whose flag byte was exactly 1 at load is registered with the
    // engines. The system never writes the table's content, only bit 0 of a rule's `active`.
    //
    // Locks: m_RuleNameLock before m_PackageRulesLock, wherever both are held; both before the
    // database's thread limit and pool. Loading holds both while it registers rules and updates the
    // table, deliberately, so a query sees a loaded package whole or not at all; each query takes
    // one of them.

    // Puts the rows into both maps (a name already present keeps its name; a rule already in memory
    // is skipped with a level-4 trace) and registers the rules whose flag byte is 1, in the
    // registry's order. A rule the engines refuse stays in memory with bit 0 clear, is written off
    // in the table, and its key is appended to `failedKeys`. The rows' alarm lists are filled.
    void loadInnerCorRuleToMem(std::list<InnerCorRuleAttr_t>& rows, std::list<std::string>& failedKeys);
    // Reads the rows of the ids again and loads them as above, then tells the clients (message 66).
    // FM_FAIL when no condition can be built for the ids (none given, database down): nothing read
    // or sent; the read's code when it fails: nothing sent. Otherwise, counting only the keys this
    // call appended: FM_FAIL when there are as many as ids, FM_HOK when there are some, else FM_OK.
    int32_t reloadInnerCorRule(const std::list<int32_t>& ids, std::list<std::string>& failedKeys);
    // The name of the rule or package; `name` unchanged when the id is unknown.
    void getNameById(int32_t id, std::string& name);
    // Whether the id is a rule or package in memory.
    bool IsExistInterCorRule(int32_t id);
    // Whether the first rule in memory with the id (packages ascending) has bit 0 set.
    bool IsActiveInterCorRule(int32_t id);
    // Rules of one package: with mode 1 `rules` becomes a copy of the whole package; with another
    // mode the package's rules whose id is in `ids` are appended, in list order. FM_FAIL for an
    // unknown package, `rules` unchanged; FM_OK otherwise.
    int32_t getInnerCorRules(int32_t packageId, uint8_t mode, const std::set<int32_t>& ids,
                             std::list<CorrelateRule_t>& rules);
    // Every rule in memory under its key (packages ascending, list order); a key already present
    // keeps its first rule. FM_OK.
    int32_t getInnerCorRules(std::map<std::string, CorrelateRule_t>& rules);
    // The SQL expression that sets (value 1) or clears (any other value) one bit of the column, for
    // the database type (Oracle or another). A bit outside 0..31 gives an empty expression.
    static void setFlagForDBRecords(int32_t value, const std::string& column, int32_t bit,
                                    std::string& expression);
    // Sets (value 1) or clears (value 0) one bit of a rule's flag byte.
    static void setFlagForActive(int8_t& flags, uint8_t bit, uint8_t value);

    // --- Inner correlation rules: switching and removal (correlate_task_inner_activation.cpp) ---
    // A rule is on when bit 0 of its row's `active`, bit 0 of its flag byte in memory and its
    // registration with the engines all say so; switching keeps the three in step. A rule switches in
    // a transaction of its own; a package switches in one transaction, all of its rules registered or
    // none. Rules and packages leave memory only, never the table.
    //
    // Locks: m_PackageRulesLock is held across a whole walk, its transactions and engine calls
    // included, so switches, reloads and package queries wait for one another; the database's thread
    // limit and pool are taken under it. m_RuleNameLock is taken only briefly before a switch, or
    // before m_PackageRulesLock where both are held (removal).

    // The audited entry: switches the rules (mode other than 1) or packages (mode 1) of the request,
    // those to switch off first. Unknown ids are filed under FM_ID_NOT_EXIST; when the request holds
    // nothing else (an empty one included) the result is FM_ID_NOT_EXIST and nothing is audited.
    // Otherwise the batch result of this request's failures over its items (by package: the rules of
    // the packages in memory, one per package not in memory, one per unknown id), recorded by the
    // audit (kind 9, or 25 by package). This request's failures are added to `failures`.
    int32_t setInnerCorRuleIsActive(const ClientOPInfo_t& op, const std::list<IdActive_t>& request,
                                    uint8_t mode, FailMap_t& failures);
    // Switches the packages (mode 1) or rules of `off` off, then those of `on` on; failures per id in
    // `failures`. By package, the number of rules concerned (one per package not in memory); by rule 0.
    int32_t setInnerCorRuleIsActive(uint8_t mode, const std::set<int32_t>& on, const std::set<int32_t>& off,
                                    FailMap_t& failures);
    // Takes the rules of the ids out of memory (each switched off first), then tells the clients
    // (message 66) whatever happened; not audited. The names of the rules that stay (an active rule
    // that cannot be switched off) are appended to `failedNames`. Counting only those: FM_FAIL when
    // there are as many as ids (none given included), FM_HOK when there are some, else FM_OK.
    int32_t DelInnerCorRules(const std::list<int32_t>& ids, std::list<std::string>& failedNames);
    // Takes the rule out of memory, switching it off first when it is on, with its name; a package left
    // without rules goes with its name. False, with the rule kept, when it cannot be switched off or was
    // switched on again meanwhile; true otherwise, also when no rule has the id.
    bool DelInnerCorRuleFromMem(int32_t id);
    // Drops the packages and their rules' names from memory, whatever the rules' state; the packages'
    // own names, the table and the engines stay as they are.
    void deleteInterCorRuleByPackage(const std::list<int32_t>& packageIds);

    // The instance without making one: the example host reports through it.
    static std::atomic<CCorrelateTask*> m_pInstance;

  private:
    friend struct test::CCorrelateTaskPeer;

    static ACE_Thread_Mutex m_InstanceMutex;
    // Thread id -> engine id; entries are added, never removed.
    static std::map<int32_t, int32_t> mapThreadID2EngineID;
    // Guards mapThreadID2EngineID and m_lEngineIDAllocator.
    static ACE_RW_Thread_Mutex m_ThreadID2EngineIDMutex;
    // Bindings made so far.
    static int32_t m_lEngineIDAllocator;

    CCorrelateTask(const std::string& name, long threadCount);
    static CCorrelateTask* Create();
    friend SingletonLease<CCorrelateTask> LeaseCorrelateTask();

    // Register the enabled user rules at creation, unregister them at destruction. Both run under
    // m_InstanceMutex, so they reach the task through `this`, never Instance().
    void loadUserCorRules();
    void unloadUserCorRules();

    bool m_bEngineSwitch;  // correlation on; read once at construction

    // --- Inner correlation rules (correlate_task_inner_rules.cpp) ---
    // Loads every row of the table at creation and registers the active rules; a failed read is
    // traced and loading goes on with the rows delivered.
    void loadInnerCorRules();
    // Registers one rule; when the engines refuse it, bit 0 of its row is cleared. FM_OK;
    // FM_ENGINE_RULE_FAIL when refused and written off; the table update's code when that fails too.
    int32_t loadActiveInnerCorRule(const CorrelateRule_t& rule);

    // Package id -> its rules in registration order.
    std::map<int32_t, std::list<CorrelateRule_t>> m_mapPackageRules;
    Lock m_PackageRulesLock;  // guards m_mapPackageRules; taken after m_RuleNameLock
    // Rule or package id -> its name.
    std::map<int32_t, std::string> m_mapRuleName;
    Lock m_RuleNameLock;  // guards m_mapRuleName; taken before m_PackageRulesLock

    // --- Inner correlation rules: switching and removal (correlate_task_inner_activation.cpp) ---
    // Sorts the request: known ids into the sets to switch on (`active` 1) and off, unknown ids filed
    // together under FM_ID_NOT_EXIST in request order.
    void classifyIds(const std::list<IdActive_t>& request, std::set<int32_t>& on, std::set<int32_t>& off,
                     FailMap_t& failures);
    // The dispatcher's work, which lets an exception through to the caller's catch.
    int32_t switchInnerCorRules(uint8_t mode, const std::set<int32_t>& on, const std::set<int32_t>& off,
                                FailMap_t& failures);
    // Switches each rule in memory of the ids whose bit 0 differs from `value` (1 on, 0 off).
    void modifyInterCorRuleByRule(uint8_t value, const std::set<int32_t>& ids, FailMap_t& failures);
    // One rule in one transaction: its row, then the engines, then memory, then the commit; a failure
    // is filed under the rule id and leaves the three as they were. The code of the step that failed.
    int32_t setInnerCorRuleIsActiveByRule(uint8_t value, const std::string& expression, CorrelateRule_t& rule,
                                          FailMap_t& failures);
    // Switches whole packages; a failure is filed under the package id once per rule that was to change.
    // The number of rules concerned (one per package not in memory).
    int32_t modifyInterCorRuleByPackage(uint8_t value, const std::set<int32_t>& packageIds,
                                        FailMap_t& failures);
    // One package in one transaction: every rule row of the package (ruleCount of them, as memory holds),
    // then the engines for the changing rules, committed only when both agree. FM_OK or the failure.
    int32_t modifyInterCorPackage(int32_t packageId, const std::list<CorrelateRule_t>& changing,
                                  uint8_t value, const std::string& expression, int32_t ruleCount);
    // Registers (value 1) the rules, all or none: FM_OK, or FM_ENGINE_RULE_FAIL with those registered
    // before the refusal unregistered again. Unregisters (other values) as many as the engines let go:
    // always FM_OK.
    int32_t ModifyRulesInEngine(const std::list<CorrelateRule_t>& rules, uint8_t value);
};

}  // namespace Norvfm
