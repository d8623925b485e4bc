/*
 * Drives the check operations of CAlmOperateTask against a scripted device plug-in and a recording
 * alarm store, comparing result, fail map, device calls and cleared alarms. A check fetches alarms
 * by log id, asks the device of their NE which of them it no longer holds, and clears those in the
 * store. The table tests run the worker variants directly and the device walk through
 * checkAlarmLog; the single tests add checkAlarmList, checkAlarmToDevice and exceptions. Store,
 * zone records, FDN mappings, shield rule and plug-ins are shared instances, so a case has to
 * arrange them before it calls the task.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "eamutil2db/eam_util2db.h"
#include "fmAlarmShieldLib/alm_shield_api.h"
#include "fm_client/product_customize.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_auto_ack_condition.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/faults.h"

namespace Norvfm {
namespace test {
namespace {

// One clear the store was asked for.
struct ClearCall {
    int32_t userId;
    int32_t time;
    // The ids as requested, including those the store then refuses or reports as gone.
    std::vector<int32_t> logIds;
    long flag;
    // True when the filter was an OperateTaskAutoAckCondition. The filter arrives by reference, so
    // its type is noted during the call instead of keeping a pointer to it.
    bool autoAckCondition;
};

// The current-alarm store as a check sees it: it counts fetches and records clears, and can be told
// to answer a fetch with a code of its own, to refuse to clear some alarms, to find none of them
// when clearing (as if they went meanwhile), to hand out empty handles, or to throw on a fetch.
class CheckStore : public CurAlmMgr {
  public:
    int32_t getAlarmByLogId(const std::list<int32_t>& ids, AlmList& alarms, FailMap_t& failMap) override {
        {
            // The lock covers the counter alone and is released before the throw or the base
            // fetch.
            std::lock_guard<std::mutex> guard(m_testMutex);
            ++m_fetches;
        }
        // A throw takes precedence over a scripted answer, and that over the empty handle. A fetch
        // that ends early here has still been counted.
        if (throwOnFetch) throw std::runtime_error("store down");
        if (fetchAnswer) return *fetchAnswer;
        // The empty handle goes in ahead of the real alarms, so code that uses the first entry
        // unchecked is caught.
        if (emptyHandles) alarms.push_back(AlmPtr());
        return CurAlmMgr::getAlarmByLogId(ids, alarms, failMap);
    }
    int32_t clearAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& logIds,
                              AlarmFilter& filter, AlmList& cleared, FailMap_t& failMap, long flag) override {
        {
            std::lock_guard<std::mutex> guard(m_testMutex);
            // Recorded before a fault is applied: for ids {2, 3} with 3 refused the record reads
            // {2, 3}, although the base clears just 2.
            m_clears.push_back(ClearCall{userId, time, std::vector<int32_t>(logIds.begin(), logIds.end()),
                                         flag,
                                         dynamic_cast<OperateTaskAutoAckCondition*>(&filter) != nullptr});
        }
        std::list<int32_t> others;
        for (int32_t id : logIds) {
            // goneOnClear wins over refused, so an id is filed here under one code at most.
            if (goneOnClear)
                addFailedId(failMap, id, FM_REC_NOT_FOUND);
            else if (refused.count(id))
                addFailedId(failMap, id, FM_DB_CONNECT_FAIL);
            else
                others.push_back(id);
        }
        if (emptyHandles) cleared.push_back(AlmPtr());
        // The base is called even when others is empty. The ids filed above stay in failMap beside
        // what the base adds.
        return CurAlmMgr::clearAlarmByLogId(userId, time, others, filter, cleared, failMap, flag);
    }

    int Fetches() const {
        std::lock_guard<std::mutex> guard(m_testMutex);
        return m_fetches;
    }
    // Returns a copy made under the lock, so a test can keep it while the store goes on recording.
    std::vector<ClearCall> Clears() const {
        std::lock_guard<std::mutex> guard(m_testMutex);
        return m_clears;
    }

    std::optional<int32_t> fetchAnswer;  // answered instead of fetching (nothing filed)
    std::set<int32_t> refused;           // filed under FM_DB_CONNECT_FAIL instead of cleared
    bool goneOnClear = false;            // every id filed under FM_REC_NOT_FOUND by the clear
    bool emptyHandles = false;           // an empty handle among the alarms fetched and cleared
    // Affects fetches alone; a clear on this store still works.
    bool throwOnFetch = false;

  private:
    // Mutable so that the const readers can take the same lock as the writers.
    mutable std::mutex m_testMutex;
    int m_fetches = 0;
    std::vector<ClearCall> m_clears;
};

// NE 1001 is "NE=1" and NE 1002 is "NE=2"; both have zone records unless a test says otherwise.
class CheckTest : public OperateTaskTest {
  public:
    // For the arrangements of table cases.
    static AlmPtr Alarm(int32_t logId, const std::string& neOid = "1001") { return AddAlarm(logId, neOid); }
    static host::CScriptedDevExtension& Pm() { return Plugin(PM_DEV_PLUGIN); }
    static PluginManager& AllPlugins() { return Plugins(); }

  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        InstallStore();
        ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
        ProductCustomizeModuleManager::instance()->SetMapping("1002", "NE=2");
        // Zones are keyed by FDN because the check looks up a failed NE by its FDN. With a zone
        // record a device failure is filed; without one the alarms of that NE are cleared as if
        // all were missing.
        for (const char* fdn : {"NE=1", "NE=2"}) EAMUtil2DB::instance()->SetZone(fdn, "zone-1");
        // Expected later as the clear time of missing alarms.
        Os().SetNow(1700000500);
        m_client = MakeClient("alice", 7, 321);
    }

    // A fresh store, kept in m_store.
    void InstallStore() {
        auto store = std::make_unique<CheckStore>();
        // get() has to come before the move, which leaves the unique_ptr empty. The store then
        // belongs to CurAlmMgr, and m_store is a plain observer until another store is installed.
        m_store = store.get();
        CurAlmMgr::Install(std::move(store));
    }
    // The log ids each check call on the product plug-in was given, by NE FDN.
    static std::map<std::string, std::vector<int32_t>> Checked() {
        std::map<std::string, std::vector<int32_t>> checked;
        // Keyed by NE, so a second call for the same NE would overwrite the first: the map shows
        // the ids last given to an NE, not how often it was asked.
        for (const host::DevCall& call : Plugin(PM_DEV_PLUGIN).Calls()) checked[call.ne] = call.logIds;
        return checked;
    }

    CheckStore* m_store = nullptr;
    ClientOPInfo_t m_client;
};

// ---- The workers, log and list variants side by side ----

struct WorkerCase {
    const char* name;
    std::function<void(CheckStore&)> arrange;  // alarms of NE 1001, store faults, device scripts
    std::list<int32_t> ids;
    // The variants differ in what they return for the same input. If all alarms are cleared
    // already, the log variant gives FM_FAIL and the list variant FM_OK.
    int logResult;
    int listResult;
    FailMap_t filed;                   // by both variants
    std::vector<int32_t> logChecked;   // alarms the log variant sent to NE=1
    std::vector<int32_t> listChecked;  // alarms the list variant sent to NE=1
    std::vector<int32_t> cleared;      // by either variant
    // The list variant has no field of its own, since the test expects exactly one fetch from it
    // in every case.
    int logFetches = 1;
};

// The bool picks the variant: false for CheckActiveAlmLog, true for CheckActiveAlmList.
class CheckWorkerTest : public CheckTest,
                        public ::testing::WithParamInterface<std::tuple<WorkerCase, bool>> {};

TEST_P(CheckWorkerTest, LogAndListVariants) {
    const WorkerCase& c = std::get<0>(GetParam());
    const bool list = std::get<1>(GetParam());
    // Runs after SetUp, so a case works on the fresh store and may replace the zone records made
    // there.
    c.arrange(*m_store);
    FailMap_t failMap;
    long neCount = 1;
    const int result = list ? Task().CheckActiveAlmList(m_client, c.ids, failMap, neCount)
                            : Task().CheckActiveAlmLog(m_client, c.ids, failMap, neCount);
    EXPECT_EQ(result, list ? c.listResult : c.logResult);
    EXPECT_EQ(failMap, c.filed);
    const std::vector<int32_t>& sent = list ? c.listChecked : c.logChecked;
    using Sent = std::map<std::string, std::vector<int32_t>>;
    // An empty id list stands for no plug-in call at all, not for a call without ids.
    EXPECT_EQ(Checked(), (sent.empty() ? Sent{} : Sent{{"NE=1", sent}}));
    // ClearedIds reads the state of the store, so alarms that a case marked as cleared beforehand
    // count too.
    EXPECT_EQ(ClearedIds(), c.cleared);
    EXPECT_EQ(m_store->Fetches(), list ? 1 : c.logFetches);
}

// The store refuses a clear with this code.
constexpr int32_t kRefused = FM_DB_CONNECT_FAIL;

// In the first case the log variant returns FM_OK without a fetch, while the list variant still
// fetches with its empty id list and then gives FM_OK as well.
const WorkerCase kWorkerCases[] = {
    WorkerCase{"NoId", [](CheckStore&) {}, {}, FM_OK, FM_OK, {}, {}, {}, {}, 0},
    WorkerCase{"AllAlreadyCleared",
               [](CheckStore&) {
                   // Both alarms are filed under FM_ALM_CLEARED and neither is sent to the device.
                   // The {1, 2} that closes the case is the state set here, not work of the task.
                   CheckTest::Alarm(1)->cleared = 1;
                   CheckTest::Alarm(2)->cleared = 1;
               },
               {1, 2},
               FM_FAIL,
               FM_OK,
               {{FM_ALM_CLEARED, {1, 2}}},
               {},
               {},
               {1, 2}},
    WorkerCase{"OnlyNoBackInDevice",
               [](CheckStore&) {
                   // Alarm 1 has no mark and is left out by both variants; alarm 2, marked below,
                   // is still sent by the list variant. Neither is filed, and the log variant,
                   // left with nothing to check, gives FM_FAIL.
                   CheckTest::Alarm(1)->backupedOnSource = 1;
                   AlmPtr marked = CheckTest::Alarm(2);
                   marked->backupedOnSource = 1;
                   marked->lMarkValue = 100000;
               },
               {1, 2},
               FM_FAIL,
               FM_OK,
               {},
               {},
               {2},
               {}},
    WorkerCase{"UnknownIdsNeverReachADevice",
               [](CheckStore&) { CheckTest::Alarm(1); },
               {8, 9},
               FM_FAIL,
               FM_FAIL,
               {{FM_REC_NOT_FOUND, {8, 9}}},
               {},
               {},
               {}},
    WorkerCase{"FailedFetch",
               [](CheckStore& store) {
                   CheckTest::Alarm(1);
                   // Nothing is filed with this answer. The log variant turns it into FM_FAIL, the
                   // list variant hands the store's code on.
                   store.fetchAnswer = FM_DB_CONNECT_FAIL;
               },
               {1},
               FM_FAIL,
               FM_DB_CONNECT_FAIL,
               {},
               {},
               {},
               {}},
    WorkerCase{"AMissingAlarmTheClearFailsOn",
               [](CheckStore& store) {
                   for (int32_t id : {1, 2, 3}) CheckTest::Alarm(id);
                   // The device misses 2 and 3, and the store then refuses 3. So 2 is cleared, 3
                   // is filed under the store's code, 1 stays current, and the mix gives FM_HOK.
                   CheckTest::Pm().Script("NE=1", host::DevReply::WithIds(0, {2, 3}));
                   store.refused = {3};
               },
               {1, 2, 3},
               FM_HOK,
               FM_HOK,
               {{kRefused, {3}}},
               {1, 2, 3},
               {1, 2, 3},
               {2}},
    WorkerCase{"AFailedNeWithoutZoneRecordIsAllHandled",
               [](CheckStore&) {
                   CheckTest::Alarm(1);
                   CheckTest::Alarm(2);
                   // A new instance knows no zones, which drops those of SetUp. The device then
                   // fails with 2 and names no missing alarm, yet both alarms are cleared and the
                   // result is FM_OK.
                   EAMUtil2DB::Install(std::make_unique<EAMUtil2DB>());
                   CheckTest::Pm().Script("NE=1", host::DevReply::WithIds(2, {}));
               },
               {1, 2},
               FM_OK,
               FM_OK,
               {},
               {1, 2},
               {1, 2},
               {1, 2}},
    WorkerCase{"AFailedNeStillCountsWhatItReportedMissing",
               [](CheckStore&) {
                   CheckTest::Alarm(1);
                   CheckTest::Alarm(2);
                   // The same failure with the zone record in place: alarm 2, reported missing, is
                   // cleared, and alarm 1 is filed under FM_NE_ERR_2.
                   CheckTest::Pm().Script("NE=1", host::DevReply::WithIds(2, {2}));
               },
               {1, 2},
               FM_HOK,
               FM_HOK,
               {{FM_NE_ERR_2, {1}}},
               {1, 2},
               {1, 2},
               {2}},
};

// Combine with Bool runs each case once per variant. The suffix keeps the two names apart, as
// gtest wants unique names within a suite.
INSTANTIATE_TEST_SUITE_P(Cases, CheckWorkerTest,
                         ::testing::Combine(::testing::ValuesIn(kWorkerCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<WorkerCase, bool>>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "_List" : "_Log");
                         });

TEST_F(CheckTest, TheStoreIsWrittenOnlyAfterTheLogVariantCleared) {
    // Three runs over the same two alarms: none missing, then 2 missing for the list variant, then
    // 2 missing for the log variant.
    AddAlarm(1);
    AddAlarm(2);
    FailMap_t failMap;
    long neCount = 1;
    EXPECT_EQ(Task().CheckActiveAlmLog(m_client, {1, 2}, failMap, neCount), FM_OK);
    EXPECT_TRUE(Journal("CurAlmMgr::storeIntoDB").empty()) << "nothing was missing";

    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(0, {2}));
    EXPECT_EQ(Task().CheckActiveAlmList(m_client, {1, 2}, failMap, neCount), FM_OK);
    EXPECT_TRUE(Journal("CurAlmMgr::storeIntoDB").empty()) << "the list variant never writes";

    // The list variant has just cleared alarm 2. Without this reset the log variant would file it
    // under FM_ALM_CLEARED and not ask the device about it, so there would be nothing to write.
    Store().FindAlarm(2)->cleared = 0;
    EXPECT_EQ(Task().CheckActiveAlmLog(m_client, {1, 2}, failMap, neCount), FM_OK);
    EXPECT_EQ(Journal("CurAlmMgr::storeIntoDB"), std::vector<std::string>{"CurAlmMgr::storeIntoDB 1"});
    EXPECT_TRUE(failMap.empty());
}

TEST_F(CheckTest, MissingAlarmsAreClearedAsTheSystemNowWithTheAutoAckCondition) {
    AddAlarm(1);
    AddAlarm(2);
    AddAlarm(3);
    // The device names 3 before 1, and the recorded clear is expected to keep that order.
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(0, {3, 1}));
    // Shields alarms 1 and 3, the same two the device misses, so both qualify for clearing on two
    // grounds.
    FMAlmShieldApiImpl::instance()->SetShieldRule([](const AlmRecord_t& alarm) { return alarm.logId != 2; });
    FailMap_t failMap;
    long neCount = 1;
    EXPECT_EQ(Task().CheckActiveAlmLog(m_client, {1, 2, 3}, failMap, neCount), FM_OK);
    const std::vector<ClearCall> clears = m_store->Clears();
    // An ASSERT, because the lines below index the first element.
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].userId, FM_SYSTEM_USER_ID);
    EXPECT_EQ(clears[0].time, 1700000500);
    EXPECT_EQ(clears[0].flag, 3);
    EXPECT_TRUE(clears[0].autoAckCondition);
    EXPECT_EQ(clears[0].logIds, (std::vector<int32_t>{3, 1})) << "shielded alarms the device misses go once";
    EXPECT_EQ(Store().FindAlarm(1)->clearUserId, FM_SYSTEM_USER_ID);
    EXPECT_EQ(Plugin(PM_DEV_PLUGIN).Calls().at(0).user, "alice")
        << "the device is asked with the client's token";
    // The device accounts for two ids before the shield rule is applied. The rule picks the same
    // two, so the count to clear stays 2 and does not become 4.
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::filterByShieldRule before shield  clear alm size:2"));
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::checkAlarmToDevice , need clear alarms count : 2"));
}

// ---- The device walk through checkAlarmLog ----

// Alarms 1 and 2 of NE 1001 ("NE=1"), alarm 3 of NE 1002 ("NE=2").
struct WalkCase {
    const char* name;
    std::list<int32_t> ids;
    std::map<std::string, host::DevReply> replies;  // by FDN; any other NE answers that none is missing
    std::function<void()> arrange;
    int expected;
    FailMap_t filed;
    std::vector<int32_t> cleared;
};

class CheckWalkTest : public CheckTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(CheckWalkTest, DeviceAnswersThroughCheckAlarmLog) {
    const WalkCase& c = GetParam();
    AddAlarm(1, "1001");
    AddAlarm(2, "1001");
    // Present in every case but checked just where the ids name it; with {1, 2} the walk has a
    // single NE.
    AddAlarm(3, "1002");
    // Scripted before arrange runs, so that an arrangement can still replace shared instances or
    // unload the plug-ins.
    for (const auto& reply : c.replies) Plugin(PM_DEV_PLUGIN).Script(reply.first, reply.second);
    c.arrange();
    FailMap_t failMap;
    EXPECT_EQ(Task().checkAlarmLog(m_client, c.ids, failMap), c.expected);
    EXPECT_EQ(failMap, c.filed);
    EXPECT_EQ(ClearedIds(), c.cleared);
    // A plug-in taken for the walk has to be released on the failing paths as well.
    EXPECT_EQ(Plugins().BusyCount(), 0);
}

// The result depends on the number of NEs. With one, device answer 2 comes back as FM_NE_ERR_2,
// while answer 9, which counts as FM_FAIL, is dropped and gives FM_OK. With two, failures stay
// filed: both failing give FM_FAIL, one failing gives FM_HOK. In the last case NE=1 answers {3, 1,
// 99, 1}: 3 belongs to NE=2, 99 was not asked about and the second 1 is a repeat, so 1 alone is
// cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckWalkTest,
    ::testing::Values(
        WalkCase{"OneNeWithADeviceCode",
                 {1, 2},
                 {{"NE=1", host::DevReply::WithIds(2, {})}},
                 [] {},
                 FM_NE_ERR_2,
                 {{FM_NE_ERR_2, {1, 2}}},
                 {}},
        WalkCase{
            "OneNeWithAnotherFailure", {1, 2}, {{"NE=1", host::DevReply::WithIds(9, {})}}, [] {}, FM_OK, {}, {}},
        WalkCase{"TwoFailingNesKeepEveryCode",
                 {1, 2, 3},
                 {{"NE=1", host::DevReply::WithIds(2, {})}, {"NE=2", host::DevReply::WithIds(9, {})}},
                 [] {},
                 FM_FAIL,
                 {{FM_FAIL, {3}}, {FM_NE_ERR_2, {1, 2}}},
                 {}},
        WalkCase{"TwoNesOneFailing",
                 {1, 2, 3},
                 {{"NE=1", host::DevReply::WithIds(9, {})}},
                 [] {},
                 FM_HOK,
                 {{FM_FAIL, {1, 2}}},
                 {}},
        WalkCase{"AFailedNeWithoutZoneRecordHasAllItsAlarmsCleared",
                 {1, 2},
                 {{"NE=1", host::DevReply::WithIds(2, {2})}},
                 [] { EAMUtil2DB::Install(std::make_unique<EAMUtil2DB>()); },
                 FM_OK,
                 {},
                 {1, 2}},
        WalkCase{"AFailedNeOfUnknownFdnIsFiledNotCleared",
                 {1, 2},
                 {{"", host::DevReply::WithIds(2, {})}},
                 [] {
                     // With the FDN mappings gone as well as the zone records, the failure is
                     // filed. In the case above, where the zone records alone are gone, the same
                     // failure gets the alarms cleared.
                     ProductCustomizeModuleManager::Install(
                         std::make_unique<ProductCustomizeModuleManager>());
                     EAMUtil2DB::Install(std::make_unique<EAMUtil2DB>());
                 },
                 FM_NE_ERR_2,
                 {{FM_NE_ERR_2, {1, 2}}},
                 {}},
        WalkCase{"NoPluginAtAll",
                 {1, 2},
                 {},
                 [] {
                     // The product and the platform plug-in both go, so there is no device to ask.
                     // That is no failure: FM_OK, with nothing filed or cleared.
                     CheckTest::AllPlugins().Unload(PM_DEV_PLUGIN);
                     CheckTest::AllPlugins().Unload(FM_DEV_PLUGIN);
                 },
                 FM_OK,
                 {},
                 {}},
        WalkCase{"AShieldedAlarmTheDeviceStillHoldsIsCleared",
                 {1, 2},
                 {},
                 [] {
                     // The device reports nothing missing here; the shield rule alone selects
                     // alarm 2.
                     FMAlmShieldApiImpl::instance()->SetShieldRule(
                         [](const AlmRecord_t& alarm) { return alarm.logId == 2; });
                 },
                 FM_OK,
                 {},
                 {2}},
        WalkCase{"MissingIdsOfAnotherNeOrRepeatedAreIgnored",
                 {1, 2, 3},
                 {{"NE=1", host::DevReply::WithIds(0, {3, 1, 99, 1})}},
                 [] { CheckTest::Alarm(99, "1003"); },
                 FM_OK,
                 {},
                 {1}}),
    CaseName<WalkCase>);

TEST_F(CheckTest, TheWalkTracesAndCountsPerNe) {
    AddAlarm(1, "1001");
    AddAlarm(2, "1001");
    AddAlarm(3, "1002");
    AddAlarm(4, "1002");
    // NE=1 fails with 4 after naming 1 twice and 3, which sits on NE=2. So 1 is taken once, the
    // repeat and 3 are ignored, and 2 is left to be filed under FM_NE_ERR_4.
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(4, {1, 1, 3}));
    Plugin(PM_DEV_PLUGIN).Script("NE=2", host::DevReply::WithIds(0, {4}));
    ITOpInfo opInfo;
    opInfo.token = m_client.token;
    AlmList alarms;
    for (int32_t id : {1, 2, 3, 4}) alarms.push_back(Store().FindAlarm(id));
    std::list<int32_t> toClear{77};  // appended to
    // Starting at -1 shows that both counters are set and not added to, unlike toClear and
    // failMap, whose first entries have to survive.
    long checked = -1;
    long neCount = -1;
    FailMap_t failMap{{FM_NO_MO_RIGHT, {50}}};
    Task().checkAlarmToDevice(opInfo, alarms, toClear, checked, failMap, neCount);
    // Four alarms less the filed alarm 2 give 3; the missing ones, 1 and 4, still count as
    // checked.
    EXPECT_EQ(checked, 3) << "only the alarm filed under the failed NE's code leaves the count";
    EXPECT_EQ(neCount, 2);
    EXPECT_EQ(toClear, (std::list<int32_t>{77, 1, 4}));
    EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {50}}, {FM_NE_ERR_4, {2}}}));
    EXPECT_TRUE(Traced(4, "CAlmOperateTask::checkAlarmToDevice  fdn:NE=1, ignored id:1"));
    EXPECT_TRUE(Traced(4, "CAlmOperateTask::checkAlarmToDevice  fdn:NE=1, ignored id:3"));
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::checkAlarmToDevice  fdn:NE=1 ret:33728"));
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::checkAlarmToDevice , input neAlarmSeq size is: 2"));
    // NE=2 answered with success, so its zone is not looked up.
    EXPECT_EQ(Journal("EAMUtil2DB::GetZoneInfoByNe"),
              std::vector<std::string>{"EAMUtil2DB::GetZoneInfoByNe NE=1"})
        << "the zone of a failed NE is looked up by its FDN";
    EXPECT_TRUE(ClearedIds().empty()) << "the walk clears nothing itself";
}

// ---- The list entry point with one NE ----

TEST_F(CheckTest, CheckAlarmListWithOneNeKeepsTheIdsNotFound) {
    // The rounds build on each other: the alarms stay in the store, and a new Script call replaces
    // the answer for NE=1.
    AddAlarm(1);
    AddAlarm(2);
    // Every id found missing is gone by the time it is cleared.
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(0, {1, 2}));
    m_store->goneOnClear = true;
    FailMap_t failMap;
    // Both alarms were current at the fetch, so the failure arises in the clear and its code
    // becomes the result. Ids already unknown at the fetch give FM_FAIL instead, with the same
    // entries filed.
    EXPECT_EQ(Task().checkAlarmList(m_client, {1, 2}, failMap), FM_REC_NOT_FOUND);
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {1, 2}}}));

    // Some ids are not found: a partial result.
    m_store->goneOnClear = false;
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(0, {}));
    failMap.clear();
    // The device still holds 1 and 2, and 9 is unknown.
    EXPECT_EQ(Task().checkAlarmList(m_client, {1, 2, 9}, failMap), FM_HOK);
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {9}}}));

    // A device code and an already cleared alarm: only the code stays.
    AddAlarm(3)->cleared = 1;
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(3, {}));
    failMap.clear();
    // Alarm 3 makes this a partial result although its FM_ALM_CLEARED entry is dropped. Without 3
    // among the ids, the last call gives the device code itself.
    EXPECT_EQ(Task().checkAlarmList(m_client, {1, 2, 3}, failMap), FM_HOK);
    EXPECT_EQ(failMap, (FailMap_t{{FM_NE_ERR_3, {1, 2}}}));
    failMap.clear();
    EXPECT_EQ(Task().checkAlarmList(m_client, {1, 2}, failMap), FM_NE_ERR_3);
}

TEST_F(CheckTest, AllClearedInputGivesOkWithAnEmptyMapFromBothEntryPoints) {
    // For this input CheckActiveAlmLog gives FM_FAIL and CheckActiveAlmList FM_OK, both with
    // FM_ALM_CLEARED entries. The entry points level that out.
    AddAlarm(1)->cleared = 1;
    AddAlarm(2)->cleared = 1;
    for (bool list : {false, true}) {
        FailMap_t failMap;
        EXPECT_EQ(list ? Task().checkAlarmList(m_client, {1, 2}, failMap)
                       : Task().checkAlarmLog(m_client, {1, 2}, failMap),
                  FM_OK);
        EXPECT_TRUE(failMap.empty());
    }
    // Covers both passes, as the recorded calls are not reset between them.
    EXPECT_TRUE(Plugin(PM_DEV_PLUGIN).Calls().empty());
}

TEST_F(CheckTest, AFailedFetchPassesThroughCheckAlarmList) {
    // One alarm is current, so the first failure comes from the ids asked for and not from an
    // empty store.
    AddAlarm(1);
    FailMap_t failMap;
    EXPECT_EQ(Task().checkAlarmList(m_client, {8, 9}, failMap), FM_FAIL) << "none of the ids is current";
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {8, 9}}}));
    // checkAlarmLog keeps nothing but device codes when no more than one NE was checked.
    failMap.clear();
    EXPECT_EQ(Task().checkAlarmLog(m_client, {8, 9}, failMap), FM_OK);
    EXPECT_TRUE(failMap.empty());
    // From here the fetch itself fails for an id that does exist; checkAlarmList hands the store's
    // code on and files nothing.
    m_store->fetchAnswer = FM_DB_CONNECT_FAIL;
    failMap.clear();
    EXPECT_EQ(Task().checkAlarmList(m_client, {1}, failMap), FM_DB_CONNECT_FAIL);
    EXPECT_TRUE(failMap.empty());
    EXPECT_TRUE(Plugin(PM_DEV_PLUGIN).Calls().empty());
}

// ---- The caller's map and exceptions ----

TEST_F(CheckTest, TheCallersEntriesSurviveASingleNeCheck) {
    AddAlarm(1);
    AddAlarm(2);
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(1, {}));
    for (bool list : {false, true}) {
        // Built anew in each pass so that both entry points start from the same entries.
        // FM_NE_ERR_1 already holds 52, and the new ids go behind it: {52, 1, 2}. The caller's own
        // entries must not influence the result.
        FailMap_t failMap{{FM_NO_MO_RIGHT, {50, 51}}, {FM_NE_ERR_1, {52}}};
        EXPECT_EQ(list ? Task().checkAlarmList(m_client, {1, 2}, failMap)
                       : Task().checkAlarmLog(m_client, {1, 2}, failMap),
                  FM_NE_ERR_1);
        EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {50, 51}}, {FM_NE_ERR_1, {52, 1, 2}}}));
    }
    // A failure the single-NE rule drops leaves the caller's entries as they were.
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(9, {}));
    FailMap_t failMap{{FM_NO_MO_RIGHT, {50, 51}}};
    EXPECT_EQ(Task().checkAlarmLog(m_client, {1, 2}, failMap), FM_OK);
    EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {50, 51}}}));
}

TEST_F(CheckTest, ExceptionsGiveFmExceptionFromEveryEntryPoint) {
    struct Fault {
        const char* name;
        // A factory, because Install takes ownership and each store is to be made when its round
        // starts.
        std::function<std::unique_ptr<CurAlmMgr>()> store;
        bool deviceThrows;
    };
    const std::vector<Fault> faults = {
        {"fetch",
         [] {
             auto store = std::make_unique<CheckStore>();
             store->throwOnFetch = true;
             return store;
         },
         false},
        {"clear", [] { return std::make_unique<ThrowingStore>(); }, false},
        {"plug-in", [] { return std::make_unique<CheckStore>(); }, true},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        CurAlmMgr::Install(fault.store());
        // The store it pointed to has just been replaced, so the pointer is not kept.
        m_store = nullptr;
        AddAlarm(1);
        // A working device reports alarm 1 missing. If it did not, the check would have nothing to
        // clear and the throwing clear would not be reached.
        Plugin(PM_DEV_PLUGIN)
            .ScriptAll(fault.deviceThrows ? host::DevReply::Throws() : host::DevReply::WithIds(0, {1}));
        FailMap_t failMap{{FM_NO_MO_RIGHT, {50}}};
        long neCount = 1;
        EXPECT_EQ(Task().checkAlarmLog(m_client, {1}, failMap), FM_EXCEPTION);
        EXPECT_EQ(Task().checkAlarmList(m_client, {1}, failMap), FM_EXCEPTION);
        EXPECT_EQ(Task().CheckActiveAlmLog(m_client, {1}, failMap, neCount), FM_EXCEPTION);
        EXPECT_EQ(Task().CheckActiveAlmList(m_client, {1}, failMap, neCount), FM_EXCEPTION);
        // One map passes through all four calls, so this shows that none of them left an entry
        // behind or removed the caller's.
        EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {50}}}));
        EXPECT_EQ(Plugins().BusyCount(), 0);
        EXPECT_TRUE(ClearedIds().empty());
    }
    // Three faults, with the variant run twice in each round, once through its entry point and
    // once directly, give 6.
    EXPECT_EQ(TraceCount(5, "CAlmOperateTask::CheckActiveAlmLog , throw some exception"), 6u);
    EXPECT_EQ(TraceCount(5, "CAlmOperateTask::CheckActiveAlmList , throw some exception"), 6u);

    // The walk on its own catches too; what it appended stays.
    Plugin(PM_DEV_PLUGIN).ScriptAll(host::DevReply::Throws());
    // NE=1 gets a regular answer while NE=2 keeps throwing, so the walk has appended 1 before the
    // exception comes.
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(0, {1}));
    std::list<int32_t> toClear;
    long checked = 0;
    long neCount = 0;
    FailMap_t failMap;
    Task().checkAlarmToDevice(ITOpInfo(), AlmList{Record(1, "1001"), Record(2, "1002")}, toClear, checked,
                              failMap, neCount);
    EXPECT_EQ(toClear, std::list<int32_t>{1});
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::checkAlarmToDevice, throw some exception!"));
}

TEST_F(CheckTest, EmptyHandlesFromTheStoreAreSkipped) {
    AddAlarm(1);
    AddAlarm(2);
    // From here on both the fetch and the clear hand out an empty handle ahead of the real alarms.
    m_store->emptyHandles = true;
    Plugin(PM_DEV_PLUGIN).Script("NE=1", host::DevReply::WithIds(0, {2}));
    for (bool list : {false, true}) {
        SCOPED_TRACE(list ? "list variant" : "log variant");
        // The first pass cleared alarm 2; it has to be current again for the second pass to send
        // it to the device.
        Store().FindAlarm(2)->cleared = 0;
        FailMap_t failMap;
        long neCount = 1;
        EXPECT_EQ(list ? Task().CheckActiveAlmList(m_client, {1, 2}, failMap, neCount)
                       : Task().CheckActiveAlmLog(m_client, {1, 2}, failMap, neCount),
                  FM_OK);
        EXPECT_TRUE(failMap.empty());
        EXPECT_EQ(ClearedIds(), std::vector<int32_t>{2});
    }
    EXPECT_TRUE(Traced(4, "CAlmOperateTask::CheckActiveAlmLog, skipped an empty alarm handle"));
    EXPECT_TRUE(Traced(4, "CAlmOperateTask::CheckActiveAlmList, skipped an empty alarm handle"));
    // The walk on its own skips them too.
    std::list<int32_t> toClear;
    long checked = 0;
    long neCount = 0;
    FailMap_t failMap;
    Task().checkAlarmToDevice(ITOpInfo(), AlmList{AlmPtr(), Record(1, "1001")}, toClear, checked, failMap,
                              neCount);
    // The empty handle forms no NE of its own, so the one real record leaves a count of 1.
    EXPECT_EQ(neCount, 1);
    EXPECT_TRUE(failMap.empty());
}

TEST_F(CheckTest, CheckCurrentAlmLogDoesNothing) {
    AddAlarm(1);
    // Taken after SetUp and AddAlarm, so that whatever they journalled is left out of the
    // comparison.
    const size_t journalled = host::CallJournal::instance()->Calls().size();
    FailMap_t failMap{{FM_NO_MO_RIGHT, {50}}};
    EXPECT_EQ(Task().CheckCurrentAlmLog(m_client, {1, 2}, failMap), FM_OK);
    // Id 2 is not in the store and still is not filed, which shows that the ids are not looked up.
    EXPECT_EQ(failMap, (FailMap_t{{FM_NO_MO_RIGHT, {50}}}));
    EXPECT_EQ(host::CallJournal::instance()->Calls().size(), journalled);
    EXPECT_EQ(m_store->Fetches(), 0);
    EXPECT_TRUE(m_store->Clears().empty());
    EXPECT_TRUE(Plugin(PM_DEV_PLUGIN).Calls().empty());
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
