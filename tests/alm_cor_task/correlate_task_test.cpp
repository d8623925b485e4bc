/*
 * Drives the threads of the correlation task: a thread is bound to an engine number at its first
 * pass, then fetches batches from that engine's input buffer and passes them to the engine, or
 * straight to the output side when the engine switch is off. Engine count and switch are read when
 * the task is created, so tests set them before that. Bindings, buffers and engines are shared
 * state that the checks read from outside, often after AllWaiting has shown that the threads have
 * reached their fetch. Results are polled with Eventually, since the threads work at their own
 * pace.
 */
#include "fmtask/correlate_task.h"

#include <ace/Guard_T.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_common/correlate_maintain.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"
#include "support/alarm_builders.h"
#include "support/cases.h"
#include "support/host_fixture.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::CsnRange;
using test::Csns;
using test::MakeAlarms;
using Bindings = std::map<int32_t, int32_t>;
using Clock = std::chrono::steady_clock;

// Long enough that only a wake-up, records or an exit flag ends a fetch within a test's bound.
constexpr int kLongWaitMs = 60000;
constexpr const char* kAllocateTrace = "CCorrelateTask::GetThreadEngineID, allocate map";

class CorrelateTaskTest : public test::HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        // Bindings outlive the task: Destroy leaves them in place, as
        // DestroyAloneCompletesWithinTheWaitBound shows. Left over from an earlier test, they
        // would shift the engine numbers handed to new threads.
        test::CCorrelateTaskPeer::ForgetBindings();
    }

    static CCorrelateTask* Start(int engines) {
        CNorvSettingOP::instance()->setCorEngineNum(engines);
        return CCorrelateTask::Instance();
    }

    static Bindings CurrentBindings() { return test::CCorrelateTaskPeer::Bindings(); }

    // Every engine's thread waits for input.
    static bool AllWaiting(int engines) {
        // Once this holds, the threads have also been bound, since a thread must know its engine
        // before it can wait on that engine's buffer.
        return test::Eventually([engines] {
            for (int e = 0; e < engines; ++e)
                if (CCorrelateBuff::Instance(e)->GetInWaiters() != 1) return false;
            return true;
        });
    }

    static void Feed(int engine, AlmList batch) { CCorrelateBuff::Instance(engine)->AddInRecords(batch); }
    static long Correlated(int engine) { return CCorrelateEngine::Instance(engine)->GetCorrelatedCount(); }
    static host::CCorrelateBuffPool& Buffers() { return *host::CCorrelateBuffPool::instance(); }

    // Taking the records also removes them from the output buffer that the engines share, so a
    // later size check counts from zero again.
    static AlmList TakeOutput() {
        AlmList out;
        CCorrelateBuff::FetchOutRecords(out, false);
        return out;
    }

    static std::vector<std::string> AllocateTraces() {
        std::vector<std::string> texts;
        for (const TraceRecord& r : TraceClient::Records())
            if (r.level == TRACE_PROGRESS && r.text.find(kAllocateTrace) != std::string::npos)
                texts.push_back(r.text);
        return texts;
    }
};

