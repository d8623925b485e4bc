/*
 * Drives the task manager from both of its sides: timers, which are registered, fired and
 * unregistered, and message packs, which are queued for a worker thread. The timer doubles count
 * their runs and deletions or run a hook that the test supplies, and latches put the threads into
 * a known order. The tests go through the shared manager instance, except the stop test, which
 * builds a manager of its own because it destroys it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "fm_common/fm_task_mgr.h"
#include "fmtask/result_codes.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

// Keeps its counters outside the object, since the manager owns and deletes the timer and the test
// still reads the counts afterwards.
class CountingTimer : public TimerTask {
  public:
    CountingTimer(std::atomic<int>& runs, std::atomic<int>* deletions = nullptr)
        : TimerTask("CountingTimer::TimeOut"), m_runs(runs), m_deletions(deletions) {}
    ~CountingTimer() override {
        if (m_deletions) ++*m_deletions;
    }
    int run(int) override {
        ++m_runs;
        return 0;
    }

  private:
    std::atomic<int>& m_runs;
    std::atomic<int>* m_deletions;
};

// A timer whose run blocks until released, or runs a hook.
class HookTimer : public TimerTask {
  public:
    explicit HookTimer(std::function<int(int)> hook)
        : TimerTask("HookTimer::TimeOut"), m_hook(std::move(hook)) {}
    int run(int id) override { return m_hook(id); }

  private:
    std::function<int(int)> m_hook;
};

class TaskMgrTest : public test::HostTest {
  protected:
    CFMTaskMgr& Mgr() { return *CFMTaskMgr::Instance(); }
    // RegisteTimerTask takes the unique_ptr by reference and must empty it; a task left in it is
    // deleted on return from here. The default period of 3600 s keeps the timer threads from
    // adding runs to those a test fires by hand.
    int32_t Register(TimerTask* task, int32_t period = 3600) {
        std::unique_ptr<TimerTask> owned(task);
        int32_t id = Mgr().RegisteTimerTask(owned, 0, period);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns an id.
        EXPECT_EQ(owned, nullptr) << "the manager takes the task";
        return id;
    }
};

TEST_F(TaskMgrTest, TimerIdsRiseFromOneAndAreNeverReused) {
    std::atomic<int> runs{0};
    // An id of 1 needs a manager that has issued none before, so this test depends on the fixture
    // giving it a fresh one.
    EXPECT_EQ(Register(new CountingTimer(runs)), 1);
    EXPECT_EQ(Register(new CountingTimer(runs)), 2);
    EXPECT_EQ(Mgr().UnRegisteTimerTask(2), FM_OK);
    // Id 2 is free again at this point, but the count goes on to 3, so a stale id cannot reach a
    // newer timer.
    EXPECT_EQ(Register(new CountingTimer(runs)), 3);
    std::unique_ptr<TimerTask> none;
    // A null task gets 0, which lies below the first issued id and therefore never names a timer.
    EXPECT_EQ(Mgr().RegisteTimerTask(none, 0, 10), 0);
}

TEST_F(TaskMgrTest, UnknownIdIsRefusedWithoutEffect) {
    std::atomic<int> runs{0};
    const int32_t id = Register(new CountingTimer(runs));
    EXPECT_EQ(Mgr().UnRegisteTimerTask(0), FM_FAIL);
    EXPECT_EQ(Mgr().UnRegisteTimerTask(id + 5), FM_FAIL);
    EXPECT_EQ(Mgr().UnRegisteTimerTask(id), FM_OK);
    EXPECT_EQ(Mgr().UnRegisteTimerTask(id), FM_FAIL);
    // A missing timer gives -1, the same result as a run that threw, so the code alone does not
    // tell the two apart.
    EXPECT_EQ(Mgr().FireTimer(id), -1);
}

TEST_F(TaskMgrTest, FireByHandAndDeleteOnUnregister) {
    std::atomic<int> runs{0};
    std::atomic<int> deletions{0};
    const int32_t id = Register(new CountingTimer(runs, &deletions));
    EXPECT_EQ(Mgr().FireTimer(id), 0);
    EXPECT_EQ(Mgr().FireTimer(id), 0);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Mgr().UnRegisteTimerTask(id), FM_OK);
    // Read straight after the call, so the timer must be deleted before UnRegisteTimerTask returns
    // and not at some later time.
    EXPECT_EQ(deletions, 1);
}

TEST_F(TaskMgrTest, PeriodBelowOneSecondBecomesOneSecondAndRuns) {
    // Two counts, so that a timer which fires once and does not repeat fails the test.
    test::Latch ran(2);
    Register(new HookTimer([&](int) {
                 ran.CountDown();
                 return 0;
             }),
             0);
    EXPECT_TRUE(Traced(TRACE_WARNING, "is below 1 s, 1 s used"));
    EXPECT_TRUE(ran.Wait()) << "a real timer thread runs it once per second";
}

TEST_F(TaskMgrTest, UnregisterWaitsForARunInProgress) {
    test::HeldCall run;
    std::atomic<bool> finished{false};
    const int32_t id = Register(new HookTimer([&](int) {
        run.Hold();
        // Set only after Hold() returns, so the unregistering thread sees true only if the run got
        // past its release.
        finished = true;
        return 0;
    }));
    std::thread firer([&] { Mgr().FireTimer(id); });
    ASSERT_TRUE(run.entered.Wait());
    std::atomic<bool> unregistered{false};
    std::thread unregisterer([&] {
        EXPECT_EQ(Mgr().UnRegisteTimerTask(id), FM_OK);
        EXPECT_TRUE(finished) << "returned while the run was in progress";
        unregistered = true;
    });
    // Once the timer is out of the table, the unregistering thread waits for the run.
    ASSERT_TRUE(test::Eventually([&] { return !Mgr().HasTimer(id); }));
    // The run is still inside Hold() here, so the other thread must still be waiting; the check
    // has to come before the release.
    EXPECT_FALSE(unregistered);
    run.release.CountDown();
    firer.join();
    unregisterer.join();
    EXPECT_TRUE(unregistered);
}

TEST_F(TaskMgrTest, RunMayUnregisterItsOwnTimer) {
    int32_t id = 0;
    std::atomic<int> result{0};
    id = Register(new HookTimer([&](int self) {
        // This call comes from inside the run it would normally wait for, so waiting here would
        // deadlock. The manager has to recognise the case and still return FM_OK.
        result = Mgr().UnRegisteTimerTask(self);
        return 0;
    }));
    EXPECT_EQ(Mgr().FireTimer(id), 0);
    EXPECT_EQ(result, FM_OK);
    EXPECT_FALSE(Mgr().HasTimer(id));
}

TEST_F(TaskMgrTest, ExceptionFromARunIsTraced) {
    // The return type is spelled out because a lambda that only throws is deduced as void, which
    // does not convert to std::function<int(int)>.
    const int32_t id = Register(new HookTimer([](int) -> int { throw std::runtime_error("boom"); }));
    EXPECT_EQ(Mgr().FireTimer(id), -1);
    EXPECT_TRUE(Traced(TRACE_ERROR, "timer HookTimer::TimeOut threw: boom"));
}

TEST_F(TaskMgrTest, TwoTimerRunsOverlap) {
    // The first run waits for the second: only possible with more than one timer thread.
    test::Latch second(1);
    std::atomic<bool> overlapped{false};
    Register(new HookTimer([&](int) {
                 overlapped = second.Wait();
                 return 0;
             }),
             1);
    Register(new HookTimer([&](int) {
                 second.CountDown();
                 return 0;
             }),
             1);
    ASSERT_TRUE(test::Eventually([&] { return overlapped.load(); }));
}

struct PackArg {
    std::atomic<int>* runs;
    std::thread::id* thread;
};

int32_t CountPack(void* arg) {
    // The callback owns its argument and frees it, so every pack needs a PackArg of its own from
    // new.
    std::unique_ptr<PackArg> owned(static_cast<PackArg*>(arg));
    ++*owned->runs;
    *owned->thread = std::this_thread::get_id();
    return FM_OK;
}

TEST_F(TaskMgrTest, PackRunsOnceOnTheWorkerAndIsDeleted) {
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    auto* pack = new CFMAsynMsgPack;
    pack->m_pCallback = &CountPack;
    pack->m_pArg = new PackArg{&runs, &ranOn};
    EXPECT_EQ(Mgr().PutMsg(pack), FM_OK);
    // ranOn is a plain variable written by the worker, so it may be read only after this wait has
    // succeeded.
    ASSERT_TRUE(Mgr().WaitForPacks(10000));
    EXPECT_EQ(runs, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(Mgr().PutMsg(nullptr), FM_FAIL);
}

// Keeps the worker busy: counts the first latch down to show that it has started, then waits on
// the second until the test lets it go.
int32_t BlockPack(void* arg) {
    std::unique_ptr<std::pair<test::Latch*, test::Latch*>> latches(
        static_cast<std::pair<test::Latch*, test::Latch*>*>(arg));
    latches->first->CountDown();
    latches->second->Wait();
    return FM_OK;
}

TEST_F(TaskMgrTest, StopRunsEveryQueuedPack) {
    auto mgr = std::make_unique<CFMTaskMgr>();
    test::Latch started(1);
    test::Latch release(1);
    auto* blocker = new CFMAsynMsgPack;
    blocker->m_pCallback = &BlockPack;
    blocker->m_pArg = new std::pair<test::Latch*, test::Latch*>(&started, &release);
    mgr->PutMsg(blocker);
    // Once the blocker is known to be running, the packs put next have to queue behind it.
    ASSERT_TRUE(started.Wait());
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    for (int i = 0; i < 5; ++i) {
        auto* pack = new CFMAsynMsgPack;
        pack->m_pCallback = &CountPack;
        pack->m_pArg = new PackArg{&runs, &ranOn};
        mgr->PutMsg(pack);
    }
    // Destroying the manager waits for the blocker, so it runs on a second thread while this one
    // is free to count `release` down.
    std::thread stopper([&] { mgr.reset(); });
    release.CountDown();
    stopper.join();
    // The manager is gone by now, so a count of 5 means that the stop dropped none of the packs.
    EXPECT_EQ(runs, 5);
}

}  // namespace
}  // namespace Norvfm
