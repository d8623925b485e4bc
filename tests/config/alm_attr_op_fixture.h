// The configuration facade's tests: a fresh host and a fresh facade per test, experiences and
// knowledge by alarm type, the facade's private parts, and host stores that fail on request.
//
// Every store the facade calls is installed as a double that runs the stand-in unchanged until a
// test plans a fault for one of its operations ("CAlarmExpOperator::add") in the fixture's FaultPlan.
#pragma once

#include <ace/Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fm_business/alarm_redefine_mgr.h"
#include "fm_business/alm_knowlg_log.h"
#include "fm_business/name_group_config_mgr.h"
#include "fm_business/obj_group_config_mgr.h"
#include "fm_common/alarm_exp_operator.h"
#include "fm_common/alarm_exp_queryer.h"
#include "fm_common/alm_exp_version_id.h"
#include "fm_common/oper_status_info_mgr.h"
#include "fmtask/alm_attr_op.h"
#include "support/clients.h"
#include "support/faults.h"
#include "support/host_fixture.h"

namespace Norvfm {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in the namespace of
// the type, not in test. Without it a failed comparison would show raw bytes instead of the two
// ids.
inline void PrintTo(const AlarmInfo_t& type, std::ostream* os) {
    *os << "(" << type.GroupID << "," << type.AlarmID << ")";
}

namespace test {

// Alarm types of the tests.
inline const AlarmInfo_t kA{1, 1};
// Differs from kA in its second number alone, so code that compares only the first one would mix
// them up.
inline const AlarmInfo_t kB{1, 2};
// Shares neither number with kA or kB.
inline const AlarmInfo_t kC{2, 7};

// Function traces on for the test's span.
struct FunctionTraceOn {
    // Tied to scope so that the switch is reset however the test ends.
    FunctionTraceOn() { TraceClient::SetFunctionTrace(true); }
    // Also runs when a failed ASSERT returns early, so tracing does not leak into the next test.
    // It sets false, not the earlier value, so the end of an inner object would switch tracing off
    // for an outer one.
    ~FunctionTraceOn() { TraceClient::SetFunctionTrace(false); }
};

// Forwards to private members of the facade. It relies on the access CAlmAttrOP grants to this
// very struct, so renaming it or moving it to another namespace breaks the build.
struct CAlmAttrOPPeer {
    // Hands out the facade's own mutex by reference, so a test can hold the same lock the facade
    // uses.
    static ACE_Thread_Mutex& InstanceLock(CAlmAttrOP& op) { return op.m_mutex; }
    static bool AllNetworkRightCheck(const CAlmAttrOP& op, const ClientOPInfo_t& client) {
        return op.AllNetworkRightCheck(client);
    }
    // Static like the method it forwards to, so no facade object is needed. The rule and the text
    // are non-const references: a test reads the outcome from them as well as from the return
    // value.
    static bool CompleteAdded(CAlarmRedefineAttr& rule, const std::set<std::string>& fields,
                              std::string& text) {
        return CAlmAttrOP::updateOneAddRedefineInfo(rule, fields, text);
    }
    // Has no return value. A test sees the outcome only through the lists and the failure map it
    // passes in.
    static void CompleteStored(std::list<CAlarmRedefineAttr>& rules,
                               std::list<std::set<std::string>>& fieldSets, RedefineFailMap_t& ruleFailMap,
                               std::list<std::string>& texts, long opType) {
        CAlmAttrOP::updateRedefineAllInfo(rules, fieldSets, ruleFailMap, texts, opType);
    }
    // Three bools in a row can be swapped without a compiler error; the order is level, type,
    // name.
    static int RuleType(bool sameLevel, bool sameType, bool sameName) {
        return CAlmAttrOP::getRuleTypeValue(sameLevel, sameType, sameName);
    }
};

class FaultyExpOperator : public CAlarmExpOperator {
  public:
    // Binds to the fixture's plan and does not copy it, so faults planned after the store was
    // installed still take effect.
    explicit FaultyExpOperator(const FaultPlan& plan) : m_plan(plan) {}
    int32_t addOrUpdate(const std::list<AlmExp_t>& exps, std::list<AlarmInfo_t>& alarms,
                        std::list<AlmExp_t>& added, std::list<AlmExp_t>& updated) override {
        return m_plan.Play("CAlarmExpOperator::addOrUpdate",
                           [&] { return CAlarmExpOperator::addOrUpdate(exps, alarms, added, updated); });
    }
    int32_t add(const std::list<AlmExp_t>& exps, AlmFailMap_t& failMap, std::list<AlarmInfo_t>& alarms,
                std::list<AlmExp_t>& added) override {
        return m_plan.Play("CAlarmExpOperator::add",
                           [&] { return CAlarmExpOperator::add(exps, failMap, alarms, added); });
    }
    // The output lists come in another order than in add: here alarms stands before failMap, there
    // after it.
    int32_t del(const std::list<AlmExp_t>& exps, std::list<AlarmInfo_t>& alarms, AlmFailMap_t& failMap,
                std::list<AlmExp_t>& deleted) override {
        return m_plan.Play("CAlarmExpOperator::del",
                           [&] { return CAlarmExpOperator::del(exps, alarms, failMap, deleted); });
    }
    // Fills a failure map that the facade's cleanDeletedAlarmExp does not hand on to its caller,
    // as that method takes only the client and the time stamp.
    int32_t cleanDeletedAlarmExp(int32_t timeStamp, std::list<AlarmInfo_t>& alarms, AlmFailMap_t& failMap,
                                 std::list<AlmExp_t>& deleted) override {
        return m_plan.Play("CAlarmExpOperator::cleanDeletedAlarmExp", [&] {
            return CAlarmExpOperator::cleanDeletedAlarmExp(timeStamp, alarms, failMap, deleted);
        });
    }
    int32_t update(const std::list<AlmExp_t>& exps, AlmFailMap_t& failMap,
                   std::list<AlmExp_t>& updated) override {
        return m_plan.Play("CAlarmExpOperator::update",
                           [&] { return CAlarmExpOperator::update(exps, failMap, updated); });
    }
    int32_t reload(const std::list<int32_t>& ids, std::list<CAlarmRedefineAttr> rules,
                   std::list<AlmExp_t>& added, std::list<AlmExp_t>& updated, std::list<AlmExp_t>& deleted,
                   std::list<AlarmInfo_t>& alarms) override {
        return m_plan.Play("CAlarmExpOperator::reload", [&] {
            return CAlarmExpOperator::reload(ids, std::move(rules), added, updated, deleted, alarms);
        });
    }
    // All event types share one name, so a planned answer hits the added, updated and deleted
    // events alike. A test cannot fail just one of them by type through this key.
    int32_t batchSendExpEvent(int type, const std::list<AlmExp_t>& exps) override {
        return m_plan.Play("CAlarmExpOperator::batchSendExpEvent",
                           [&] { return CAlarmExpOperator::batchSendExpEvent(type, exps); });
    }
    // Returns nothing, so there is no answer to replace, and it goes through PlayVoid.
    void applyNewAlarmName(std::list<AlmExp_t>& exps) override {
        m_plan.PlayVoid("CAlarmExpOperator::applyNewAlarmName",
                        [&] { CAlarmExpOperator::applyNewAlarmName(exps); });
    }
    int32_t queryAlarmClearType(const std::list<AlarmInfo_t>& alarms,
                                std::list<int32_t>& clearTypes) override {
        return m_plan.Play("CAlarmExpOperator::queryAlarmClearType",
                           [&] { return CAlarmExpOperator::queryAlarmClearType(alarms, clearTypes); });
    }

