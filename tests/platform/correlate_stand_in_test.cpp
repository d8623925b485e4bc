#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fm_common/lock.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_common/correlate_maintain.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fmtask/result_codes.h"
#include "support/alarm_builders.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::CsnRange;
using test::Csns;
using test::MakeAlarms;

// Long enough that only a wake-up, records or an exit flag can end a wait within a test's bound.
constexpr int kLongWaitMs = 60000;

class CorrelateStandInTest : public test::HostTest {
  protected:
    // The pool holds what all buffers share in a test, such as the wait bound and the scripted
    // result of FreshBufferSize.
    host::CCorrelateBuffPool& Pool() { return *host::CCorrelateBuffPool::instance(); }
};

TEST_F(CorrelateStandInTest, InputSidesKeepTheirRecordsPerEngine) {
    AlmList first = MakeAlarms(3, 1);
    AlmList second = MakeAlarms(2, 10);
    CCorrelateBuff::Instance(0)->AddInRecords(first);
    CCorrelateBuff::Instance(1)->AddInRecords(second);
    EXPECT_TRUE(first.empty()) << "the buffer takes the records";
    EXPECT_EQ(CCorrelateBuff::Instance(0)->GetInBuffSize(), 3);
    EXPECT_EQ(CCorrelateBuff::GetTotalInBuffSize(), 5);
    EXPECT_EQ(CCorrelateBuff::Instance(1), CCorrelateBuff::Instance(1));
    EXPECT_EQ(CCorrelateBuff::Instance(1)->GetEngineId(), 1);
    // A negative id gives a null pointer and an error trace, so a caller with an unchecked id has
    // to test the result.
    EXPECT_EQ(CCorrelateBuff::Instance(-1), nullptr);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CCorrelateBuff::Instance, invalid engine id -1"));

    Pool().SetWaitBound(kLongWaitMs);
    AlmList batch;
    CCorrelateBuff::Instance(0)->FetchInRecords(batch);
    EXPECT_EQ(Csns(batch), CsnRange(1, 3));
    // Engine 0 gave up its 3 records; the 2 of engine 1 stay in the total.
    EXPECT_EQ(CCorrelateBuff::GetTotalInBuffSize(), 2);
    EXPECT_EQ(CCorrelateBuff::Instance(0)->GetFetchInCount(), 1);
}

TEST_F(CorrelateStandInTest, InputFetchWaitsUntilRecordsAWakeUpOrTheExitFlag) {
    struct Case {
        const char* release;
        std::function<void(CCorrelateBuff&)> act;
        size_t fetched;
    };
    const Case cases[] = {
        {"records",
         [](CCorrelateBuff& b) {
             AlmList batch = MakeAlarms(2);
             b.AddInRecords(batch);
         },
         2},
        {"wake-up", [](CCorrelateBuff& b) { b.WakeUpInThread(); }, 0},
        {"exit flag", [](CCorrelateBuff& b) { b.setExitFlag(true); }, 0},
    };
    Pool().SetWaitBound(kLongWaitMs);
    int engine = 0;
    for (const Case& c : cases) {
        // Each case takes an engine of its own, so the exit flag or a leftover wake-up of one case
        // can't release the fetch of the next.
        CCorrelateBuff& buffer = *CCorrelateBuff::Instance(engine++);
        AlmList batch;
        test::AsyncCall fetch([&] { buffer.FetchInRecords(batch); });
        // Waiting until the buffer reports a waiter makes sure that the release meets a blocked
        // fetch and not one that has yet to start.
        ASSERT_TRUE(test::Eventually([&] { return buffer.GetInWaiters() == 1; })) << c.release;
        c.act(buffer);
        ASSERT_TRUE(fetch.Wait()) << c.release;
        EXPECT_EQ(batch.size(), c.fetched) << c.release;
        EXPECT_EQ(buffer.GetInWaiters(), 0) << c.release;
    }
}

