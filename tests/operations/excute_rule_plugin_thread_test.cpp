/*
 * Runs rule actions and registry changes on separate threads to show how the plug-in registry
 * orders them. A change made while an action is inside its plug-in has to wait for it, whereas
 * actions may overlap each other. Latches fix the moment at which one thread acts on another, and
 * each AsyncCall carries one call on its own thread. Results come back through captured locals,
 * which the test body reads only after the calls have finished.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fmtask/result_codes.h"
#include "operations/rule_plugin_fixture.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// A short look that a change waits: it fails when the change returned while the action still ran,
// and proves nothing on a machine so slow that the change has not reached the lock by then.
constexpr std::chrono::milliseconds kStillBlocked{100};

// A change of the registry that must wait for the running action.
struct WriterCase {
    const char* name;
    std::function<long(CExcuteRulePluginMgr&)> change;
    // Every name left in the registry after the change, in sorted order. "hold" is listed only
    // where the change leaves it registered.
    std::vector<std::string> namesAfter;
};

class RuleWriterTest : public RulePluginTest, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(RuleWriterTest, WaitsForTheRunningAction) {
    const WriterCase& c = GetParam();
    AddAlarm(1);
    Latch entered(1);
    Latch release(1);
    ASSERT_EQ(Registry().registerPlugin(new HeldRulePlugin("hold", entered, release)), FM_OK);
    long actionResult = 0;
    AsyncCall action([&] { actionResult = Run("hold", 1); });
    // Without this wait the change could reach the registry before the action does, and nothing
    // would be there to block it.
    ASSERT_TRUE(entered.Wait());
    long changeResult = 0;
    AsyncCall writer([&] { changeResult = c.change(Registry()); });
    // Has to come before the release: once the action may end, a change that returns proves
    // nothing about waiting.
    EXPECT_FALSE(writer.Wait(kStillBlocked)) << "the change did not wait for the running action";
    release.CountDown();
    ASSERT_TRUE(action.Wait());
    ASSERT_TRUE(writer.Wait());
    // Both results are plain longs written by the other threads, so they are read only after the
    // joins.
    action.Join();
    writer.Join();
    EXPECT_EQ(actionResult, FM_OK);
    EXPECT_EQ(changeResult, FM_OK);
    EXPECT_EQ(Names(), c.namesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuleWriterTest,
    ::testing::Values(WriterCase{"Fini", [](CExcuteRulePluginMgr& r) { return r.fini(); }, {}},
                      WriterCase{"Unregister",
                                 [](CExcuteRulePluginMgr& r) {
                                     // Taken back by the test, which deletes it once the action ended.
                                     CExcuteRulePlugin* held = CExcuteRulePluginMgrPeer::Find(r, "hold");
                                     // The pointer is fetched first because the name no longer
                                     // leads to the plug-in once it is unregistered.
                                     const long result = r.unregisterPlugin("hold");
                                     delete held;
                                     return result;
                                 },
                                 {"clear", "confirm", "levelRedefine", "unConfirm"}},
                      WriterCase{"Register",
                                 [](CExcuteRulePluginMgr& r) {
                                     return r.registerPlugin(new ScriptedPlugin("more"));
                                 },
                                 {"clear", "confirm", "hold", "levelRedefine", "more", "unConfirm"}}),
    CaseName<WriterCase>);

// Meets the other runs inside the plug-in: each waits (bounded) until all have entered.
class MeetingPlugin : public CExcuteRulePlugin {
  public:
    explicit MeetingPlugin(Latch& all) : CExcuteRulePlugin("meet"), m_all(all) {}
    long excuteByIndex(stExcuteRule&, std::list<int32_t>&) override {
        // With a latch of 2, the first run counts down to 1 and waits, and the second brings it to
        // 0 and frees both. If the registry let in one action at a time, the first would wait out
        // its limit and return FM_FAIL.
        m_all.CountDown();
        return m_all.Wait() ? FM_OK : FM_FAIL;
    }

  private:
    // Refers to a latch in the test body, so no run of the plug-in may outlast that body.
    Latch& m_all;
};

TEST_F(RulePluginTest, ActionsRunSideBySide) {
    AddAlarm(1);
    Latch all(2);
    ASSERT_EQ(Registry().registerPlugin(new MeetingPlugin(all)), FM_OK);
    long first = 0;
    long second = 0;
    AsyncCall one([&] { first = Run("meet", 1); });
    AsyncCall two([&] { second = Run("meet", 1); });
    ASSERT_TRUE(one.Wait());
    ASSERT_TRUE(two.Wait());
    one.Join();
    two.Join();
    EXPECT_EQ(first, FM_OK) << "the two actions were not inside the plug-in at once";
    EXPECT_EQ(second, FM_OK);
}

TEST_F(RulePluginTest, BuiltInActionsRunOnManyThreads) {
    for (int32_t id = 1; id <= 20; ++id) AddAlarm(id)->level = 3;
    constexpr int kThreads = 4;
    Latch start(1);
    // Sized up front and never resized while the threads run. Thread i writes only slots 2i and
    // 2i+1, so thread 3 writes 6 and 7, and no lock is needed.
    std::vector<long> results(kThreads * 2, 0);
    std::vector<std::unique_ptr<AsyncCall>> calls;
    for (int i = 0; i < kThreads; ++i) {
        calls.emplace_back(new AsyncCall([&, i] {
            start.Wait();
            // All threads confirm the same twenty alarms, so confirming an alarm that is already
            // confirmed has to report FM_OK too.
            results[2 * i] = Run("confirm", 1);
            results[2 * i + 1] = Run("levelRedefine", 1, {"NewLevel", "4"});
        }));
    }
    start.CountDown();
    for (auto& call : calls) ASSERT_TRUE(call->Wait());
    calls.clear();
    for (long result : results) EXPECT_EQ(result, FM_OK);
    for (int32_t id = 1; id <= 20; ++id) {
        EXPECT_EQ(Store().FindAlarm(id)->ackFlag, 1);
        EXPECT_EQ(Store().FindAlarm(id)->level, 4);
    }
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
