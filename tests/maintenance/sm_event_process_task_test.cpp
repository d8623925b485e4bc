/*
 * Checks how a CSMEventProcessTask turns queued event codes into refreshes by the client manager
 * on the task's own thread. For a refresh code, a pass pauses 3000 ms and then calls
 * refreshAllUserMOInfo() once, however often the code was requested; another code is just taken
 * off the queue. The tests hold the refresh to block the thread at a known point, add codes
 * meanwhile, release it and compare refresh count, pauses and traces. Holds and replacement
 * managers must be set up before the request they are meant to affect.
 */
#include "fmtask/sm_event_process_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "fm_common/client_mgr.h"
#include "fmtask/result_codes.h"
#include "maintenance/worker_task_fixture.h"

namespace Norvfm {
namespace test {
namespace {

constexpr int32_t kRefresh = SM_EVT_REFRESH_ALL_USER_MO;
// Repeating a queued code leaves the size at 1, so this trace appears for each repeat as well.
const char* const kSizeOne = "CSMEventProcessTask::Add: Msg list size is: 1";

class SMEventProcessTaskTest : public WorkerTaskTest<CSMEventProcessTask> {
  protected:
    SMEventProcessTaskTest() : WorkerTaskTest("CSMEventProcessTask::ProcessTask enter") {}

    void ReleaseHolds() override { Clients().Holds().ReleaseAll(); }

    static CFMClientMgr& Clients() { return *CFMClientMgr::instance(); }
    static void HoldRefreshes() { Clients().Holds().Hold(CFMClientMgr::kRefreshHold); }
    static bool RefreshHeld() { return Clients().Holds().WaitHeld(CFMClientMgr::kRefreshHold); }
    static void ReleaseRefreshes() { Clients().Holds().Release(CFMClientMgr::kRefreshHold); }