TEST_F(CorrelateStandInTest, AWakeUpGivenBeforeTheFetchReleasesItAndIsUsedUp) {
    Pool().SetWaitBound(kLongWaitMs);
    CCorrelateBuff& buffer = *CCorrelateBuff::Instance(0);
    buffer.WakeUpInThread();
    EXPECT_EQ(buffer.GetWakeUpInCount(), 1);
    AlmList batch;
    test::AsyncCall first([&] { buffer.FetchInRecords(batch); });
    ASSERT_TRUE(first.Wait()) << "the pending wake-up releases the fetch";

    test::AsyncCall second([&] { buffer.FetchInRecords(batch); });
    // A second waiter proves that the first fetch consumed the wake-up; a wake-up that stayed
    // pending would have let this one through.
    ASSERT_TRUE(test::Eventually([&] { return buffer.GetInWaiters() == 1; })) << "the wake-up is used up";
    buffer.setExitFlag(true);
    ASSERT_TRUE(second.Wait());
    EXPECT_TRUE(buffer.GetExitFlag());

    test::AsyncCall third([&] { buffer.FetchInRecords(batch); });
    EXPECT_TRUE(third.Wait()) << "with the exit flag set no fetch waits";
    // Fetches are counted per call, whether or not they waited or brought records.
    EXPECT_EQ(buffer.GetFetchInCount(), 3);
}

TEST_F(CorrelateStandInTest, WaitsEndAtTheBoundWithoutAWakeUp) {
    // A short bound is set here because nothing else ends these two waits, one on the input side
    // and one on the output side.
    Pool().SetWaitBound(20);
    AlmList batch;
    CCorrelateBuff::Instance(0)->FetchInRecords(batch);
    CCorrelateBuff::FetchOutRecords(batch, true);
    EXPECT_TRUE(batch.empty());
}

TEST_F(CorrelateStandInTest, OutputSideIsSharedAndKeepsArrivalOrder) {
    Pool().SetWaitBound(kLongWaitMs);
    AlmList first = MakeAlarms(2, 1);
    AlmList second = MakeAlarms(2, 3);
    CCorrelateBuff::AddOutRecords(first);
    CCorrelateBuff::AddOutRecords(second);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), 4);

    AlmList batch;
    CCorrelateBuff::FetchOutRecords(batch, false);
    EXPECT_EQ(Csns(batch), CsnRange(1, 4));
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), 0);
    CCorrelateBuff::FetchOutRecords(batch, false);
    // Still the 4 records of the first fetch: the second neither adds to the list nor clears it.
    EXPECT_EQ(batch.size(), 4u) << "an empty output side gives nothing, without waiting";
}

TEST_F(CorrelateStandInTest, WaitingOutputFetchIsReleasedByRecordsAWakeUpOrAnExitFlag) {
    struct Case {
        const char* release;
        std::function<void()> act;
        size_t fetched;
    };
    // The exit flag comes last on purpose. It stays set after its case, and since the output side
    // is shared it would release the fetches of later cases too.
    const Case cases[] = {
        {"records",
         [] {
             AlmList batch = MakeAlarms(3);
             CCorrelateBuff::AddOutRecords(batch);
         },
         3},
        {"wake-up", [] { CCorrelateBuff::Instance(1)->WakeUpOutThread(); }, 0},
        {"exit flag", [] { CCorrelateBuff::Instance(2)->setExitFlag(true); }, 0},
    };
    Pool().SetWaitBound(kLongWaitMs);
    for (const Case& c : cases) {
        AlmList batch;
        // The latch only tells that the thread runs, not that it waits already. The outcome is the
        // same either way, because records, a wake-up and the flag all last until the fetch looks
        // at them.
        test::Latch started(1);
        test::AsyncCall fetch([&] {
            started.CountDown();
            CCorrelateBuff::FetchOutRecords(batch, true);
        });
        ASSERT_TRUE(started.Wait());
        c.act();
        ASSERT_TRUE(fetch.Wait()) << c.release;
        EXPECT_EQ(batch.size(), c.fetched) << c.release;
    }
    // Without clearing the flag, it and not the wake-up would release the last fetch, and the
    // check would prove nothing.
    CCorrelateBuff::Instance(2)->setExitFlag(false);
    CCorrelateBuff::Instance(1)->WakeUpOutThread();
    AlmList batch;
    test::AsyncCall fetch([&] { CCorrelateBuff::FetchOutRecords(batch, true); });
    EXPECT_TRUE(fetch.Wait()) << "a wake-up given before the wait releases it";
}