TEST_F(CorrelateTaskTest, ThreadsBindToEnginesInOrderOfTheirFirstPassAndKeepThem) {
    CCorrelateTask* task = Start(3);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetTaskName(), "CCorrelateTask_Task");
    EXPECT_EQ(task->GetThreadCount(), 3);
    EXPECT_EQ(CCorrelateEngine::getEngineNum(), 3);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorrelateTask:EngineSwitch[1]"));
    ASSERT_TRUE(AllWaiting(3));

    const Bindings first = CurrentBindings();
    ASSERT_EQ(first.size(), 3u);
    const std::vector<std::string> traces = AllocateTraces();
    ASSERT_EQ(traces.size(), 3u);
    // Which thread gets which engine is left to scheduling, so the expected text is built from the
    // binding and the order is checked through the traces.
    for (const auto& binding : first) {
        const int32_t engine = binding.second;
        ASSERT_GE(engine, 0);
        ASSERT_LT(engine, 3);
        // The k-th binding made (in trace order) is engine k.
        const std::string expected = "HM@" + std::to_string(engine) + "," + kAllocateTrace + ":lThreadID(" +
                                     std::to_string(binding.first) + ")lEngineID(" + std::to_string(engine) +
                                     ")";
        EXPECT_EQ(traces[static_cast<size_t>(engine)], expected);
    }

    // Each engine's records are moved by the thread bound to it, round after round.
    for (int round = 1; round <= 2; ++round) {
        // Batches of 1, 2 and 3 records make a batch that reached the wrong engine visible in the
        // counts. A round adds 6 records, so two rounds leave 12 in the shared output buffer.
        for (int e = 0; e < 3; ++e) Feed(e, MakeAlarms(e + 1));
        ASSERT_TRUE(test::Eventually([&] {
            return Correlated(0) == round && Correlated(1) == 2 * round && Correlated(2) == 3 * round;
        })) << "round "
            << round;
    }
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), 12);
    EXPECT_EQ(CurrentBindings(), first) << "threads keep their engine";
    EXPECT_EQ(AllocateTraces().size(), 3u);
}

TEST_F(CorrelateTaskTest, GetEngineIDBindsInTurnAndKeepsBindings) {
    CCorrelateEngine::setEngineNum(3);
    const struct {
        int32_t thread;
        int32_t engine;
    } asks[] = {{101, 0}, {102, 1}, {103, 2}, {102, 1}, {104, 0}, {101, 0}};
    // A new thread gets the number of bindings made so far modulo the engine count: 104 comes
    // fourth, and 3 % 3 = 0. The repeated asks for 102 and 101 do not move the counter, so six
    // asks make four bindings.
    for (const auto& ask : asks) EXPECT_EQ(CCorrelateTask::GetEngineID(ask.thread), ask.engine) << ask.thread;
    EXPECT_EQ(test::CCorrelateTaskPeer::BindingsMade(), 4);
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "HM@0,CCorrelateTask::GetThreadEngineID, allocate map:lThreadID(104)lEngineID(0)"));
    EXPECT_EQ(AllocateTraces().size(), 4u);
}

TEST_F(CorrelateTaskTest, ConcurrentFirstAsksBindEachThreadOnce) {
    CCorrelateEngine::setEngineNum(3);
    constexpr int kAskers = 8;
    constexpr int32_t kIds = 64;
    test::Latch start(1);
    std::vector<std::vector<int32_t>> seen(kAskers, std::vector<int32_t>(kIds, -1));
    std::vector<std::thread> askers;
    for (int a = 0; a < kAskers; ++a)
        askers.emplace_back([&, a] {
            start.Wait();
            for (int32_t i = 0; i < kIds; ++i) {
                // 7 shares no factor with 64, so i * 7 runs through all 64 ids once and a * 13
                // shifts the starting point: asker 1 asks for 13, 20, 27 and so on.
                const int32_t id = (i * 7 + a * 13) % kIds;  // every asker in its own order
                seen[a][id] = CCorrelateTask::GetEngineID(1000 + id);
            }
        });
    start.CountDown();
    for (std::thread& t : askers) t.join();

    EXPECT_EQ(test::CCorrelateTaskPeer::BindingsMade(), kIds);
    const Bindings bindings = CurrentBindings();
    ASSERT_EQ(bindings.size(), static_cast<size_t>(kIds));
    std::map<int32_t, int> perEngine;
    for (const auto& binding : bindings) ++perEngine[binding.second];
    // 64 = 3 * 21 + 1, so taking turns gives the spare binding to engine 0. A turn handed out
    // twice would upset this split.
    EXPECT_EQ(perEngine, (std::map<int32_t, int>{{0, 22}, {1, 21}, {2, 21}}));
    for (int a = 0; a < kAskers; ++a)
        for (int32_t id = 0; id < kIds; ++id) EXPECT_EQ(seen[a][id], bindings.at(1000 + id));
}

class EngineCountTest : public CorrelateTaskTest, public ::testing::WithParamInterface<int> {};