  private:
    // Only a reference is held, so the plan has to outlive each call made to this store.
    const FaultPlan& m_plan;
};

// Doubles the reading side of the experiences, which is a separate singleton from the operator.
// Its calls do not belong to StoreTrail.
class FaultyExpQueryer : public CAlarmExpQueryer {
  public:
    explicit FaultyExpQueryer(const FaultPlan& plan) : m_plan(plan) {}
    int32_t queryFromDB(const std::list<AlarmInfo_t>& alarms, std::list<AlmExp_t>& exps) override {
        return m_plan.Play("CAlarmExpQueryer::queryFromDB",
                           [&] { return CAlarmExpQueryer::queryFromDB(alarms, exps); });
    }
    // Has its own name, so a test can fail the read by time stamp while queryFromDB keeps working.
    int32_t queryByTimeStamp(int32_t timeStamp, std::list<AlmExp_t>& exps) override {
        return m_plan.Play("CAlarmExpQueryer::queryByTimeStamp",
                           [&] { return CAlarmExpQueryer::queryByTimeStamp(timeStamp, exps); });
    }

  private:
    const FaultPlan& m_plan;
};

// Lets a test fail the step that follows a successful store change, to show that the caller's
// result does not depend on it.
class FaultyExpVersion : public AlmExpVersionID {
  public:
    explicit FaultyExpVersion(const FaultPlan& plan) : m_plan(plan) {}
    // With a planned answer the facade sees a failure, which it traces with the code, for example
    // 33002 for FM_FAIL.
    int32_t upgradeVersion() override {
        return m_plan.Play("AlmExpVersionID::upgradeVersion",
                           [&] { return AlmExpVersionID::upgradeVersion(); });
    }

