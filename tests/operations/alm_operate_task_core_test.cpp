/*
 * Exercises CAlmOperateTask by arranging the singletons it works with, making one call and reading
 * back what reached them. A test scripts plug-ins, fills tables or installs a failing collaborator
 * first, because the task reaches these objects through shared instances during the call. Results
 * are then judged by return code, by the journal of calls, by the traces and by the plug-in trail.
 * CAlmOperateTaskPeer opens the steps that the tests call directly, such as grouping alarms by NE
 * and asking plug-ins to check or clear. Three parameterised suites hold the decision tables: id
 * map changes, plug-in choice for a check and plug-in choice for a clear.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "em_client/event_channel.h"
#include "fm_client/alm_info_notify.h"
#include "fm_client/product_customize.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/fm_id_map_mgr.h"
#include "fm_common/ne_type.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_evtsend/alm_efd_impl.h"
#include "fm_moresource/fdn_splitter.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "support/alarm_builders.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// Gives the plain tests a suite of their own, since googletest wants one fixture class per suite
// and the parameterised suites below derive from OperateTaskTest separately.
class OperateTaskCoreTest : public OperateTaskTest {};

TEST_F(OperateTaskCoreTest, ConcurrentInstanceCallsCreateOneObject) {
    constexpr int kThreads = 8;
    // Holds the threads back until all eight exist, so that their calls of Instance overlap.
    // Without it the first thread could be done before the last one is created.
    Latch start(1);
    // Sized before the threads start: a thread writes only its own element and the vector never
    // reallocates, so no lock is needed.
    std::vector<CAlmOperateTask*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop changes i while the threads run; the
        // rest is captured by reference and outlives the join.
        threads.emplace_back([&, i] {
            start.Wait();
            seen[i] = CAlmOperateTask::Instance();
        });
    }
    start.CountDown();
    // Joining comes before the reads of seen, which makes the writes of the threads visible here.
    for (std::thread& thread : threads) thread.join();
    // Fatal on failure, since seen[0] is dereferenced further down.
    ASSERT_NE(seen[0], nullptr);
    for (CAlmOperateTask* task : seen) EXPECT_EQ(task, seen[0]);
    EXPECT_EQ(CAlmOperateTaskPeer::Supplier(*seen[0]), nullptr) << "Instance alone connects no supplier";
}

TEST_F(OperateTaskCoreTest, InitConnectsTheSupplierAndASecondInitReplacesIt) {
    ASSERT_EQ(Task().Init(), FM_OK);
    // Valid only until the next Init, which deletes this supplier when it connects the new one.
    const Norvem::EventSupplierProxy* first = CAlmOperateTaskPeer::Supplier(Task());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->clientType(), 0);
    EXPECT_TRUE(first->flag());
    EXPECT_EQ(first->connectionMode(), 1);
    // The first supplier is deleted (the leak checker of the sanitizer build would see it otherwise).
    ASSERT_EQ(Task().Init(), FM_OK);
    // Asks only that a supplier is connected. The pointer kept in first dangles by now, so it is
    // neither read nor compared.
    EXPECT_NE(CAlmOperateTaskPeer::Supplier(Task()), nullptr);
}

TEST_F(OperateTaskCoreTest, InitFailsWhenTheEventServiceRefusesAndKeepsTheSupplierItHas) {
    EXPECT_EQ(Task().Init(), FM_OK);
    const Norvem::EventSupplierProxy* connected = CAlmOperateTaskPeer::Supplier(Task());
    // Installed after the first Init has connected, so that the second one has a supplier to lose.
    Norvem::host::EventChannel::Install(std::make_unique<RefusingChannel>());
    EXPECT_EQ(Task().Init(), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::Init() new EventSupplierProxy error."));
    // The same address shows that the refused Init neither deleted nor replaced the working
    // supplier. A caller may therefore retry Init without being cut off in between.
    EXPECT_EQ(CAlmOperateTaskPeer::Supplier(Task()), connected);
}

// updateIdMap: what reaches the database, the reload and the event service.
struct IdMapCase {
    const char* name;
    // Only 0 gets past the type check in these cases; 1 is turned away before the database is
    // touched.
    int type;
    // As the cases below show, 0 adds rows, 1 deletes them and 2 updates them, while 3 is out of
    // range.
    int opType;
    // Replaces the map manager by one whose reload returns FM_DB_CONNECT_FAIL, after the table
    // itself has been changed.
    bool failReload;
    int expected;
    std::vector<std::string> dbCalls;
    // Whether the journal holds a reload by FmIDMapMgr itself. It is false for the failing reload
    // too, because the override that is called there writes no journal entry.
    bool reloaded;
    const char* trace;  // level and text expected, or nullptr
    // Read only when trace is set, so the cases without a trace pass 0.
    int traceLevel;
};

// A separate class because the table needs WithParamInterface, which the plain tests do without.
class UpdateIdMapTest : public OperateTaskTest, public ::testing::WithParamInterface<IdMapCase> {};

// Follows one change through its stages: argument checks, table, map in memory, event. A stage
// that fails ends the walk, so the later stages must show no effect.
TEST_P(UpdateIdMapTest, ChangesTheTableReloadsAndAnnounces) {
    const IdMapCase& c = GetParam();
    const char* table = "tbl_id_map_specialAlarmStatus";
    // Row 1 is in the table beforehand. The same argument, id 1 with "hidden", thus collides on an
    // add but has a row to work on for a delete or an update.
    Norvfmdb::host::CFMIdMapTables::instance()->addRows(table, {{1, "masked"}});
    struct FailingReload : FmIDMapMgr {
        int32_t updateIdMapMem(const std::string&) override { return FM_DB_CONNECT_FAIL; }
    };
    // Has to be in place before the call, since the task looks the manager up while it runs.
    if (c.failReload) FmIDMapMgr::Install(std::make_unique<FailingReload>());

    EXPECT_EQ(Task().updateIdMap(c.type, c.opType, {{1, "hidden"}}), c.expected);

    // Compares the whole list of database calls, so an extra or repeated call fails the test as
    // well as a lacking one.
    EXPECT_EQ(Journal("CFMDBUtil::"), c.dbCalls);
    EXPECT_EQ(Journal("FmIDMapMgr::updateIdMapMem").size(), c.reloaded ? 1u : 0u);
    if (c.trace) {
        EXPECT_TRUE(Traced(c.traceLevel, c.trace)) << c.trace;
    }
    const std::vector<SentEvent> events = CCommonEventSender::instance()->SentEvents();
    // A change that did not go through to the end must not be announced. The checks after this
    // block read the event and apply to success only.
    if (c.expected != FM_OK) {
        EXPECT_TRUE(events.empty());
        return;
    }
    // Fatal on failure, as events[0] is read below.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].caller, "FaultManagerAPIImpl::updateIdMap");
    EXPECT_EQ(events[0].event.getEventType(), "fmOtherNotify");
    EXPECT_EQ(events[0].event.getSourceClass(), "tAZO_EVENT");
    const CAlmInfoNotify notify(events[0].event);
    EXPECT_EQ(notify.getOperationID(), 62);
    EXPECT_EQ(notify.getErrorCode(), -1);
    EXPECT_EQ(notify.getSessionID(), -1);
    // The event names the map without the table prefix: tbl_id_map_specialAlarmStatus is announced
    // as specialAlarmStatus.
    EXPECT_EQ(notify.getAddition(), "specialAlarmStatus");
    // Memory is compared with the table and not with a literal, so one check serves both the
    // delete and the update.
    EXPECT_EQ(FmIDMapMgr::Instance()->IdMap("specialAlarmStatus"),
              Norvfmdb::host::CFMIdMapTables::instance()->rows(table));
}

// Journal entries as the database helper leaves them: the function, a blank and the table name.
// The table name shows that updateIdMap builds it from the map name.
const char* const kAdd = "CFMDBUtil::addRecordIntoIdMap tbl_id_map_specialAlarmStatus";
const char* const kDelete = "CFMDBUtil::deleteRecordOfIdMap tbl_id_map_specialAlarmStatus";
const char* const kUpdate = "CFMDBUtil::updateRecordOfIdMap tbl_id_map_specialAlarmStatus";

// The cases stop at successive stages. Type 1 and opType 3 end before the database. The add of id
// 1 reaches it, is traced with 33002 and gives the caller FM_FAIL. The failed reload comes after
// the update, so kUpdate is expected although the result is FM_DB_CONNECT_FAIL, traced as 33038:
// an error here does not mean that the table is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateIdMapTest,
    ::testing::Values(IdMapCase{"TypeOtherThanZero",
                                1,
                                2,
                                false,
                                FM_FAIL,
                                {},
                                false,
                                "CAlmOperateTask::updateIdMap type  invalid !",
                                5},
                      IdMapCase{"OpTypeOutOfRange",
                                0,
                                3,
                                false,
                                FM_FAIL,
                                {},
                                false,
                                "CAlmOperateTask::updateIdMap opType invalic !",
                                3},
                      IdMapCase{"AddOfAnIdHeldFailsInTheDatabase",
                                0,
                                0,
                                false,
                                FM_FAIL,
                                {kAdd},
                                false,
                                "CAlmOperateTask::updateIdMap ret = 33002",
                                3},
                      IdMapCase{"Delete", 0, 1, false, FM_OK, {kDelete}, true, nullptr, 0},
                      IdMapCase{"Update",
                                0,
                                2,
                                false,
                                FM_OK,
                                {kUpdate},
                                true,
                                "FaultManagerAPIImpl::updateIdMap send id_map_update event ",
                                3},
                      IdMapCase{"ReloadFailsAfterTheTableChanged",
                                0,
                                2,
                                true,
                                FM_DB_CONNECT_FAIL,
                                {kUpdate},
                                false,
                                "CAlmOperateTask::updateIdMap, updateIdMapMem ret = 33038",
                                5}),
    CaseName<IdMapCase>);

// The table and the map in memory hold the change: a lost announcement does not make it a failure.
TEST_F(OperateTaskCoreTest, UpdateIdMapWhoseEventFailsReportsTheChangeItMade) {
    struct Case {
        const char* name;
        bool throws;
    };
    // Fails in the two ways a sender can, by return code or by exception. Both have to end in
    // FM_OK with the same trace, so updateIdMap must catch as well as test the result.
    struct FailingSender : CCommonEventSender {
        explicit FailingSender(bool throws) : m_throws(throws) {}
        int32_t sendEMEvent(Norvem::EventBase&, const std::string&) override {
            if (m_throws) throw std::runtime_error("event service gone");
            return FM_FAIL;
        }
        bool m_throws;
    };
    for (const Case& c : {Case{"refused", false}, Case{"threw", true}}) {
        // Drops the traces of the round before; otherwise the text written in the first round
        // would satisfy the check in the second.
        TraceClient::ClearSink();
        CCommonEventSender::Install(std::make_unique<FailingSender>(c.throws));
        EXPECT_EQ(Task().updateIdMap(0, 0, {{8, "shown"}}), FM_OK) << c.name;
        EXPECT_EQ(FmIDMapMgr::Instance()->IdMap("specialAlarmStatus").count(8), 1u) << c.name;
        EXPECT_TRUE(Traced(4, "CAlmOperateTask::updateIdMap, the id map changed but its event failed"))
            << c.name;
        // Takes row 8 out of the table again. An add of an id already held fails in the database,
        // so the second round would otherwise return FM_FAIL before any event is sent.
        Norvfmdb::host::CFMIdMapTables::instance()->deleteRows("tbl_id_map_specialAlarmStatus",
                                                               {{8, "shown"}});
    }
}

// The table starts without id 7, so the add succeeds, and the reload brings exactly this row into
// memory.
TEST_F(OperateTaskCoreTest, UpdateIdMapAddsNewRows) {
    EXPECT_EQ(Task().updateIdMap(0, 0, {{7, "shown"}}), FM_OK);
    EXPECT_EQ(FmIDMapMgr::Instance()->IdMap("specialAlarmStatus"),
              (std::map<int, std::string>{{7, "shown"}}));
}

TEST_F(OperateTaskCoreTest, ClassifyAlarmGroupsByNeInOrderOfFirstAppearanceSharingHandles) {
    struct Case {
        std::vector<std::string> nes;  // the NE of each alarm, csn 1, 2, ...
        // Expected groups in order, each an NE with the csns of its alarms.
        std::vector<std::pair<std::string, std::vector<int32_t>>> groups;
    };
    // For B, A, C, A, B the csns run from 1 to 5. B comes first with 1 and 5, then A with 2 and 4,
    // then C with 3, so the order is that of arrival and not alphabetical. Names are compared
    // exactly: "A", "a" and "A " form three groups.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"A"}, {{"A", {1}}}},
        {{"A", "B", "A"}, {{"A", {1, 3}}, {"B", {2}}}},
        {{"B", "A", "C", "A", "B"}, {{"B", {1, 5}}, {"A", {2, 4}}, {"C", {3}}}},
        {{"A", "a", "A "}, {{"A", {1}}, {"a", {2}}, {"A ", {3}}}},
    };
    for (const Case& c : cases) {
        AlmList alarms = MakeAlarms(static_cast<int32_t>(c.nes.size()));
        // Walks the names in step with the alarms. MakeAlarms was asked for as many alarms as
        // there are names, so the iterator does not run past the end.
        auto ne = c.nes.begin();
        for (AlmPtr& alarm : alarms) alarm->nefdn = *ne++;
        std::list<NEAlarmClassify> groups;
        CAlmOperateTaskPeer::ClassifyAlarm(Task(), alarms, groups);
        std::vector<std::pair<std::string, std::vector<int32_t>>> got;
        for (const NEAlarmClassify& group : groups) got.emplace_back(group.neOid, Csns(group.alarms));
        EXPECT_EQ(got, c.groups);
        // Two owners are the handle in alarms and the one in the group; the loop variable is a
        // reference and adds none. A group holding a copied record would show a count of 1.
        for (const NEAlarmClassify& group : groups)
            for (const AlmPtr& alarm : group.alarms) EXPECT_EQ(alarm.useCount(), 2) << "shared, not copied";
    }
}

// The plug-in choice of a check: which plug-ins are asked, in order, and what comes back.
struct CheckCase {
    const char* name;
    // The FDN that NE oid 1001 is mapped to. The choice of the product plug-in is made on this
    // name.
    std::string fdn;
    bool trapProbe;
    char splitter;
    // When false, both product plug-ins are unloaded, which leaves only the platform one.
    bool productLoaded;
    // Answer 5 means that the plug-in does not handle the NE and makes the walk go on to the
    // platform plug-in. Another answer, such as 3, is final.
    int productAnswer;
    bool fmLoaded;
    int fmAnswer;
    // Entries in order of time: a plug-in that was asked shows its check and then its return to
    // idle, before the next one is asked.
    std::vector<std::string> trail;
    // The answer of the last plug-in asked, or FM_FAIL when the walk ends for want of the platform
    // plug-in.
    long expected;
};

class PluginChoiceCheckTest : public OperateTaskTest, public ::testing::WithParamInterface<CheckCase> {};

// Sets up the mapping, the trap probe mark and the splitter, since these three decide between PM
// and K7310, then runs one check for a single alarm of NE 1001.
TEST_P(PluginChoiceCheckTest, ProductPluginThenPlatformFallback) {
    const CheckCase& c = GetParam();
    ProductCustomizeModuleManager::instance()->SetMapping("1001", c.fdn);
    CNEType::Instance()->SetFromTrapProbe(c.fdn, c.trapProbe);
    CFDNSplitter::instance()->setSplitter(c.splitter);
    // Both product plug-ins get the same script, so the answer cannot tell them apart and only the
    // trail shows which one was chosen.
    for (const char* product : {PM_DEV_PLUGIN, K7310_DEV_PLUGIN}) {
        if (!c.productLoaded)
            Plugins().Unload(product);
        else
            Plugin(product).ScriptAll(host::DevReply::WithIds(c.productAnswer, {11}));
    }
    if (!c.fmLoaded)
        Plugins().Unload(FM_DEV_PLUGIN);
    else
        Plugin(FM_DEV_PLUGIN).ScriptAll(host::DevReply::WithIds(c.fmAnswer, {12}));

    const ClientOPInfo_t client = MakeClient("alice");
    ITOpInfo opInfo;
    // The token is the only link to the user; the plug-in calls below must show "alice" as the
    // name resolved from it.
    opInfo.token = client.token;
    NEAlarmClassify group{"1001", AlmList{Record(5, "1001")}};
    std::list<int32_t> missing;
    std::string fdn;
    EXPECT_EQ(CAlmOperateTaskPeer::OperateNEAlms(Task(), opInfo, group, missing, fdn), c.expected);

    EXPECT_EQ(fdn, c.fdn);
    EXPECT_EQ(PluginTrail(), c.trail);
    // A plug-in left busy would not show in the result, so the count is checked separately, for
    // the fallback cases too.
    EXPECT_EQ(Plugins().BusyCount(), 0);
    for (const char* name : {PM_DEV_PLUGIN, K7310_DEV_PLUGIN, FM_DEV_PLUGIN}) {
        host::CScriptedDevExtension* plugin = Plugins().Plugin(name);
        // An unloaded plug-in yields a null pointer and has no calls to look at.
        if (!plugin) continue;
        for (const host::DevCall& call : plugin->Calls()) {
            EXPECT_EQ(call.ne, c.fdn) << "a check names the NE by FDN";
            EXPECT_EQ(call.user, "alice") << "the client's token reaches the plug-in";
            EXPECT_EQ(call.logIds, std::vector<int32_t>{5});
        }
    }
}

// An FDN belongs to the OS when it is "OS=1" alone or "OS=1" followed by the current splitter.
// "OS=1/NE=5" therefore goes to K7310 with '/' but to PM with ',', and "OS=10,NE=5" goes to PM
// because a 0 follows instead of the splitter. A trap probe NE goes to K7310 whatever its name.
// Answer 5 moves on to FM, whose own 5 is then returned; answer 3 is returned without asking FM.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluginChoiceCheckTest,
    ::testing::Values(
        CheckCase{"PlainNeGoesToPm", "NE=1", false, ',', true, 0, true, 0, {"pm check NE=1", "pm idle"}, 0},
        CheckCase{"OsNeItselfGoesToK7310",
                  "OS=1",
                  false,
                  ',',
                  true,
                  0,
                  true,
                  0,
                  {"k7310 check OS=1", "k7310 idle"},
                  0},
        CheckCase{"OsFdnGoesToK7310",
                  "OS=1,NE=5",
                  false,
                  ',',
                  true,
                  0,
                  true,
                  0,
                  {"k7310 check OS=1,NE=5", "k7310 idle"},
                  0},
        CheckCase{"OsFdnWithTheHostsSplitter",
                  "OS=1/NE=5",
                  false,
                  '/',
                  true,
                  0,
                  true,
                  0,
                  {"k7310 check OS=1/NE=5", "k7310 idle"},
                  0},
        CheckCase{"OsWithoutTheSplitterIsNoOsNe",
                  "OS=1/NE=5",
                  false,
                  ',',
                  true,
                  0,
                  true,
                  0,
                  {"pm check OS=1/NE=5", "pm idle"},
                  0},
        CheckCase{"OtherOsNumberIsNoOsNe",
                  "OS=10,NE=5",
                  false,
                  ',',
                  true,
                  0,
                  true,
                  0,
                  {"pm check OS=10,NE=5", "pm idle"},
                  0},
        CheckCase{"TrapProbeNeGoesToK7310",
                  "NE=7",
                  true,
                  ',',
                  true,
                  0,
                  true,
                  0,
                  {"k7310 check NE=7", "k7310 idle"},
                  0},
        CheckCase{"NotHandledFallsBackToFm",
                  "NE=1",
                  false,
                  ',',
                  true,
                  5,
                  true,
                  2,
                  {"pm check NE=1", "pm idle", "fm check NE=1", "fm idle"},
                  2},
        CheckCase{"FmMayAlsoNotHandle",
                  "NE=1",
                  false,
                  ',',
                  true,
                  5,
                  true,
                  5,
                  {"pm check NE=1", "pm idle", "fm check NE=1", "fm idle"},
                  5},
        CheckCase{
            "DeviceErrorIsNoFallback", "NE=1", false, ',', true, 3, true, 0, {"pm check NE=1", "pm idle"}, 3},
        CheckCase{
            "MissingProductGoesToFm", "NE=1", false, ',', false, 0, true, 0, {"fm check NE=1", "fm idle"}, 0},
        CheckCase{"NoPluginAtAll", "NE=1", false, ',', false, 0, false, 0, {}, FM_FAIL},
        CheckCase{"NotHandledAndNoFm",
                  "NE=1",
                  false,
                  ',',
                  true,
                  5,
                  false,
                  0,
                  {"pm check NE=1", "pm idle"},
                  FM_FAIL}),
    CaseName<CheckCase>);

// The fallback adds to the list of missing ids and does not clear it: 11 comes from PM, although
// PM did not handle the NE, and 12 from FM.
TEST_F(OperateTaskCoreTest, CheckFallbackGetsTheIdsTheProductPluginLeft) {
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    Plugin(PM_DEV_PLUGIN).ScriptAll(host::DevReply::WithIds(5, {11}));
    Plugin(FM_DEV_PLUGIN).ScriptAll(host::DevReply::WithIds(0, {12}));
    std::list<int32_t> missing;
    std::string fdn;
    CAlmOperateTaskPeer::OperateNEAlms(Task(), ITOpInfo(),
                                       NEAlarmClassify{"1001", AlmList{Record(5, "1001")}}, missing, fdn);
    EXPECT_EQ(missing, (std::list<int32_t>{11, 12}));
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::getDevExtension, fdn:NE=1, swdRetCode:0"));
}

// The plug-in choice of a clear: by the NE oid, without the OS tests.
struct ClearCase {
    const char* name;
    // Marked separately from the FDN, so that the cases can show which of the two names the trap
    // probe test of a clear looks at.
    bool oidFromTrapProbe;
    bool fdnFromTrapProbe;
    bool productLoaded;
    int productAnswer;
    bool fmLoaded;
    std::vector<std::string> trail;
    // Whether a plug-in took the clear, not whether the device did it: a device error, answer 2,
    // still counts as handled.
    bool handled;
};

class PluginChoiceClearTest : public OperateTaskTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(PluginChoiceClearTest, ProductPluginByOidThenPlatformFallback) {
    const ClearCase& c = GetParam();
    // With this FDN a check would go to K7310. A clear that goes to PM all the same proves that
    // the FDN is left out of the choice.
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "OS=1");
    CNEType::Instance()->SetFromTrapProbe("1001", c.oidFromTrapProbe);
    CNEType::Instance()->SetFromTrapProbe("OS=1", c.fdnFromTrapProbe);
    for (const char* product : {PM_DEV_PLUGIN, K7310_DEV_PLUGIN}) {
        if (!c.productLoaded)
            Plugins().Unload(product);
        else
            Plugin(product).ScriptAll(host::DevReply::Answer(c.productAnswer));
    }
    if (!c.fmLoaded) Plugins().Unload(FM_DEV_PLUGIN);

    // Two alarms of one NE travel in a single plug-in call, as the trail shows one clear entry for
    // the group.
    NEAlarmClassify group{"1001", AlmList{Record(5, "1001"), Record(6, "1001")}};
    std::list<int32_t> cleared;
    int answer = -1;
    EXPECT_EQ(CAlmOperateTaskPeer::ClearNEAlms(Task(), ITOpInfo(), group, cleared, answer), c.handled);
    EXPECT_EQ(PluginTrail(), c.trail);
    EXPECT_EQ(Plugins().BusyCount(), 0);
}

// In the first case the FDN is both OS and trap probe, yet PM is asked; in the second only the oid
// is marked and K7310 is asked. Answer 5 moves on to FM, while 2 ends the walk as handled. Without
// FM the result is false, whether no plug-in was asked or PM declined.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluginChoiceClearTest,
    ::testing::Values(
        ClearCase{"OsFdnIsNotTestedOnClear", false, true, true, 0, true, {"pm clear 1001", "pm idle"}, true},
        ClearCase{
            "TrapProbeOidGoesToK7310", true, false, true, 0, true, {"k7310 clear 1001", "k7310 idle"}, true},
        ClearCase{"NotHandledFallsBackToFm",
                  false,
                  false,
                  true,
                  5,
                  true,
                  {"pm clear 1001", "pm idle", "fm clear 1001", "fm idle"},
                  true},
        ClearCase{"DeviceErrorIsNoFallback", false, false, true, 2, true, {"pm clear 1001", "pm idle"}, true},
        ClearCase{"MissingProductGoesToFm", false, false, false, 0, true, {"fm clear 1001", "fm idle"}, true},
        ClearCase{"NoPlatformPluginEndsTheWalk", false, false, false, 0, false, {}, false},
        ClearCase{"NotHandledAndNoPlatformPlugin",
                  false,
                  false,
                  true,
                  5,
                  false,
                  {"pm clear 1001", "pm idle"},
                  false}),
    CaseName<ClearCase>);

// The exception reaches the caller, but the plug-in is released on the way out. Were the release a
// plain statement after the call, the throw would skip it and the plug-in would stay busy.
TEST_F(OperateTaskCoreTest, APluginThatThrowsIsStillSetIdle) {
    Plugin(PM_DEV_PLUGIN).ScriptAll(host::DevReply::Throws());
    NEAlarmClassify group{"1001", AlmList{Record(5, "1001")}};
    std::list<int32_t> ids;
    int answer = 0;
    EXPECT_ANY_THROW(CAlmOperateTaskPeer::ClearNEAlms(Task(), ITOpInfo(), group, ids, answer));
    EXPECT_EQ(PluginTrail(), (std::vector<std::string>{"pm clear 1001", "pm idle"}));
    EXPECT_EQ(Plugins().BusyCount(), 0);
}

TEST_F(OperateTaskCoreTest, LevelRedefinitionIsTheStoresResult) {
    AlmPtr alarm = AddAlarm(5);
    alarm->level = 2;
    FailMap_t failMap;
    // Kind 1 sets the level to the value given, here from 2 to 4.
    EXPECT_EQ(Task().levelRedefineCurAlm(ClientOPInfo_t(), {5}, 1, 4, failMap), FM_OK);
    EXPECT_EQ(alarm->level, 4);
    // Kind 2 shifts the level by the value given: 4 and -1 make 3.
    EXPECT_EQ(Task().levelRedefineCurAlm(ClientOPInfo_t(), {5}, 2, -1, failMap), FM_OK);
    EXPECT_EQ(alarm->level, 3);
    // Alarm 5 is found and 9 is not, so the result is FM_HOK for a partial success, and the map
    // files 9 under its error code.
    EXPECT_EQ(Task().levelRedefineCurAlm(ClientOPInfo_t(), {5, 9}, 1, 1, failMap), FM_HOK);
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {9}}}));
}

TEST_F(OperateTaskCoreTest, CorrelationCountsAreForwarded) {
    CCorrelateEngine::Instance(0)->SetObjectCount(42);
    EXPECT_EQ(Task().getCorrelateObjectCount(), 42);
    AlmList in = MakeAlarms(3);
    CCorrelateBuff::Instance(0)->AddInRecords(in);
    AlmList out = MakeAlarms(2, 10);
    CCorrelateBuff::AddOutRecords(out);
    // The three outputs start at -1, so that the 0 expected in the third is known to have been
    // written by the call.
    long inSize = -1;
    long outSize = -1;
    long third = -1;
    Task().getCorBuffNum(inSize, outSize, third);
    EXPECT_EQ(inSize, 3);
    EXPECT_EQ(outSize, 2);
    EXPECT_EQ(third, 0);
}

TEST_F(OperateTaskCoreTest, SnmpEventsAreSentAndAFailureIsOnlyTraced) {
    Norvem::EventSupplierProxy proxy(0, true, 1);
    std::list<AlarmDataEvent> events{{5, "raised"}};
    EXPECT_EQ(Task().sendSnmpAlmEvt(&proxy, events), FM_OK);
    ASSERT_EQ(CAlmEFDImpl::Instance()->SentBatches().size(), 1u);
    // The proxy is handed on by address, so the caller's object has to live until the send is
    // over.
    EXPECT_EQ(CAlmEFDImpl::Instance()->SentBatches()[0].proxy, &proxy);
    // A null proxy makes the send fail. The caller still gets FM_OK, so only the trace tells of
    // the lost events.
    EXPECT_EQ(Task().sendSnmpAlmEvt(nullptr, events), FM_OK);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::SendSnmpAlmEvt, send fail!"));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