TEST_P(EngineCountTest, BelowOneIsTakenAsOne) {
    const int configured = GetParam();
    CCorrelateTask* task = Start(configured);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(Traced(TRACE_WARNING, "CCorrelateTask::Instance, correlation engine number " +
                                          std::to_string(configured) + " invalid! Set default value:1"));
    EXPECT_EQ(CCorrelateEngine::getEngineNum(), 1);
    EXPECT_EQ(task->GetThreadCount(), 1);
    // The trace quotes the configured value while the count in use is 1; engine 0 then works as
    // usual, which these two records show.
    Feed(0, MakeAlarms(2));
    EXPECT_TRUE(test::Eventually([] { return Correlated(0) == 2; })) << configured;
}

INSTANTIATE_TEST_SUITE_P(Configured, EngineCountTest, ::testing::Values(0, -2));

struct ObjectCase {
    const char* name;
    long objects;
    bool fetches;
};

class EngineObjectsTest : public CorrelateTaskTest, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(EngineObjectsTest, AtSevenThousandObjectsThePassPausesWithoutFetching) {
    const ObjectCase& c = GetParam();
    // Count and records are set before Start, so the thread's very first pass already sees them;
    // set later, the thread could fetch before the limit applied.
    CCorrelateEngine::Instance(0)->SetObjectCount(c.objects);
    Feed(0, MakeAlarms(3));
    Start(1);
    CCorrelateBuff& buffer = *CCorrelateBuff::Instance(0);
    if (c.fetches) {
        ASSERT_TRUE(test::Eventually([] { return Correlated(0) == 3; })) << c.objects;
        EXPECT_EQ(Os().PauseCount(), 0u);
    } else {
        // Three pauses show that the thread keeps coming back to the check. The check comes before
        // the fetch, so the fetch count stays 0 and the three records stay in the input buffer.
        ASSERT_TRUE(Os().WaitForPauses(3)) << c.objects;
        for (uint32_t pause : Os().Pauses()) EXPECT_EQ(pause, 1000u);
        EXPECT_EQ(buffer.GetFetchInCount(), 0);
        EXPECT_EQ(buffer.GetInBuffSize(), 3);
        EXPECT_EQ(Correlated(0), 0);
        EXPECT_TRUE(Traced(TRACE_PROGRESS, "HM@CCorrelateTask::ProcessTask, GetObjectCount(" +
                                               std::to_string(c.objects) + ") >= 7000"));
        // Once the engine has room again, its thread feeds it.
        CCorrelateEngine::Instance(0)->SetObjectCount(6999);
        ASSERT_TRUE(test::Eventually([] { return Correlated(0) == 3; })) << c.objects;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineObjectsTest,
                         ::testing::Values(ObjectCase{"Below", 6999, true}, ObjectCase{"At", 7000, false},
                                           ObjectCase{"Above", 12000, false}),
                         test::CaseName<ObjectCase>);

TEST_F(CorrelateTaskTest, SwitchOffHandsEveryRecordToTheOutputSideWithAckOperatorZero) {
    CCorrelateMaintain::instance()->SetEngineSwitchTag(false);
    Start(2);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CCorrelateTask:EngineSwitch[0]"));
    ASSERT_TRUE(AllWaiting(2));

    AlmList toEngine0 = MakeAlarms(3, 1);
    AlmList toEngine1 = MakeAlarms(2, 10);
    // Record addresses are compared, so the output must hold the very objects that were fed, not
    // copies of them.
    std::set<const AlmRecord_t*> fed;
    for (AlmList* batch : {&toEngine0, &toEngine1})
        for (AlmPtr& alarm : *batch) {
            // A value other than 0, or the reset to 0 could not be told from no change.
            alarm->setAckOperator(7);
            alarm->nefdn = "ne-" + std::to_string(alarm->csn);
            fed.insert(alarm.get());
        }
    Feed(0, std::move(toEngine0));
    Feed(1, std::move(toEngine1));
    ASSERT_TRUE(test::Eventually([] { return CCorrelateBuff::GetOutBuffSize() == 5; }));

    const AlmList out = TakeOutput();
    std::set<const AlmRecord_t*> arrived;
    for (const AlmPtr& alarm : out) {
        arrived.insert(alarm.get());
        EXPECT_EQ(alarm->getAckOperator(), 0);
        EXPECT_EQ(alarm->nefdn, "ne-" + std::to_string(alarm->csn)) << "otherwise unchanged";
    }
    EXPECT_EQ(arrived, fed);
    EXPECT_EQ(Correlated(0) + Correlated(1), 0);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "HM@0:CCorrelateTask::ProcessTask,AddOut(3) m_bEngineSwitch:0"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "HM@1:CCorrelateTask::ProcessTask,AddOut(2) m_bEngineSwitch:0"));

    // The switch is read once: turning it on takes effect only with a new instance.
    CCorrelateMaintain::instance()->SetEngineSwitchTag(true);
    Feed(0, MakeAlarms(1, 20));
    ASSERT_TRUE(test::Eventually([] { return CCorrelateBuff::GetOutBuffSize() == 1; }));
    EXPECT_EQ(Correlated(0), 0);
}