  private:
    const FaultPlan& m_plan;
};

// Doubles the knowledge store. Experience changes and reloads reach it through add and del, as
// their last step.
class FaultyKnowlgLog : public CAlmKnowlgLog {
  public:
    explicit FaultyKnowlgLog(const FaultPlan& plan) : m_plan(plan) {}
    int32_t add(const std::list<AlmKnowlg_t>& entries, AlmFailMap_t& failMap) override {
        return m_plan.Play("CAlmKnowlgLog::add", [&] { return CAlmKnowlgLog::add(entries, failMap); });
    }
    // The facade removes knowledge by alarm type, so the entries it passes here carry empty texts.
    int32_t del(const std::list<AlmKnowlg_t>& entries, AlmFailMap_t& failMap) override {
        return m_plan.Play("CAlmKnowlgLog::del", [&] { return CAlmKnowlgLog::del(entries, failMap); });
    }
    int32_t Query(const std::list<AlarmInfo_t>& alarms, std::list<AlmKnowlg_t>& entries) override {
        return m_plan.Play("CAlmKnowlgLog::Query", [&] { return CAlmKnowlgLog::Query(alarms, entries); });
    }
    int32_t Update(const std::list<AlmKnowlg_t>& entries, int32_t flag, AlmFailMap_t& failMap) override {
        return m_plan.Play("CAlmKnowlgLog::Update",
                           [&] { return CAlmKnowlgLog::Update(entries, flag, failMap); });
    }

