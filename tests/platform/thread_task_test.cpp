/*
 * Tests the life of a threaded task: open starts the threads, which repeat ProcessTask until stop
 * asks them to end through WakeUpThread and joins them. One double blocks in its pass until it
 * gets work or the stop request, which shows whether stop really releases waiting threads; the
 * other throws from WakeUpThread. Both call stop in their destructors.
 */
#include "fm_common/thread_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

// A task whose pass blocks until work arrives or the stop request releases it.
class BlockingTask : public CThreadTask {
  public:
    explicit BlockingTask(long threads) : CThreadTask("BlockingTask", threads) {}
    // Stops here and not in the base class: once this destructor is done, the mutex and condition
    // are gone and the WakeUpThread override is no longer reached.
    ~BlockingTask() override { stop(); }

    int ProcessTask() override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_blocked;
        m_cond.notify_all();
        // m_exit is never reset, so after a stop request every further pass falls straight through
        // instead of blocking again.
        m_cond.wait(lock, [&] { return m_exit || m_work > 0; });
        --m_blocked;
        if (m_work > 0) {
            --m_work;
            // Counted before the throw below, so a failed pass also counts as done.
            ++m_done;
        }
        if (m_throw) throw std::runtime_error("pass failed");
        return 0;
    }

    int WakeUpThread() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Changed under the mutex, so a pass cannot test the condition, miss this change and then
        // sleep through the notification.
        m_exit = true;
        ++m_wakeUps;
        m_cond.notify_all();
        return 0;
    }

    bool WaitBlocked(int count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Shares m_cond with the blocked passes, which is why the notifications go to all waiters:
        // waking just one could pick the wrong one.
        return m_cond.wait_for(lock, test::kBound, [&] { return m_blocked >= count; });
    }
    void AddWork(bool fail) {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_work;
        m_throw = fail;
        m_cond.notify_all();
    }
    int Done() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_done;
    }
    int WakeUps() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_wakeUps;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    int m_blocked = 0;
    int m_work = 0;
    int m_done = 0;
    int m_wakeUps = 0;
    bool m_exit = false;
    bool m_throw = false;
};

class ThreadTaskTest : public test::HostTest {};

TEST_F(ThreadTaskTest, StopReleasesThreadsBlockedInAPass) {
    BlockingTask task(3);
    EXPECT_EQ(task.GetStatusGuard(), FM_TASK_STATUS_INIT);
    ASSERT_EQ(task.open(0), 0);
    EXPECT_EQ(task.GetStatusGuard(), FM_TASK_STATUS_RUNNING);
    // All three threads must be blocked before the stop, or it would not prove that it releases
    // them.
    ASSERT_TRUE(task.WaitBlocked(3));
    task.stop();
    EXPECT_EQ(task.GetStatusGuard(), FM_TASK_STATUS_STOPPED);
    EXPECT_EQ(task.thr_count(), 0u);
    EXPECT_EQ(task.WakeUps(), 1);
    task.stop();
    EXPECT_EQ(task.WakeUps(), 1) << "a second stop does nothing";
}

TEST_F(ThreadTaskTest, PassExceptionIsTracedAndTheThreadGoesOn) {
    BlockingTask task(1);
    ASSERT_EQ(task.open(0), 0);
    ASSERT_TRUE(task.WaitBlocked(1));
    task.AddWork(true);
    ASSERT_TRUE(
        test::Eventually([&] { return Traced(TRACE_ERROR, "task BlockingTask pass threw: pass failed"); }));
    task.AddWork(false);
    // The task has a single thread, so reaching 2 (the failed pass and this one) proves that the
    // thread survived the exception.
    ASSERT_TRUE(test::Eventually([&] { return task.Done() == 2; }));
    task.stop();
}

TEST_F(ThreadTaskTest, SecondOpenStartsNoThreadsAndStopWithoutOpenIsSafe) {
    BlockingTask task(2);
    ASSERT_EQ(task.open(0), 0);
    ASSERT_EQ(task.open(0), 0);
    ASSERT_TRUE(task.WaitBlocked(2));
    // Still 2 and not 4: the second open returns 0 but adds no threads.
    EXPECT_EQ(task.thr_count(), 2u);
    task.stop();

    BlockingTask idle(1);
    idle.stop();
    EXPECT_EQ(idle.GetStatusGuard(), FM_TASK_STATUS_STOPPED);
    // With no threads to release, stop sets the status without calling WakeUpThread.
    EXPECT_EQ(idle.WakeUps(), 0);
}

}  // namespace
}  // namespace Norvfm

namespace Norvfm {
namespace {

// A task whose stop request throws; its pass waits at most a few milliseconds.
class ThrowingWakeUpTask : public CThreadTask {
  public:
    ThrowingWakeUpTask() : CThreadTask("ThrowingWakeUpTask", 2) {}
    ~ThrowingWakeUpTask() override { stop(); }
    int ProcessTask() override {
        // Nothing wakes this pass, so its short sleep is what lets the threads see the stop and be
        // joined soon.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    }
    int WakeUpThread() override { throw std::runtime_error("wake-up failed"); }
};

TEST_F(ThreadTaskTest, StopJoinsTheThreadsWhateverWakeUpThreadDoes) {
    ThrowingWakeUpTask task;
    ASSERT_EQ(task.open(0), 0);
    ASSERT_EQ(task.thr_count(), 2u);
    // The exception must stay inside stop, because the destructor calls it too and an exception
    // leaving a destructor ends the process.
    EXPECT_NO_THROW(task.stop());
    EXPECT_EQ(task.GetStatusGuard(), FM_TASK_STATUS_STOPPED);
    EXPECT_EQ(task.thr_count(), 0u) << "every thread joined";
    EXPECT_TRUE(Traced(TRACE_ERROR, "CThreadTask::stop, task ThrowingWakeUpTask WakeUpThread threw"));
    EXPECT_NO_THROW(task.stop());  // a second stop finds nothing to do
}

}  // namespace
}  // namespace Norvfm
