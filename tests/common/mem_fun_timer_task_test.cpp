/*
 * Checks that a member function wrapped as a timer task receives the id given to run(), that a
 * task turns away a second run while one is in progress, and that an exception does not leave it
 * locked. A Probe is the target object: it notes each id, then may block on a held call or throw,
 * which lets a test stop a run midway on a second thread. All tests but the last call run()
 * directly; the last hands the task to the task manager and fires it by id.
 */
#include "common/mem_fun_timer_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "fm_common/fm_task_mgr.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

constexpr int kResult = 42;

// A timer object: records the ids it is given, may be held inside the call, may throw once.
class Probe {
  public:
    // The id is recorded before work() can block or throw, so a held or failed pass still counts.
    int TimeOut(int timerId) {
        record(timerId);
        return work();
    }
    int TimeOutLong(long timerId) {
        record(timerId);
        return work();
    }
    // Both calls inside at once: each counts down and waits for the other.
    int MeetOther(int) {
        ++calls;
        both.CountDown();
        return both.Wait() ? 0 : -1;
    }

    std::vector<long> Ids() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_ids;
    }

    std::atomic<int> calls{0};
    std::atomic<bool> throwOnce{false};
    // Not owned. It must be set before the first run and outlive the last; null means the call
    // passes straight through.
    test::HeldCall* hold = nullptr;
    test::Latch both{2};

  private:
    void record(long id) {
        ++calls;
        std::lock_guard<std::mutex> guard(m_mutex);
        m_ids.push_back(id);
    }
    int work() {
        if (hold) hold->Hold();
        // The exchange reads and clears the flag in one step, so only one pass throws even if two
        // arrive together.
        if (throwOnce.exchange(false)) throw std::runtime_error("pass failed");
        return kResult;
    }

    std::mutex m_mutex;
    std::vector<long> m_ids;
};

class MemFunTimerTaskTest : public test::HostTest {};

TEST_F(MemFunTimerTaskTest, ARunWhileTheMemberRunsIsRefusedAndTheNextRunsAgain) {
    Probe probe;
    test::HeldCall held;
    probe.hold = &held;
    auto task = makeMemFunTimerTaskNoReEnter("Probe::TimeOut", &probe, &Probe::TimeOut);
    EXPECT_EQ(task->GetName(), "Probe::TimeOut");

    int first = 0;
    test::AsyncCall call([&] { first = task->run(7); });
    // Without this wait the second run could enter the member first and block the test thread in
    // Hold().
    ASSERT_TRUE(held.entered.Wait());
    // 1 is the task's refusal, distinct from the member's 42; the unchanged call count confirms
    // the member was not entered.
    EXPECT_EQ(task->run(7), 1);
    EXPECT_EQ(probe.calls, 1);
    held.release.CountDown();
    ASSERT_TRUE(call.Wait());
    EXPECT_EQ(first, kResult);

    EXPECT_EQ(task->run(8), kResult);
    EXPECT_EQ(probe.calls, 2);
}

TEST_F(MemFunTimerTaskTest, TwoTasksOnOneObjectRunTheMemberAtOnce) {
    Probe probe;
    auto a = makeMemFunTimerTaskNoReEnter("Probe::TimeOut", &probe, &Probe::MeetOther);
    auto b = makeMemFunTimerTaskNoReEnter("Probe::TimeOut", &probe, &Probe::MeetOther);
    // The member returns 0 or -1, so a leftover -2 means that the run never stored a result.
    int resultA = -2;
    int resultB = -2;
    test::AsyncCall callA([&] { resultA = a->run(1); });
    test::AsyncCall callB([&] { resultB = b->run(2); });
    ASSERT_TRUE(callA.Wait());
    ASSERT_TRUE(callB.Wait());
    EXPECT_EQ(resultA, 0);  // each met the other inside the member
    EXPECT_EQ(resultB, 0);
    EXPECT_EQ(probe.calls, 2);
}

TEST_F(MemFunTimerTaskTest, TheTimerIdReachesTheMemberUnchanged) {
    for (int id : {0, 1, -1, 33000, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(id);
        Probe probe;
        auto byInt = makeMemFunTimerTaskNoReEnter("Probe::TimeOut", &probe, &Probe::TimeOut);
        auto byLong = makeMemFunTimerTaskNoReEnter("Probe::TimeOut", &probe, &Probe::TimeOutLong);
        EXPECT_EQ(byInt->run(id), kResult);
        EXPECT_EQ(byLong->run(id), kResult);
        EXPECT_EQ(probe.Ids(), (std::vector<long>{id, id}));
    }
}

TEST_F(MemFunTimerTaskTest, AThrowingMemberLeavesTheTaskRunnable) {
    Probe probe;
    probe.throwOnce = true;
    auto task = makeMemFunTimerTaskNoReEnter("Probe::TimeOut", &probe, &Probe::TimeOut);
    EXPECT_THROW(task->run(3), std::runtime_error);
    EXPECT_EQ(task->run(3), kResult);
    EXPECT_EQ(probe.calls, 2);
}

TEST_F(MemFunTimerTaskTest, TheTaskManagerTracesAThrowAndKeepsTheTimer) {
    Probe probe;
    probe.throwOnce = true;
    std::unique_ptr<TimerTask> task = makeMemFunTimerTaskNoReEnter("Probe::TimeOut", &probe, &Probe::TimeOut);
    CFMTaskMgr* manager = CFMTaskMgr::Instance();
    // The returned id is both the handle for FireTimer and the value the member receives.
    const int32_t id = manager->RegisteTimerTask(task, 0, 3600);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(task);  // the manager owns it now

    EXPECT_EQ(manager->FireTimer(id), -1);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CFMTaskMgr, timer Probe::TimeOut threw: pass failed"));
    EXPECT_EQ(manager->FireTimer(id), kResult);
    EXPECT_EQ(manager->FireTimer(id), kResult);

    // Deleting the task leaves the object as it was.
    EXPECT_EQ(manager->UnRegisteTimerTask(id), FM_OK);
    EXPECT_EQ(probe.TimeOut(id), kResult);
    // Three fires plus the direct call make four entries; the fire that threw had already recorded
    // its id.
    EXPECT_EQ(probe.Ids(), (std::vector<long>{id, id, id, id}));
}

}  // namespace
}  // namespace Norvfm