  private:
    const FaultPlan& m_plan;
};

// The redefinition store under the plan. A read of one alarm type answers the code `failingTypes`
// gives that type, after the stand-in's work. Each change counts how many run at once; the first
// one is held on `holdFirst` when a test sets it.
class FaultyRedefineMgr : public CAlarmRedefineMgr {
  public:
    explicit FaultyRedefineMgr(const FaultPlan& plan) : m_plan(plan) {}
    int32_t getAlarmRedefineAttrs(const ClientOPInfo_t& client, std::list<CAlarmRedefineAttr>& rules,
                                  std::list<std::string>& texts) override {
        return m_plan.Play("CAlarmRedefineMgr::getAlarmRedefineAttrs",
                           [&] { return CAlarmRedefineMgr::getAlarmRedefineAttrs(client, rules, texts); });
    }
    // Does not go through the plan, although the method name is the same: a fault planned for
    // getAlarmRedefineAttrs leaves this overload alone. Failing by type lets a test break one read
    // in a series while the others succeed.
    int32_t getAlarmRedefineAttrs(const ClientOPInfo_t& client, const AlarmInfo_t& alarm,
                                  std::list<CAlarmRedefineAttr>& rules,
                                  std::list<std::string>& texts) override {
        // Runs before the lookup, so rules and texts are filled whatever code is returned.
        const int32_t result = CAlarmRedefineMgr::getAlarmRedefineAttrs(client, alarm, rules, texts);
        auto failing = failingTypes.find(alarm);
        return failing == failingTypes.end() ? result : failing->second;
    }
    // Reports through the rules and the failure maps, not through a result, so a test cannot plan
    // a code for it.
    void checkIsExist(long opType, std::list<CAlarmRedefineAttr>& rules, AlmFailMap_t& almFailMap,
                      RedefineFailMap_t& ruleFailMap) override {
        m_plan.PlayVoid("CAlarmRedefineMgr::checkIsExist",
                        [&] { CAlarmRedefineMgr::checkIsExist(opType, rules, almFailMap, ruleFailMap); });
    }
    // The three changing operations go through Change instead of straight to the plan, so that
    // overlapping calls are counted across all of them together.
    int32_t addAlarmRedefineAttrs(const ClientOPInfo_t& client, const std::list<CAlarmRedefineAttr>& rules,
                                  const std::list<std::string>& texts, AlmFailMap_t& almFailMap,
                                  std::list<int32_t>& ids, std::list<CAlarmRedefineAttr>& done,
                                  std::list<std::string>& outTexts, RedefineFailMap_t& ruleFailMap) override {
        return Change("CAlarmRedefineMgr::addAlarmRedefineAttrs", [&] {
            return CAlarmRedefineMgr::addAlarmRedefineAttrs(client, rules, texts, almFailMap, ids, done,
                                                            outTexts, ruleFailMap);
        });
    }
    // The count stands after almFailMap here but before it in modifyAlarmRedefineAttrs, which
    // matters when a call is copied from one to the other.
    int32_t delAlarmRedefineAttrs(const ClientOPInfo_t& client, const std::list<CAlarmRedefineAttr>& rules,
                                  const std::list<std::string>& texts, AlmFailMap_t& almFailMap,
                                  uint32_t count, const std::list<CAlarmRedefineAttr>& stored,
                                  RedefineFailMap_t& ruleFailMap) override {
        return Change("CAlarmRedefineMgr::delAlarmRedefineAttrs", [&] {
            return CAlarmRedefineMgr::delAlarmRedefineAttrs(client, rules, texts, almFailMap, count, stored,
                                                            ruleFailMap);
        });
    }
    int32_t modifyAlarmRedefineAttrs(const ClientOPInfo_t& client, const std::list<CAlarmRedefineAttr>& rules,
                                     const std::list<std::string>& texts, uint32_t count,
                                     AlmFailMap_t& almFailMap, std::list<int32_t>& ids,
                                     const std::list<CAlarmRedefineAttr>& stored,
                                     std::list<CAlarmRedefineAttr>& done, std::list<std::string>& outTexts,
                                     RedefineFailMap_t& ruleFailMap) override {
        return Change("CAlarmRedefineMgr::modifyAlarmRedefineAttrs", [&] {
            return CAlarmRedefineMgr::modifyAlarmRedefineAttrs(client, rules, texts, count, almFailMap, ids,
                                                               stored, done, outTexts, ruleFailMap);
        });
    }

    // A plain map without a lock, as is the pointer below. Filling it while another thread calls
    // the store would be a data race.
    std::map<AlarmInfo_t, int32_t> failingTypes;  // set before the calls
    HeldCall* holdFirst = nullptr;                // set before the calls
    // Counts the changes begun, including one that is still held. Atomic because changes may come
    // from several threads.
    std::atomic<int> changes{0};
    // The highest number of changes seen running together. It stays at 1 as long as callers take
    // turns and reaches 2 once two overlap.
    std::atomic<int> mostAtOnce{0};