TEST_F(CorrelateStandInTest, FreshBufferSizeAnswersItsScriptedResult) {
    EXPECT_EQ(CCorrelateBuff::FreshBufferSize(), FM_OK);
    Pool().SetFreshBufferSizeResult(FM_FAIL);
    EXPECT_EQ(CCorrelateBuff::FreshBufferSize(), FM_FAIL);
    EXPECT_EQ(Pool().GetFreshBufferSizeCount(), 2);
}

TEST_F(CorrelateStandInTest, EnginesFollowTheCountAndMoveWhatTheyCorrelateToTheOutputSide) {
    EXPECT_EQ(CCorrelateEngine::getEngineNum(), 1);
    CCorrelateEngine::setEngineNum(3);
    EXPECT_EQ(CCorrelateEngine::getEngineNum(), 3);
    EXPECT_EQ(CCorrelateEngine::Instance(2), CCorrelateEngine::Instance(2));
    EXPECT_EQ(CCorrelateEngine::Instance(2)->GetEngineId(), 2);
    EXPECT_EQ(CCorrelateEngine::Instance(-1), nullptr);

    AlmList batch = MakeAlarms(4);
    // Correlating empties the caller's list into the shared output side. Only engine 1's counter
    // rises, which shows that the counts are kept per engine.
    CCorrelateEngine::Instance(1)->correlate(batch);
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(CCorrelateEngine::Instance(1)->GetCorrelatedCount(), 4);
    EXPECT_EQ(CCorrelateEngine::Instance(0)->GetCorrelatedCount(), 0);
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), 4);

    CCorrelateEngine& engine = *CCorrelateEngine::Instance(0);
    EXPECT_EQ(engine.GetObjectCount(), 0);
    engine.SetObjectCount(7000);
    EXPECT_EQ(engine.GetObjectCount(), 7000);
    EXPECT_EQ(engine.SetCurrentTime(1700000123), FM_OK);
    EXPECT_EQ(engine.TimerProcess(), FM_OK);
    EXPECT_EQ(engine.GetCurrentTimeSet(), 1700000123);
    EXPECT_EQ(engine.GetTimerProcessCount(), 1);
}

TEST_F(CorrelateStandInTest, EngineCorrelatesOnlyWhileItsBufferLockIsFree) {
    Lock& lock = CCorrelateBuff::Instance(0)->GetLock();
    std::atomic<bool> correlated{false};
    AlmList batch = MakeAlarms(1);
    // Declared outside the block, since the call can finish only after the guard inside has let go
    // of the lock. Being declared after batch and correlated, it is also destroyed before the two
    // variables its thread uses.
    std::unique_ptr<test::AsyncCall> correlate;
    {
        Lock_Guard timer(lock);  // as the engine timer holds it
        correlate = std::make_unique<test::AsyncCall>([&] {
            CCorrelateEngine::Instance(0)->correlate(batch);
            correlated = true;
        });
        // Gives an engine that ignored the lock time to finish and set the flag.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(correlated);
    }
    ASSERT_TRUE(correlate->Wait());
    EXPECT_EQ(CCorrelateEngine::Instance(0)->GetCorrelatedCount(), 1);
}

TEST_F(CorrelateStandInTest, CorrelationSwitchIsOnUntilSetOff) {
    EXPECT_TRUE(CCorrelateMaintain::instance()->GetEngineSwitchTag());
    CCorrelateMaintain::instance()->SetEngineSwitchTag(false);
    EXPECT_FALSE(CCorrelateMaintain::instance()->GetEngineSwitchTag());
}

}  // namespace
}  // namespace Norvfm