    // The pauses that let a burst collapse; any pause the task framework takes between passes is not
    // counted.
    std::vector<uint32_t> BurstPauses() {
        std::vector<uint32_t> pauses = Os().Pauses();
        // Keeps the order and drops the rest: {20, 3000, 20} becomes {3000}.
        pauses.erase(std::remove_if(pauses.begin(), pauses.end(), [](uint32_t ms) { return ms != 3000; }),
                     pauses.end());
        return pauses;
    }
};

TEST_F(SMEventProcessTaskTest, OneRequestPausesThenRefreshesOnceOnTheTaskThread) {
    HoldRefreshes();
    CSMEventProcessTask& task = Start();
    EXPECT_EQ(task.GetTaskName(), "CSMEventProcessTask");
    EXPECT_EQ(task.Add(kRefresh), FM_OK);
    ASSERT_TRUE(RefreshHeld());
    // The pause came before the refresh.
    EXPECT_EQ(BurstPauses(), std::vector<uint32_t>{3000});
    ReleaseRefreshes();
    // Pass 2 starts only after the refresh of pass 1 has returned, so the count below is settled.
    ASSERT_TRUE(InPass(2));
    ASSERT_EQ(Clients().RefreshCount(), 1u);
    EXPECT_NE(Clients().RefreshThreads().front(), std::this_thread::get_id());
    // The stop wakes the waiting pass, which must not take the wake-up for a request; hence the
    // same counts are checked again.
    task.stop();
    EXPECT_EQ(Clients().RefreshCount(), 1u);
    EXPECT_EQ(BurstPauses().size(), 1u);
}

TEST_F(SMEventProcessTaskTest, RequestsDuringARefreshCollapseIntoOneMorePass) {
    HoldRefreshes();
    CSMEventProcessTask& task = Start();
    task.Add(kRefresh);
    ASSERT_TRUE(RefreshHeld());
    // The running pass has already taken its request, so the first of the ten adds finds the queue
    // empty and the other nine find their code there: ten traces of size 1.
    const size_t before = TraceCount(TRACE_DETAIL, kSizeOne);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(task.Add(kRefresh), FM_OK);
    EXPECT_EQ(TraceCount(TRACE_DETAIL, kSizeOne), before + 10);
    ReleaseRefreshes();
    // The second pass serves the ten at once; the third waits for more.
    ASSERT_TRUE(InPass(3));
    ASSERT_EQ(Clients().RefreshCount(), 2u);
    EXPECT_EQ(BurstPauses(), (std::vector<uint32_t>{3000, 3000}));
    const std::vector<std::thread::id> threads = Clients().RefreshThreads();
    EXPECT_EQ(threads.front(), threads.back());
    task.stop();
    EXPECT_EQ(Clients().RefreshCount(), 2u);
    EXPECT_EQ(BurstPauses().size(), 2u);
}

TEST_F(SMEventProcessTaskTest, OtherCodeIsQueuedAndEmptiedWithoutPauseOrRefresh) {
    // Queued while the thread is held in a first refresh, so the queue's size is known.
    HoldRefreshes();
    CSMEventProcessTask& task = Start();
    task.Add(kRefresh);
    ASSERT_TRUE(RefreshHeld());
    const size_t before = TraceCount(TRACE_DETAIL, kSizeOne);
    EXPECT_EQ(task.Add(7), FM_OK);
    EXPECT_EQ(TraceCount(TRACE_DETAIL, kSizeOne), before + 1);
    ReleaseRefreshes();
    // Pass 1 refreshes, pass 2 takes code 7, and pass 3 shows that pass 2 has ended.
    ASSERT_TRUE(InPass(3));
    task.stop();
    // Emptied: a code queued after the stop is alone in the queue.
    task.Add(8);
    // One trace came from 7 and one from 8. Had 7 still been queued, adding 8 would have made the
    // size 2 and the count would stay at before + 1.
    EXPECT_EQ(TraceCount(TRACE_DETAIL, kSizeOne), before + 2);
    EXPECT_EQ(BurstPauses().size(), 1u);
    EXPECT_EQ(Clients().RefreshCount(), 1u);
}

TEST_F(SMEventProcessTaskTest, StopWhileWaitingJoinsWithoutRefresh) {
    CSMEventProcessTask& task = Start();
    // Makes sure the thread has entered its pass, so that the stop has to wake it.
    ASSERT_TRUE(InPass(1));
    AsyncCall stop([&] { task.stop(); });
    ASSERT_TRUE(stop.Wait());
    EXPECT_EQ(task.GetStatusGuard(), FM_TASK_STATUS_STOPPED);
    EXPECT_TRUE(BurstPauses().empty());
    EXPECT_EQ(Clients().RefreshCount(), 0u);
}

TEST_F(SMEventProcessTaskTest, DeleteStopsAWaitingThread) {
    Start();
    ASSERT_TRUE(InPass(1));
    // No stop() comes first, so the deletion itself has to wake the thread and join it.
    AsyncCall destroy([&] { m_task.reset(); });
    ASSERT_TRUE(destroy.Wait());
    EXPECT_TRUE(Traced(0, "CSMEventProcessTask::WakeUpThread enter"));
    EXPECT_EQ(Clients().RefreshCount(), 0u);
}

TEST_F(SMEventProcessTaskTest, DeleteWaitsForTheRefreshInProgress) {
    HoldRefreshes();
    Start().Add(kRefresh);
    ASSERT_TRUE(RefreshHeld());
    AsyncCall destroy([&] { m_task.reset(); });
    // The deletion cannot finish before this, because the worker is still inside the refresh.
    ReleaseRefreshes();
    ASSERT_TRUE(destroy.Wait());
    EXPECT_EQ(Clients().RefreshCount(), 1u);
}

TEST_F(SMEventProcessTaskTest, ThrowingRefreshIsTracedAndTheThreadGoesOn) {
    // Throws on the first call and hands later ones to the base class, which counts them.
    struct FailingOnce : CFMClientMgr {
        void refreshAllUserMOInfo() override {
            if (calls++ == 0) throw std::runtime_error("client manager down");
            CFMClientMgr::refreshAllUserMOInfo();
        }
        std::atomic<int> calls{0};
    };
    CFMClientMgr::Install(std::make_unique<FailingOnce>());
    CSMEventProcessTask& task = Start();
    task.Add(kRefresh);
    // Waiting for the trace keeps the second request out of the first pass. If both were served by
    // the refresh that throws, the count would never reach 1.
    ASSERT_TRUE(Eventually(
        [] { return Traced(TRACE_ERROR, "CSMEventProcessTask::ProcessTask, throw some exception!"); }));
    task.Add(kRefresh);
    ASSERT_TRUE(Eventually([] { return Clients().RefreshCount() == 1; }));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