  private:
    // Counts the caller in, records the peak, may hold the first change, then runs the operation
    // under the plan. The caller is counted before the hold, so a second change that arrives
    // meanwhile is seen as overlapping.
    template <class Call>
    int32_t Change(const char* operation, Call call) {
        // Uses the value the increment returns. Reading m_running again could already include
        // another thread.
        const int atOnce = ++m_running;
        // Raises the peak without a lock. A failed exchange loads the current peak into most, and
        // the loop ends once that is no lower than this caller's count. With a peak of 0 and two
        // threads at 1 and 2, say the second stores 2 first: the exchange of the first fails, most
        // becomes 2, 1 > 2 is false, and the peak stays 2.
        for (int most = mostAtOnce.load();
             atOnce > most && !mostAtOnce.compare_exchange_weak(most, atOnce);) {
        }
        // The post-increment gives 0 to exactly one caller, even when several arrive together. It
        // stands left of the && so that the change is counted when no hold is set as well.
        if (changes++ == 0 && holdFirst) holdFirst->Hold();
        // Takes the caller out again on return or exception. A local struct has no access to the
        // enclosing object, so it carries a reference to the counter.
        struct Leave {
            std::atomic<int>& running;
            ~Leave() { --running; }
        } leave{m_running};
        // The result is computed before leave is destroyed, so the whole operation counts as
        // running.
        return m_plan.Play(operation, call);
    }

    const FaultPlan& m_plan;
    // Changes between entry and exit of Change. It falls back to 0 when all have left, while
    // changes and mostAtOnce keep their values.
    std::atomic<int> m_running{0};
};

class FaultyObjGroupMgr : public CObjGroupConfigMgr {
  public:
    explicit FaultyObjGroupMgr(const FaultPlan& plan) : m_plan(plan) {}
    int32_t addObjectGroupAttrs(const ClientOPInfo_t& client, ObjectGroupAttr_t& group,
                                int32_t& newId) override {
        return m_plan.Play("CObjGroupConfigMgr::addObjectGroupAttrs",
                           [&] { return CObjGroupConfigMgr::addObjectGroupAttrs(client, group, newId); });
    }
    int32_t delObjectGroupAttrs(const ClientOPInfo_t& client, ObjectGroupAttr_t& group) override {
        return m_plan.Play("CObjGroupConfigMgr::delObjectGroupAttrs",
                           [&] { return CObjGroupConfigMgr::delObjectGroupAttrs(client, group); });
    }
    int32_t updateObjectGroupAttrs(const ClientOPInfo_t& client, ObjectGroupAttr_t& group) override {
        return m_plan.Play("CObjGroupConfigMgr::updateObjectGroupAttrs",
                           [&] { return CObjGroupConfigMgr::updateObjectGroupAttrs(client, group); });
    }
    // Shares its method name with the name group store. The class prefix in the key keeps a fault
    // planned for one from hitting the other.
    int32_t batchDelGroupAttrs(const ClientOPInfo_t& client, std::list<int32_t>& ids,
                               uint32_t& deleted) override {
        return m_plan.Play("CObjGroupConfigMgr::batchDelGroupAttrs",
                           [&] { return CObjGroupConfigMgr::batchDelGroupAttrs(client, ids, deleted); });
    }
    int32_t queryObjectGroupAttrs(const ClientOPInfo_t& client, const std::list<int32_t>& ids,
                                  std::map<int32_t, ObjectGroupAttr_t>& groups) override {
        return m_plan.Play("CObjGroupConfigMgr::queryObjectGroupAttrs",
                           [&] { return CObjGroupConfigMgr::queryObjectGroupAttrs(client, ids, groups); });
    }

