/*
 * Runs rules through the registry of rule plug-ins and checks the result code, the trace and what
 * reached the store. A rule carries an action name, a log type, a condition and parameters;
 * doAction finds the plug-in by name, the plug-in queries the ids that match, and a non-empty
 * result goes on to its excuteByIndex, which calls the operation. Tables of cases cover the
 * registry, the common run, the log types and the level command, and single tests cover the rest.
 * Ownership matters throughout: fini deletes the plug-ins the registry holds, while one that was
 * refused or unregistered belongs to the caller.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eamutil2db/eam_util2db.h"
#include "fm_common/fm_audit.h"
#include "fmtask/result_codes.h"
#include "operations/excute_rule_plugins.h"
#include "operations/rule_plugin_fixture.h"
#include "sm_client/user_security.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// Used both to refuse the right to the user and to look up the audit record, so the two checks
// speak of the same operation.
const char* const kConfirmKey = "Confirm_Current_Active_Alm";

// --- The registry ---

// What a case owns: the plug-ins it offered and took back.
using Owned = std::vector<std::unique_ptr<CExcuteRulePlugin>>;

// One change to a registry that holds the four built-ins, followed by the state it must leave: the
// names, the results of some actions and the operations that got through to the store.
struct RuleRegistryCase {
    const char* name;
    std::function<long(CExcuteRulePluginMgr&, Owned&)> change;
    long changeResult;
    const char* trace;  // level 5, or empty
    std::vector<std::string> names;
    std::vector<std::pair<std::string, long>> actions;  // run afterwards on alarm 1
    std::vector<std::string> operations;                // what reached the store, in order
};

class RuleRegistryTest : public RulePluginTest, public ::testing::WithParamInterface<RuleRegistryCase> {};

// The change comes first and the actions after it, so the actions show which plug-ins the registry
// really uses. The plug-ins in owned live until the test ends, which keeps a wrongly kept pointer
// from dangling while the actions run.
TEST_P(RuleRegistryTest, ChangesAndActions) {
    const RuleRegistryCase& c = GetParam();
    AddAlarm(1);
    Owned owned;
    EXPECT_EQ(c.change(Registry(), owned), c.changeResult);
    // An empty text means that the row expects no particular trace, so there is nothing to look
    // for.
    if (*c.trace) {
        EXPECT_TRUE(Traced(5, c.trace)) << c.trace;
    }
    EXPECT_EQ(Names(), c.names);
    // The parameters go to each action alike, so a row can name levelRedefine, which fails without
    // them, next to actions of another kind.
    for (const auto& action : c.actions)
        EXPECT_EQ(Run(action.first, 1, {"NewLevel", "2"}), action.second) << action.first;
    // Failed look-ups leave no entry here. In the row UnknownAction, "reboot" and "Confirm" fail
    // and "confirm" runs, so the list is just "ack".
    std::vector<std::string> operations;
    for (const StoreCall& call : Recorded().Calls()) operations.push_back(call.operation);
    EXPECT_EQ(operations, c.operations);
    // The row ClearUnregistered puts a built-in into owned, which records no runs. The cast gives
    // null for it and the check is skipped.
    for (const auto& plugin : owned)
        if (auto* scripted = dynamic_cast<ScriptedPlugin*>(plugin.get())) {
            EXPECT_TRUE(scripted->Runs().empty()) << "a plug-in the registry refused ran";
        }
}

// In sorted order, since the comparison with Names() is by position. A host plug-in called
// "notify" therefore stands between "levelRedefine" and "unConfirm".
const std::vector<std::string> kAll = {"clear", "confirm", "levelRedefine", "unConfirm"};

// Names match by exact case, and a change that fails leaves the registry as it was: after a
// refused second "clear" or an unknown "reboot", the four names are still there and their actions
// still run.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleRegistryTest,
    ::testing::Values(
        RuleRegistryCase{"UnknownAction",
                         [](CExcuteRulePluginMgr&, Owned&) { return long{FM_OK}; },
                         FM_OK,
                         "",
                         kAll,
                         {{"reboot", FM_FAIL}, {"Confirm", FM_FAIL}, {"confirm", FM_OK}},
                         {"ack"}},
        RuleRegistryCase{"SecondClearRefused",
                         [](CExcuteRulePluginMgr& r, Owned& owned) {
                             // Stored in owned before it is offered. The registry refuses the name
                             // and does not take the object, so the case has to delete it; the
                             // built-in "clear" goes on answering.
                             owned.emplace_back(new ScriptedPlugin("clear"));
                             return r.registerPlugin(owned.back().get());
                         },
                         FM_FAIL,
                         "CExcuteRulePluginMgr::registerPlugin, plugin already exist : clear",
                         kAll,
                         {{"clear", FM_OK}},
                         {"clear"}},
        RuleRegistryCase{"ClearUnregistered",
                         [](CExcuteRulePluginMgr& r, Owned& owned) {
                             // The pointer must be fetched first, since the name can no longer be
                             // found once it is unregistered. Unregistering does not delete the
                             // plug-in, so the case takes it over.
                             owned.emplace_back(CExcuteRulePluginMgrPeer::Find(r, "clear"));
                             return r.unregisterPlugin("clear");
                         },
                         FM_OK,
                         "",
                         {"confirm", "levelRedefine", "unConfirm"},
                         {{"clear", FM_FAIL}, {"levelRedefine", FM_OK}},
                         {"level"}},
        RuleRegistryCase{"UnregisterUnknown",
                         [](CExcuteRulePluginMgr& r, Owned&) { return r.unregisterPlugin("reboot"); },
                         FM_FAIL,
                         "CExcuteRulePluginMgr::unregisterPlugin fail , plugin not exist: reboot",
                         kAll,
                         {{"unConfirm", FM_OK}},
                         {"unack"}},
        RuleRegistryCase{
            "AfterFini",
            [](CExcuteRulePluginMgr& r, Owned&) { return r.fini(); },
            FM_OK,
            "",
            {},
            {{"confirm", FM_FAIL}, {"unConfirm", FM_FAIL}, {"clear", FM_FAIL}, {"levelRedefine", FM_FAIL}},
            {}},
        RuleRegistryCase{"SecondInit",
                         [](CExcuteRulePluginMgr& r, Owned&) { return r.init(); },
                         FM_OK,
                         "CExcuteRulePluginMgr::registerPlugin, plugin already exist : levelRedefine",
                         kAll,
                         {{"confirm", FM_OK}},
                         {"ack"}},
        RuleRegistryCase{"NullPlugin",
                         [](CExcuteRulePluginMgr& r, Owned&) { return r.registerPlugin(nullptr); },
                         FM_FAIL,
                         "CExcuteRulePluginMgr::registerPlugin, plugin is NULL!",
                         kAll,
                         {{"confirm", FM_OK}},
                         {"ack"}},
        RuleRegistryCase{"NullEntry",
                         [](CExcuteRulePluginMgr& r, Owned&) {
                             // Placed directly in the map, because registerPlugin turns a null
                             // pointer away. The name is then listed like the others, but its
                             // action has to fail without a call through the pointer.
                             CExcuteRulePluginMgrPeer::PutNull(r, "hollow");
                             return long{FM_OK};
                         },
                         FM_OK,
                         "",
                         {"clear", "confirm", "hollow", "levelRedefine", "unConfirm"},
                         {{"hollow", FM_FAIL}, {"confirm", FM_OK}},
                         {"ack"}},
        RuleRegistryCase{"HostPluginRegistered",
                         [](CExcuteRulePluginMgr& r, Owned&) {
                             // The registry owns it from now on: fini deletes it.
                             return r.registerPlugin(new ScriptedPlugin("notify"));
                         },
                         FM_OK,
                         "",
                         {"clear", "confirm", "levelRedefine", "notify", "unConfirm"},
                         {{"notify", FM_OK}},
                         {}}),
    CaseName<RuleRegistryCase>);

// Both failures answer FM_FAIL, so the trace is what tells a name that is missing from a name that
// is there with a null pointer.
TEST_F(RulePluginTest, TheNotFoundAndNullTracesNameTheCase) {
    stExcuteRule rule = Rule("reboot", 1);
    EXPECT_EQ(Registry().doAction(rule), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CExcuteRulePluginMgr::doAction, not found rule : reboot"));
    CExcuteRulePluginMgrPeer::PutNull(Registry(), "hollow");
    rule.actionName = "hollow";
    EXPECT_EQ(Registry().doAction(rule), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CExcuteRulePluginMgr::doAction, plugin is NULL!"));
}

TEST_F(RulePluginTest, RegistrationTracesTheNameAndSize) {
    Registry();  // created with the four built-ins
    // The size counts the new entry, so 4 with "levelRedefine" means that this plug-in is the last
    // of the four to be registered.
    EXPECT_TRUE(Traced(2, "CExcuteRulePluginMgr::registerPlugin, szTempName  levelRedefine, map size is 4"));
    CExcuteRulePlugin* clear = CExcuteRulePluginMgrPeer::Find(Registry(), "clear");
    // The test stops here if the look-up gives null, since the steps below hand this pointer over
    // and register it again.
    ASSERT_NE(clear, nullptr);
    std::unique_ptr<CExcuteRulePlugin> taken(clear);
    // Must succeed for the ownership to be right: from here on taken is the one owner, until
    // release() gives the plug-in back to the registry.
    EXPECT_EQ(Registry().unregisterPlugin("clear"), FM_OK);
    EXPECT_TRUE(Traced(2, "CExcuteRulePluginMgr::unregisterPlugin OK , plugin : clear"));
    // The caller may hand it back; the registry owns it again.
    EXPECT_EQ(Registry().registerPlugin(taken.release()), FM_OK);
    EXPECT_EQ(Names(), BuiltInNames());
}

// Compares addresses and not just names, so an init that replaced a plug-in by a new one of the
// same name would be caught. The second init still answers FM_OK although the four registrations
// are refused.
TEST_F(RulePluginTest, ASecondInitKeepsThePluginsInPlace) {
    std::vector<CExcuteRulePlugin*> before;
    for (const std::string& name : BuiltInNames())
        before.push_back(CExcuteRulePluginMgrPeer::Find(Registry(), name));
    EXPECT_EQ(Registry().init(), FM_OK);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(CExcuteRulePluginMgrPeer::Find(Registry(), BuiltInNames()[i]), before[i])
            << BuiltInNames()[i];
    for (const char* name : {"confirm", "unConfirm", "clear", "levelRedefine"})
        EXPECT_TRUE(
            Traced(5, std::string("CExcuteRulePluginMgr::registerPlugin, plugin already exist : ") + name));
}

// After fini the registry object stays usable but is empty, so "confirm" fails until init has
// filled it again.
TEST_F(RulePluginTest, AfterFiniInitRegistersTheFourAgain) {
    AddAlarm(1);
    EXPECT_EQ(Registry().fini(), FM_OK);
    EXPECT_EQ(Run("confirm", 1), FM_FAIL);
    EXPECT_EQ(Registry().init(), FM_OK);
    EXPECT_EQ(Names(), BuiltInNames());
    EXPECT_EQ(Run("confirm", 1), FM_OK);
}

TEST_F(RulePluginTest, DestroyWithoutFiniLeavesThePlugins) {
    // Lives on the stack, so a delete by the registry would be an error. That is why it is
    // unregistered before fini and why Destroy must leave it alone.
    ScriptedPlugin mine("mine");
    EXPECT_EQ(Registry().registerPlugin(&mine), FM_OK);
    EXPECT_EQ(Registry().unregisterPlugin("mine"), FM_OK);
    Registry().fini();  // the built-ins go; `mine` is the caller's
    // Held when the registry goes without fini: the registry does not delete it.
    EXPECT_EQ(Registry().registerPlugin(&mine), FM_OK);
    // The registry holds "mine" and nothing else at this point, since fini has already deleted the
    // built-ins. Without that earlier fini they would be left without an owner.
    CExcuteRulePluginMgr::Destroy();
    // Reading the name shows that the plug-in outlived the registry.
    EXPECT_EQ(mine.getName(), "mine");
    EXPECT_EQ(Names(), BuiltInNames()) << "a new registry starts with the built-ins only";
}

// --- The common run of a plug-in ---

struct RuleRunCase {
    const char* name;
    // Runs before the host plug-in is registered. A row that arranges nothing leaves just alarm 50
    // of another NE, so its query finds no alarm.
    std::function<void(RulePluginTest&)> arrange;
    long answer;  // of the host plug-in
    long expected;
    // One entry per call of the plug-in, holding the ids it was given: {{1, 2, 3}} is a single
    // call with three ids, {} means that it was not called.
    std::vector<std::vector<int32_t>> runs;
    std::vector<std::string> traces;  // level 5, or level 2 for "no data"
};

class RuleRunTest : public RulePluginTest, public ::testing::WithParamInterface<RuleRunCase> {
  public:
    // Reached by the cases' arrangements.
    static void Alarms(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) AddAlarm(id);
    }
    // The arrangements get the fixture as RulePluginTest&, because the row type is declared before
    // this class. They cast it back to reach this method, which holds since the rows run on a
    // RuleRunTest.
    void Script(int32_t code, bool raise) { Recorded().ScriptQuery(code, raise); }
};

TEST_P(RuleRunTest, QueryThenAction) {
    const RuleRunCase& c = GetParam();
    AddAlarm(50, "1002");  // never selected
    c.arrange(*this);
    auto plugin = std::make_unique<ScriptedPlugin>("host", c.answer);
    // The reference is taken before release(), because the registry owns the plug-in afterwards
    // while the test still reads its runs.
    ScriptedPlugin& seen = *plugin;
    ASSERT_EQ(Registry().registerPlugin(plugin.release()), FM_OK);
    // The plug-in's own answer is not passed on: FM_HOK and FM_PARA_ERROR both come out as
    // FM_FAIL. A query that finds nothing is FM_OK without a run.
    EXPECT_EQ(Run("host", 1), c.expected);
    EXPECT_EQ(seen.Runs(), c.runs);
    // The rows mix texts of level 2 and level 5, so 0 is passed here instead of one of these
    // levels.
    for (const std::string& trace : c.traces) EXPECT_TRUE(Traced(0, trace)) << trace;
    EXPECT_TRUE(Traced(2, "CExcuteRulePluginMgr::doAction, return " + std::to_string(c.expected) + "!"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleRunTest,
    ::testing::Values(
        RuleRunCase{
            "NoMatch", [](RulePluginTest&) {}, FM_OK, FM_OK, {}, {"CExcuteRulePlugin::excute query no data"}},
        RuleRunCase{
            "QueryFails",
            [](RulePluginTest& fixture) {
                RuleRunTest::Alarms({1});
                static_cast<RuleRunTest&>(fixture).Script(FM_DB_CONNECT_FAIL, false);
            },
            FM_OK,
            FM_FAIL,
            {},
            {"CExcuteRulePlugin::excute queryAlarmIndex return  " + std::to_string(FM_DB_CONNECT_FAIL)}},
        RuleRunCase{"QueryThrows",
                    [](RulePluginTest& fixture) {
                        RuleRunTest::Alarms({1});
                        // The scripted code is FM_OK, so the failure can come from the exception
                        // alone. The query catches it and turns it into the code 33720 seen in the
                        // trace.
                        static_cast<RuleRunTest&>(fixture).Script(FM_OK, true);
                    },
                    FM_OK,
                    FM_FAIL,
                    {},
                    {"CExcuteRulePlugin::queryAlarmIndex, throw some exception!",
                     "CExcuteRulePlugin::excute queryAlarmIndex return  33720"}},
        RuleRunCase{"ActionOk",
                    [](RulePluginTest&) {
                        // Added out of order on purpose: the plug-in has to receive 1, 2, 3 and
                        // not the order in which the alarms came in.
                        RuleRunTest::Alarms({3, 1, 2});
                    },
                    FM_OK,
                    FM_OK,
                    {{1, 2, 3}},
                    {"CExcuteRulePlugin::excute query get csn size is 3"}},
        RuleRunCase{"ActionPartial",
                    [](RulePluginTest&) {
                        RuleRunTest::Alarms({1, 2});
                    },
                    FM_HOK,
                    FM_FAIL,
                    {{1, 2}},
                    {"CExcuteRulePlugin::excute query Csn size is 2"}},
        RuleRunCase{"ActionRefused",
                    [](RulePluginTest&) { RuleRunTest::Alarms({1}); },
                    FM_PARA_ERROR,
                    FM_FAIL,
                    {{1}},
                    {"CExcuteRulePlugin::excute query Csn size is 1"}}),
    CaseName<RuleRunCase>);

// An exception from a plug-in must not leave doAction. It becomes FM_FAIL, the read lock is
// released on the way out, and the plug-in stays registered.
TEST_F(RulePluginTest, AThrowingPluginFailsAndFreesTheLock) {
    AddAlarm(1);
    auto* throwing = new ThrowingRulePlugin("host");  // the registry's once registered
    ASSERT_EQ(Registry().registerPlugin(throwing), FM_OK);
    EXPECT_EQ(Run("host", 1), FM_FAIL);
    EXPECT_EQ(throwing->calls, 1);
    EXPECT_TRUE(Traced(5, "CExcuteRulePlugin::excute, throw some exception!"));
    // Takes over "confirm" before the other thread unregisters it, so the plug-in is deleted at
    // the end of the test.
    std::unique_ptr<CExcuteRulePlugin> taken(CExcuteRulePluginMgrPeer::Find(Registry(), "confirm"));
    // Unregistering has to wait for the readers. On a thread of its own, a lock still held shows
    // up as a failed Wait() below instead of blocking the test.
    AsyncCall writer([] { Registry().unregisterPlugin("confirm"); });
    ASSERT_TRUE(writer.Wait()) << "the read lock stayed held";
    writer.Join();
    EXPECT_EQ(Names(), (std::vector<std::string>{"clear", "host", "levelRedefine", "unConfirm"}));
}

// The ascending order is asked of the store and not made by the plug-in. The store is scripted to
// answer 30, 10, 20, and the operation must get the ids just so, without a second sort.
TEST_F(RulePluginTest, TheQueryAsksForAscendingCsnsAndKeepsTheStoresOrder) {
    AddAlarm(10);
    AddAlarm(20);
    AddAlarm(30);
    AddAlarm(40, "1002");
    Recorded().SetOrder({30, 10, 20});
    EXPECT_EQ(Run("confirm", 1), FM_OK);
    ASSERT_EQ(Recorded().Calls().size(), 1u);
    EXPECT_EQ(Recorded().Calls()[0].ids, (std::vector<int32_t>{30, 10, 20}));
    ASSERT_EQ(Recorded().Sorts().size(), 1u);
    ASSERT_EQ(Recorded().Sorts()[0].size(), 1u);
    EXPECT_EQ(Recorded().Sorts()[0][0].field, 1);
    EXPECT_EQ(Recorded().Sorts()[0][0].order, 1);
    EXPECT_EQ(Recorded().Options(), std::vector<int32_t>{0});
    // A rule on log type 1 leaves the event log alone, so its query method has no entry in the
    // journal.
    EXPECT_EQ(Journal("CEventLogMgr::queryIndex"), std::vector<std::string>{});
}

TEST_F(RulePluginTest, TheConditionSelectsTheAlarms) {
    AddAlarm(1)->level = 3;
    AddAlarm(2)->level = 4;
    AddAlarm(3, "1002")->level = 3;
    stExcuteRule rule = Rule("confirm", 1);
    // The term is added to the NE condition, and both must hold: alarm 2 drops out by its level
    // and alarm 3 by its NE, which leaves alarm 1.
    rule.condition.terms.push_back({TargetConditionCode::FIELD_LEVEL, "3"});
    EXPECT_EQ(Registry().doAction(rule), FM_OK);
    ASSERT_EQ(Recorded().Calls().size(), 1u);
    EXPECT_EQ(Recorded().Calls()[0].ids, std::vector<int32_t>{1});
    rule.condition.terms.clear();  // every alarm
    EXPECT_EQ(Registry().doAction(rule), FM_OK);
    // Alarm 1 was confirmed by the first run and is handed on again, since the query goes by the
    // condition alone.
    EXPECT_EQ(Recorded().Calls().back().ids, (std::vector<int32_t>{1, 2, 3}));
}

// --- Log types ---

// One row per log type; every built-in plug-in runs it in turn (clear last, since it clears).
struct RuleLogTypeCase {
    const char* name;
    int32_t logType;
    bool matches;       // alarms of NE 1001 in the store the log type names
    const char* store;  // "cur", "event" or "" (none queried)
    long expected;
    // Tells whether an operation reached the store. It has to be separate from expected, because a
    // query without a match gives FM_OK and runs nothing.
    bool ran;
    // Per plug-in in run order: confirm, unConfirm, levelRedefine, clear.
    std::array<const char*, 4> traces;
};

class RuleLogTypeTest : public RulePluginTest, public ::testing::WithParamInterface<RuleLogTypeCase> {};

TEST_P(RuleLogTypeTest, EachPlugin) {
    const RuleLogTypeCase& c = GetParam();
    // One alarm and one event of another NE are present in each row, so a query that ignored the
    // condition would bring in ids 8 or 9.
    AddAlarm(9, "1002");
    AddEventRow(8, "1002");
    if (c.matches) {
        for (int32_t id : {1, 2}) {
            // Log types 0 and 3 get event rows as well, so their refusal cannot be mistaken for an
            // empty result. The alarms start at level 3, which makes the redefinition to 2 a real
            // change.
            if (c.logType == 1)
                AddAlarm(id)->level = 3;
            else
                AddEventRow(id);
        }
    }
    // These two arrays and the traces of a row share one index, so the three must keep the same
    // order.
    const std::array<const char*, 4> actions = {"confirm", "unConfirm", "levelRedefine", "clear"};
    const std::array<const char*, 4> operations = {"ack", "unack", "level", "clear"};
    for (size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(actions[i]);
        // The records pile up over the four plug-ins of one test, so the counts before the run are
        // kept and just the difference is checked.
        const size_t cur = QueriesOf("cur");
        const size_t event = QueriesOf("event");
        const size_t calls = Recorded().Calls().size();
        EXPECT_EQ(Run(actions[i], c.logType, {"NewLevel", "2"}), c.expected);
        EXPECT_EQ(QueriesOf("cur") - cur, std::string(c.store) == "cur" ? 1u : 0u);
        EXPECT_EQ(QueriesOf("event") - event, std::string(c.store) == "event" ? 1u : 0u);
        const std::vector<StoreCall> after = Recorded().Calls();
        if (c.ran) {
            // Stops the test if the call is missing, since back() below would otherwise read the
            // call of an earlier plug-in or an empty list.
            ASSERT_EQ(after.size(), calls + 1);
            EXPECT_EQ(after.back().operation, operations[i]);
            EXPECT_EQ(after.back().ids, (std::vector<int32_t>{1, 2}));
        } else {
            EXPECT_EQ(after.size(), calls);
        }
        EXPECT_TRUE(Traced(0, c.traces[i])) << c.traces[i];
    }
}

// Log type 2 is refused by the plug-in after the query, so it fails when a row matches and gives
// FM_OK when none does. Types 0 and 3 are refused by the query itself, before a store is asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleLogTypeTest,
    ::testing::Values(
        RuleLogTypeCase{
            "CurrentAlarms",
            1,
            true,
            "cur",
            FM_OK,
            true,
            {"CConformRulePlugin::excuteByIndex: log type 1, confirmAlarmLog return 33000",
             "CUnConfirmRulePlugin::excuteByIndex: log type 1, unconfirmAlarmLog return 33000",
             "CLevelRedefineRulePlugin::excuteByIndex: log type 1, levelRedefineCurAlm return 33000",
             "CClearRulePlugin::excuteByIndex: log type 1, RecoveryAlm return 33000"}},
        RuleLogTypeCase{
            "CurrentAlarmsNoMatch",
            1,
            false,
            "cur",
            FM_OK,
            false,
            {"CExcuteRulePlugin::excute query no data", "CExcuteRulePlugin::excute query no data",
             "CExcuteRulePlugin::excute query no data", "CExcuteRulePlugin::excute query no data"}},
        RuleLogTypeCase{"EventLog",
                        2,
                        true,
                        "event",
                        FM_FAIL,
                        false,
                        {"CConformRulePlugin::excuteByIndex: log type 2 not supported any more!",
                         "CUnConfirmRulePlugin::excuteByIndex: log type 2 not supported any more!",
                         "CLevelRedefineRulePlugin::excuteByIndex, log type 2 not supported!",
                         "CClearRulePlugin::excuteByIndex: log type 2 not supported!"}},
        RuleLogTypeCase{
            "EventLogNoMatch",
            2,
            false,
            "event",
            FM_OK,
            false,
            {"CExcuteRulePlugin::excute query no data", "CExcuteRulePlugin::excute query no data",
             "CExcuteRulePlugin::excute query no data", "CExcuteRulePlugin::excute query no data"}},
        RuleLogTypeCase{"Withdrawn",
                        3,
                        true,
                        "",
                        FM_FAIL,
                        false,
                        {"CExcuteRulePlugin::queryAlarmIndex: log type 3 not supported any more!",
                         "CExcuteRulePlugin::queryAlarmIndex: log type 3 not supported any more!",
                         "CExcuteRulePlugin::queryAlarmIndex: log type 3 not supported any more!",
                         "CExcuteRulePlugin::queryAlarmIndex: log type 3 not supported any more!"}},
        RuleLogTypeCase{"Zero",
                        0,
                        true,
                        "",
                        FM_FAIL,
                        false,
                        {"CExcuteRulePlugin::queryAlarmIndex: log type 0 not supported!",
                         "CExcuteRulePlugin::queryAlarmIndex: log type 0 not supported!",
                         "CExcuteRulePlugin::queryAlarmIndex: log type 0 not supported!",
                         "CExcuteRulePlugin::queryAlarmIndex: log type 0 not supported!"}}),
    CaseName<RuleLogTypeCase>);

TEST_F(RulePluginTest, AnotherLogTypeReachingAPluginIsRefused) {
    // Only a host plug-in's own query could hand the built-ins another log type; they refuse it.
    stExcuteRule rule = Rule("confirm", 7);
    // The ids are handed straight to excuteByIndex, past the registry and the query. That also
    // makes the plug-in's own code FM_PARA_ERROR visible, which a run through the registry would
    // report as FM_FAIL.
    std::list<int32_t> csns = {1};
    CConfirmRulePlugin confirm;
    CUnConfirmRulePlugin unconfirm;
    EXPECT_EQ(confirm.excuteByIndex(rule, csns), FM_PARA_ERROR);
    EXPECT_TRUE(Traced(5, "CConformRulePlugin::excuteByIndex: log type 7 not supported!"));
    EXPECT_EQ(unconfirm.excuteByIndex(rule, csns), FM_PARA_ERROR);
    EXPECT_TRUE(Traced(5, "CUnConfirmRulePlugin::excuteByIndex: log type 7 not supported!"));
    EXPECT_TRUE(Recorded().Calls().empty());
}

// --- The level-redefinition command ---

struct RuleCommandCase {
    const char* name;
    std::list<std::string> params;
    // Says whether parseCommand accepts the command, not whether the action works: "x" is accepted
    // as 0 and fails later in the operation. Where it is false, the mode and value of the row are
    // not used.
    bool parsed;
    long mode;
    long value;
    long expected;  // of the action on two alarms of level 3
};

class RuleCommandTest : public RulePluginTest, public ::testing::WithParamInterface<RuleCommandCase> {};

// Parses the command alone first, then runs the same rule with nothing to match, and then with two
// alarms. A refused command goes through one more round with log type 2.
TEST_P(RuleCommandTest, ParsedOnceAlarmsMatch) {
    const RuleCommandCase& c = GetParam();
    stExcuteRule rule = Rule("levelRedefine", 1, c.params);
    // A value that no row expects, so the checks below can tell that a refused command leaves both
    // outputs untouched.
    long mode = -7;
    long value = -7;
    EXPECT_EQ(CLevelRedefineRulePlugin().parseCommand(rule, mode, value), c.parsed ? FM_OK : FM_FAIL);
    EXPECT_EQ(mode, c.parsed ? c.mode : -7);
    EXPECT_EQ(value, c.parsed ? c.value : -7);

    // Nothing matches: the command is not read.
    EXPECT_EQ(Registry().doAction(rule), FM_OK);
    // A wrong command therefore answers FM_OK for as long as no alarm matches, and fails from the
    // first match on.
    EXPECT_FALSE(Traced(5, "CLevelRedefineRulePlugin::excuteByIndex: parseCommand fail"));

    AddAlarm(1)->level = 3;
    AddAlarm(2)->level = 3;
    EXPECT_EQ(Registry().doAction(rule), c.expected);
    const std::vector<StoreCall> calls = Recorded().Calls();
    // An accepted command reaches the operation exactly once, even where the value is unusable and
    // the action ends in FM_FAIL.
    if (c.parsed) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].mode, c.mode);
        EXPECT_EQ(calls[0].value, c.value);
        EXPECT_EQ(calls[0].ids, (std::vector<int32_t>{1, 2}));
        // The rest is about refused commands, which must change no alarm.
        return;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Traced(5, "CLevelRedefineRulePlugin::excuteByIndex: parseCommand fail"));
    EXPECT_EQ(Store().FindAlarm(1)->level, 3);

    // The command is read before the log type is looked at.
    AddEventRow(1);
    // The event row added above makes the query match. Without it the plug-in would not be called
    // and the order of its two checks could not be seen.
    rule.logType = 2;
    // The parse failure of the run before is still in the sink and would satisfy the next check on
    // its own.
    TraceClient::ClearSink();
    EXPECT_EQ(Registry().doAction(rule), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CLevelRedefineRulePlugin::excuteByIndex: parseCommand fail"));
    EXPECT_FALSE(Traced(5, "not supported"));
    EXPECT_TRUE(Recorded().Calls().empty());
}

// "NewLevel" gives mode 1 and "UpOrDownLevel" mode 2, in exact case and with exactly one value.
// Reading the number skips a leading blank and stops at the first other character, so " -1" is -1,
// "+2abc" is 2 and "x" is 0. A number too large for 32 bits is clamped: 99999999999 becomes
// 2147483647. From level 3, +2 gives 5 and -1 gives 2, which the operation takes, while 0 and the
// clamped values fail there.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleCommandTest,
    ::testing::Values(
        RuleCommandCase{"NewLevel", {"NewLevel", "2"}, true, 1, 2, FM_OK},
        RuleCommandCase{"UpOrDownLevel", {"UpOrDownLevel", " -1"}, true, 2, -1, FM_OK},
        RuleCommandCase{"NoNumber", {"NewLevel", "x"}, true, 1, 0, FM_FAIL},
        RuleCommandCase{"DigitsThenText", {"UpOrDownLevel", "+2abc"}, true, 2, 2, FM_OK},
        RuleCommandCase{"ClampedAbove", {"NewLevel", "99999999999"}, true, 1, INT32_MAX, FM_FAIL},
        RuleCommandCase{"ClampedBelow", {"UpOrDownLevel", "-99999999999"}, true, 2, INT32_MIN, FM_FAIL},
        RuleCommandCase{"OtherCase", {"newlevel", "2"}, false, 0, 0, FM_FAIL},
        RuleCommandCase{"NoParameter", {}, false, 0, 0, FM_FAIL},
        RuleCommandCase{"OneParameter", {"NewLevel"}, false, 0, 0, FM_FAIL},
        RuleCommandCase{"ThreeParameters", {"NewLevel", "2", "3"}, false, 0, 0, FM_FAIL}),
    CaseName<RuleCommandCase>);

// Alarm 1 would go from 1 to 0, which is refused, while alarm 2 goes from 3 to 2. The operation
// answers 33001 for this mix, and the action reports a plain FM_FAIL without undoing alarm 2.
TEST_F(RulePluginTest, APartialLevelRedefinitionFailsTheAction) {
    AddAlarm(1)->level = 1;
    AddAlarm(2)->level = 3;
    EXPECT_EQ(Run("levelRedefine", 1, {"UpOrDownLevel", "-1"}), FM_FAIL);
    EXPECT_TRUE(Traced(3, "levelRedefineCurAlm return 33001"));
    EXPECT_EQ(Store().FindAlarm(1)->level, 1);
    EXPECT_EQ(Store().FindAlarm(2)->level, 2) << "the operation ran on what it could";
}

TEST_F(RulePluginTest, TheSizeTraceNamesTheParameterCount) {
    AddAlarm(1);
    EXPECT_EQ(Run("levelRedefine", 1, {"NewLevel", "2", "3"}), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CLevelRedefineRulePlugin::parseCommand, error size 3"));
    // Two parameters again, but with an unknown name, so the failure comes from the name and has a
    // trace without a count.
    EXPECT_EQ(Run("levelRedefine", 1, {"Level", "2"}), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CLevelRedefineRulePlugin::parseCommand error "));
}

// --- What reaches the operations ---

TEST_F(RulePluginTest, ConfirmChecksNoRightAndIsAudited) {
    AddAlarm(1);
    AddAlarm(2);
    // The user is refused the right to confirm, so the FM_OK below shows that a rule runs without
    // asking for it.
    host::CUserSecurity::instance()->RefuseOperation("alice", kConfirmKey, 33108);
    EXPECT_EQ(Run("confirm", 1), FM_OK);
    for (int32_t id : {1, 2}) {
        EXPECT_EQ(Store().FindAlarm(id)->ackFlag, 1);
        EXPECT_EQ(Store().FindAlarm(id)->ackUserId, 321);
    }
    const std::vector<AuditRecord> audits = CFMAudit::Instance()->Records();
    // The two alarms make one audit record with an item count of 2, not one record each.
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, "scope");
    EXPECT_EQ(audits[0].key, kConfirmKey);
    EXPECT_EQ(audits[0].itemCount, 2u);
    EXPECT_EQ(audits[0].result, FM_OK);
}

TEST_F(RulePluginTest, UnconfirmChecksNoRight) {
    // The alarm starts acked, so the 0 at the end can come from the rule alone.
    AddAlarm(1)->ackFlag = 1;
    host::CUserSecurity::instance()->RefuseOperation("alice", "Unconfirm_Current_Active_Alm", 33108);
    EXPECT_EQ(Run("unConfirm", 1), FM_OK);
    EXPECT_EQ(Store().FindAlarm(1)->ackFlag, 0);
}

TEST_F(RulePluginTest, ClearGoesThroughTheDeviceNow) {
    // The clock is set before the run, so the clear time of the alarms can be compared exactly.
    Os().SetNow(1700000300);
    AddAlarm(1);
    AddAlarm(2);
    EXPECT_EQ(Run("clear", 1), FM_OK);
    const std::vector<host::DevCall> calls = Plugin(PM_DEV_PLUGIN).Calls();
    // Both ids travel in a single device call under the name of the rule's user, and the store
    // shows the alarms as cleared once the device has answered.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, "clearNeAlarm");
    EXPECT_EQ(calls[0].logIds, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(calls[0].user, "alice");
    for (int32_t id : {1, 2}) {
        EXPECT_EQ(Store().FindAlarm(id)->cleared, 1);
        EXPECT_EQ(Store().FindAlarm(id)->clearUtcTime, 1700000300);
        EXPECT_EQ(Store().FindAlarm(id)->clearUserId, 321);
    }
}

TEST_F(RulePluginTest, AFailingDeviceFailsTheClear) {
    EAMUtil2DB::instance()->SetZone("1001", "zone-1");  // a device failure stays a failure
    AddAlarm(1);
    // The device is scripted to fail, and the rule must not clear the alarm in the store on its
    // own: the action fails and the alarm stays active, so a later run can select it again.
    Plugin(PM_DEV_PLUGIN).ScriptAll(host::DevReply::WithIds(2, {}));
    EXPECT_EQ(Run("clear", 1), FM_FAIL);
    EXPECT_EQ(Store().FindAlarm(1)->cleared, 0);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