TEST_F(CorrelateTaskTest, StopAfterTheFetchDropsTheBatch) {
    Start(1);
    // The thread must already be waiting in its fetch when the status changes, so that the stop is
    // noticed with a batch in hand.
    ASSERT_TRUE(AllWaiting(1));
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    AlmList batch = MakeAlarms(3);
    // Copying the list copies the handles, so a record is shared while the pass holds the batch. A
    // use count of 1 means that the task has let go and just this list still refers to it.
    const AlmList kept = batch;  // the test's own references
    Feed(0, std::move(batch));
    ASSERT_TRUE(test::Eventually([&] {
        for (const AlmPtr& alarm : kept)
            if (alarm.useCount() != 1) return false;
        return CCorrelateBuff::Instance(0)->GetInBuffSize() == 0;
    })) << "the pass fetched the batch and let it go";
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::ProcessTask, the system is stopping!"));
    EXPECT_EQ(Correlated(0), 0);
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), 0);
}

struct PassCase {
    const char* name;
    long objects;
    int fed;
    bool stopping;
    long correlated;
    long leftInBuffer;
    size_t pauses;
};

class PassTest : public CorrelateTaskTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassTest, EveryPassEndsWithOk) {
    // The test thread runs the passes itself, bound to an engine that no task thread serves.
    constexpr int kOwnEngine = 5;
    const PassCase& c = GetParam();
    // In the NothingToFetch case the test thread itself waits in the fetch, so the bound is kept
    // short.
    Buffers().SetWaitBound(20);
    CCorrelateTask* task = Start(1);
    // ProcessTask works for the engine of the calling thread. Unbound, the test thread would be
    // given engine 0 and compete with the task's own thread for its records.
    test::CCorrelateTaskPeer::Bind(GetCurrentThreadId(), kOwnEngine);
    CCorrelateEngine::Instance(kOwnEngine)->SetObjectCount(c.objects);
    Feed(kOwnEngine, MakeAlarms(c.fed));
    if (c.stopping) CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    EXPECT_EQ(task->ProcessTask(), FM_OK);
    EXPECT_EQ(Correlated(kOwnEngine), c.correlated);
    EXPECT_EQ(CCorrelateBuff::Instance(kOwnEngine)->GetInBuffSize(), c.leftInBuffer);
    // The object count was set for engine 5 alone, so a pause counted here comes from the pass of
    // the test thread.
    EXPECT_EQ(Os().PauseCount(), c.pauses);
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), c.correlated);
}

// In EngineFull both records stay in the buffer, as the pass pauses before it fetches. In Stopping
// they are gone from the buffer and yet not correlated: the stop is checked after the fetch, and
// the batch is dropped.
INSTANTIATE_TEST_SUITE_P(Cases, PassTest,
                         ::testing::Values(PassCase{"Correlated", 0, 2, false, 2, 0, 0},
                                           PassCase{"EngineFull", 7000, 2, false, 0, 2, 1},
                                           PassCase{"NothingToFetch", 0, 0, false, 0, 0, 0},
                                           PassCase{"Stopping", 0, 2, true, 0, 0, 0}),
                         test::CaseName<PassCase>);