  private:
    const FaultPlan& m_plan;
};

// Doubles the name group store, where adding, deleting and updating exist both for one group and
// for a list. Each form has its own key, so failing addSingleNameGroupAttr does not touch
// addNameGroupAttrs.
class FaultyNameGroupMgr : public CNameGroupConfigMgr {
  public:
    explicit FaultyNameGroupMgr(const FaultPlan& plan) : m_plan(plan) {}
    // The single flag is handed through and plays no part in the choice of the fault.
    int32_t addSingleNameGroupAttr(const ClientOPInfo_t& client, AlarmNameGroupAttr_t& group, int32_t& newId,
                                   bool single) override {
        return m_plan.Play("CNameGroupConfigMgr::addSingleNameGroupAttr", [&] {
            return CNameGroupConfigMgr::addSingleNameGroupAttr(client, group, newId, single);
        });
    }
    int32_t delSingleNameGroupAttr(const ClientOPInfo_t& client, AlarmNameGroupAttr_t& group,
                                   bool single) override {
        return m_plan.Play("CNameGroupConfigMgr::delSingleNameGroupAttr", [&] {
            return CNameGroupConfigMgr::delSingleNameGroupAttr(client, group, single);
        });
    }
    int32_t updateSingleNameGroupAttr(const ClientOPInfo_t& client, AlarmNameGroupAttr_t& group,
                                      bool single) override {
        return m_plan.Play("CNameGroupConfigMgr::updateSingleNameGroupAttr", [&] {
            return CNameGroupConfigMgr::updateSingleNameGroupAttr(client, group, single);
        });
    }
    int32_t addNameGroupAttrs(const ClientOPInfo_t& client,
                              std::list<AlarmNameGroupAttr_t>& groups) override {
        return m_plan.Play("CNameGroupConfigMgr::addNameGroupAttrs",
                           [&] { return CNameGroupConfigMgr::addNameGroupAttrs(client, groups); });
    }
    int32_t delNameGroupAttrs(const ClientOPInfo_t& client,
                              std::list<AlarmNameGroupAttr_t>& groups) override {
        return m_plan.Play("CNameGroupConfigMgr::delNameGroupAttrs",
                           [&] { return CNameGroupConfigMgr::delNameGroupAttrs(client, groups); });
    }
    int32_t updateNameGroupAttrs(const ClientOPInfo_t& client,
                                 std::list<AlarmNameGroupAttr_t>& groups) override {
        return m_plan.Play("CNameGroupConfigMgr::updateNameGroupAttrs",
                           [&] { return CNameGroupConfigMgr::updateNameGroupAttrs(client, groups); });
    }
    int32_t batchDelGroupAttrs(const ClientOPInfo_t& client, std::list<int32_t>& ids,
                               uint32_t& deleted) override {
        return m_plan.Play("CNameGroupConfigMgr::batchDelGroupAttrs",
                           [&] { return CNameGroupConfigMgr::batchDelGroupAttrs(client, ids, deleted); });
    }
    // Takes no client, unlike the other operations of this store, so its answer cannot depend on
    // who asks.
    int32_t getAllAlarmNameGroups(std::map<int32_t, AlarmNameGroupAttr_t>& groups) override {
        return m_plan.Play("CNameGroupConfigMgr::getAllAlarmNameGroups",
                           [&] { return CNameGroupConfigMgr::getAllAlarmNameGroups(groups); });
    }

  private:
    const FaultPlan& m_plan;
};

// Holds the fault plan and the client and gives tests short access to the facade and the stores.
// GoogleTest builds a new fixture object for each test, so a plan made in one test does not reach
// the next.
class AttrOpTest : public HostTest {
  protected:
    // The old facade is dropped and the doubles are installed before a test can call Op(), so the
    // facade it gets works on these stores. A derived SetUp must call this first: before it there
    // is neither a client nor a store that follows this test's plan.
    void SetUp() override {
        HostTest::SetUp();
        CAlmAttrOP::Destroy();
        CAlarmExpOperator::Install(std::make_unique<FaultyExpOperator>(m_faults));
        CAlarmExpQueryer::Install(std::make_unique<FaultyExpQueryer>(m_faults));
        AlmExpVersionID::Install(std::make_unique<FaultyExpVersion>(m_faults));
        CAlmKnowlgLog::Install(std::make_unique<FaultyKnowlgLog>(m_faults));
        CAlarmRedefineMgr::Install(std::make_unique<FaultyRedefineMgr>(m_faults));
        CObjGroupConfigMgr::Install(std::make_unique<FaultyObjGroupMgr>(m_faults));
        CNameGroupConfigMgr::Install(std::make_unique<FaultyNameGroupMgr>(m_faults));
        m_client = MakeClient("alice", 7, 321);
    }

    // Asks for the instance on each use and keeps no pointer, so a facade destroyed in between is
    // not used again.
    CAlmAttrOP& Op() { return *CAlmAttrOP::Instance(); }
    // The redefinition store the fixture installed.
    static FaultyRedefineMgr& RedefineStore() {
        // The cast to a reference throws std::bad_cast if a test has installed another kind of
        // store. It gives access to holdFirst, failingTypes and the counters, which the base class
        // does not have.
        return dynamic_cast<FaultyRedefineMgr&>(*CAlarmRedefineMgr::instance());
    }
    FaultPlan& Faults() { return m_faults; }
    const ClientOPInfo_t& Client() const { return m_client; }

    static CAlarmExpOperator& ExpStore() { return *CAlarmExpOperator::instance(); }
    static CAlmKnowlgLog& Knowledge() { return *CAlmKnowlgLog::instance(); }
    // Starts at 0 in a test, since SetUp installs a new version object, and one successful change
    // brings it to 1.
    static int64_t Version() { return AlmExpVersionID::instance()->Version(); }

    static AlarmInfo_t Type(int32_t group, int32_t alarm) {
        AlarmInfo_t type;
        type.GroupID = group;
        type.AlarmID = alarm;
        return type;
    }
    // With the defaults this is a live experience with change time 0, so a time set by the store
    // stands out.
    static AlmExp_t Exp(const AlarmInfo_t& type, const std::string& name = "exp", int32_t changeTime = 0,
                        bool deleted = false) {
        AlmExp_t exp;
        exp.alarm = type;
        // Makes the id readable: Type(2, 7) gives 2 * 1000 + 7 = 2007. Ids are distinct only while
        // AlarmID stays below 1000, since Type(1, 1007) gives 2007 as well.
        exp.alarmId = type.GroupID * 1000 + type.AlarmID;
        exp.name = name;
        exp.changeTime = changeTime;
        exp.deleted = deleted;
        return exp;
    }
    // The alarm types of experiences or knowledge entries, in order.
    template <class Items>
    static std::vector<AlarmInfo_t> TypesOf(const Items& items) {
        std::vector<AlarmInfo_t> types;
        // Needs no more than a member called alarm, which is why lists of experiences and of
        // knowledge entries both fit. Duplicates are kept.
        for (const auto& item : items) types.push_back(item.alarm);
        return types;
    }
    // The event types sent, in order.
    static std::vector<int> EventTypes() {
        std::vector<int> types;
        for (const host::SentExpEvent& event : ExpStore().SentEvents()) types.push_back(event.type);
        return types;
    }
    // The calls of the experience store, the version and the knowledge store, in order.
    static std::vector<std::string> StoreTrail() {
        std::vector<std::string> trail;
        for (const std::string& call : host::CallJournal::instance()->Calls()) {
            // rfind with start 0 can match only at the beginning, so this tests for a prefix
            // without searching the rest of the call. None of the three is the start of another,
            // so a call is added at most once.
            for (const char* prefix : {"CAlarmExpOperator::", "AlmExpVersionID::", "CAlmKnowlgLog::"})
                if (call.rfind(prefix, 0) == 0) trail.push_back(call);
        }
        return trail;
    }
    // Reads the journal for any other store. An empty result shows that an operation was not
    // called, as the reload without ids checks for the rule read.
    static std::vector<std::string> Journal(const std::string& prefix) {
        return host::CallJournal::instance()->CallsOf(prefix);
    }

  private:
    // The installed doubles refer to this object, so they must not be called after the fixture is
    // gone.
    FaultPlan m_faults;
    ClientOPInfo_t m_client;
};

}  // namespace test
}  // namespace Norvfm