class EngineSwitchTest : public CorrelateTaskTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EngineSwitchTest, HandlesWithoutRecordAreDroppedWithATrace) {
    const bool engineSwitch = GetParam();
    CCorrelateMaintain::instance()->SetEngineSwitchTag(engineSwitch);
    AlmList batch = MakeAlarms(1, 1);
    batch.push_back(AlmPtr());
    batch.push_back(AlmPtr(static_cast<AlmRecord_t*>(nullptr)));
    batch.splice(batch.end(), MakeAlarms(1, 2));
    // Feeding before Start puts all four handles into the buffer first, so one pass fetches them
    // together and the trace reports both empty ones as a single count of 2.
    Feed(0, std::move(batch));
    Start(1);
    ASSERT_TRUE(test::Eventually([] { return CCorrelateBuff::GetOutBuffSize() == 2; })) << engineSwitch;
    EXPECT_EQ(Csns(TakeOutput()), CsnRange(1, 2));
    EXPECT_EQ(Correlated(0), engineSwitch ? 2 : 0);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateTask::ProcessTask, dropped 2 alarm handles without record"));
}

INSTANTIATE_TEST_SUITE_P(EngineSwitchOnAndOff, EngineSwitchTest, ::testing::Bool());

// An engine whose first correlate fails.
class FailingOnceEngine : public CCorrelateEngine {
  public:
    using CCorrelateEngine::CCorrelateEngine;
    void correlate(AlmList& batch) override {
        // exchange returns the earlier value and sets the flag in one step, so the first call
        // throws before the base class sees the batch and later calls go through.
        if (!m_failed.exchange(true)) throw std::runtime_error("engine failure");
        CCorrelateEngine::correlate(batch);
    }

  private:
    std::atomic<bool> m_failed{false};
};

class FailingOnceEngines : public host::CCorrelateEnginePool {
  protected:
    std::unique_ptr<CCorrelateEngine> CreateEngine(int engineId) override {
        return std::make_unique<FailingOnceEngine>(engineId);
    }
};

TEST_F(CorrelateTaskTest, AFailingEngineEndsThePassNotTheThread) {
    // Must be installed before Start, so that engine 0 is created by this pool.
    host::CCorrelateEnginePool::Install(std::make_unique<FailingOnceEngines>());
    Start(1);
    Feed(0, MakeAlarms(2, 1));
    // Waiting for the trace keeps the two batches apart; fed too early, the second could be
    // fetched together with the first and be lost with it.
    ASSERT_TRUE(test::Eventually(
        [] { return Traced(TRACE_ERROR, "CCorrelateTask::ProcessTask, throw some exception!"); }));
    Feed(0, MakeAlarms(2, 3));
    ASSERT_TRUE(test::Eventually([] { return Correlated(0) == 2; }));
    // Records 1 and 2 went down with the failed pass and are not retried; just 3 and 4 come out.
    EXPECT_EQ(Csns(TakeOutput()), CsnRange(3, 2));
}

TEST_F(CorrelateTaskTest, WakeUpThreadBindsAnUnboundCallerAndWakesOnlyItsEngine) {
    // With a wait bound of 60 seconds no fetch should time out during the test, so a change in the
    // fetch counts points to a wake-up.
    Buffers().SetWaitBound(kLongWaitMs);
    CCorrelateTask* task = Start(3);
    ASSERT_TRUE(AllWaiting(3));
    std::vector<long> fetches;
    for (int e = 0; e < 3; ++e) fetches.push_back(CCorrelateBuff::Instance(e)->GetFetchInCount());

    EXPECT_EQ(task->WakeUpThread(), FM_OK);
    const Bindings bindings = CurrentBindings();
    ASSERT_EQ(bindings.size(), 4u);
    EXPECT_EQ(bindings.at(GetCurrentThreadId()), 0) << "the fourth thread to ask gets engine 0";
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "HM@0,CCorrelateTask::GetThreadEngineID, allocate map:lThreadID(" +
                                           std::to_string(GetCurrentThreadId()) + ")lEngineID(0)"));

    // Engine 0's thread is released and waits again; the others never stopped waiting.
    CCorrelateBuff& woken = *CCorrelateBuff::Instance(0);
    ASSERT_TRUE(test::Eventually(
        [&] { return woken.GetFetchInCount() == fetches[0] + 1 && woken.GetInWaiters() == 1; }));
    EXPECT_EQ(woken.GetWakeUpInCount(), 1);
    for (int e = 1; e < 3; ++e) {
        EXPECT_EQ(CCorrelateBuff::Instance(e)->GetWakeUpInCount(), 0) << e;
        EXPECT_EQ(CCorrelateBuff::Instance(e)->GetFetchInCount(), fetches[e]) << e;
    }

    EXPECT_EQ(task->WakeUpThread(), FM_OK);
    EXPECT_EQ(CurrentBindings().size(), 4u) << "a bound caller is not bound again";
    EXPECT_EQ(woken.GetWakeUpInCount(), 2);
}

TEST_F(CorrelateTaskTest, ExitFlagsThenDestroyJoinAllThreadsPromptly) {
    Buffers().SetWaitBound(kLongWaitMs);
    Start(4);
    ASSERT_TRUE(AllWaiting(4));
    // Destroy's own wake-up reaches one engine, so with the long bound the exit flags are what
    // lets the other threads leave in time.
    for (int e = 0; e < 4; ++e) CCorrelateBuff::Instance(e)->setExitFlag(true);
    const auto begin = Clock::now();
    CCorrelateTask::Destroy();
    EXPECT_LT(Clock::now() - begin, test::kBound) << "far below the buffers' wait bound";
    EXPECT_FALSE(test::CCorrelateTaskPeer::Alive());
    for (int e = 0; e < 4; ++e) EXPECT_EQ(CCorrelateBuff::Instance(e)->GetInWaiters(), 0);
    CCorrelateTask::Destroy();  // nothing left to destroy
}

TEST_F(CorrelateTaskTest, DestroyAloneCompletesWithinTheWaitBound) {
    const int bound = CCorrelateBuff::kDefaultWaitBoundMs;
    // The time limit below is built on the default bound, so that bound is checked first.
    ASSERT_EQ(Buffers().WaitBound(), bound);
    Start(3);
    ASSERT_TRUE(AllWaiting(3));
    const auto begin = Clock::now();
    CCorrelateTask::Destroy();
    // The caller's own engine is woken; the other threads leave when their bounded wait ends.
    EXPECT_LT(Clock::now() - begin, std::chrono::milliseconds(bound + 2000));
    EXPECT_FALSE(test::CCorrelateTaskPeer::Alive());
    EXPECT_EQ(CurrentBindings().size(), 4u) << "Destroy's wake-up bound the calling thread";
    for (int e = 0; e < 3; ++e) EXPECT_EQ(CCorrelateBuff::Instance(e)->GetInWaiters(), 0);
}

TEST_F(CorrelateTaskTest, ConcurrentInstanceCallsCreateOneTask) {
    CNorvSettingOP::instance()->setCorEngineNum(2);
    test::Latch start(1);
    // One slot per caller, sized up front, so the threads can write without a lock.
    std::vector<CCorrelateTask*> seen(6, nullptr);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < seen.size(); ++i)
        callers.emplace_back([&, i] {
            start.Wait();
            seen[i] = CCorrelateTask::Instance();
        });
    start.CountDown();
    for (std::thread& t : callers) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (CCorrelateTask* task : seen) EXPECT_EQ(task, seen[0]);
    ASSERT_TRUE(AllWaiting(2));
    // Two engines need two threads; a second task would have brought threads of its own and thus
    // more bindings.
    EXPECT_EQ(CurrentBindings().size(), 2u) << "one task, one thread per engine";
    EXPECT_EQ(seen[0]->delMo("1.2.3"), FM_OK);
}

}  // namespace
}  // namespace Norvfm
