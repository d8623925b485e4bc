// Shared set-up of the tests of the tasks the host constructs itself (security-event and
// NE-synchronisation threads): a fresh host with function traces on, so a test can tell which pass
// the thread is in, and the task deleted (which stops its thread) after the holds of the test's
// host calls are released.
#pragma once

#include <memory>
#include <string>

#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {

template <class Task>
class WorkerTaskTest : public HostTest {
  protected:
    explicit WorkerTaskTest(const char* passEnter) : m_passEnter(passEnter) {}

    void SetUp() override {
        HostTest::SetUp();
        TraceClient::SetFunctionTrace(true);
    }

    void TearDown() override {
        ReleaseHolds();
        m_task.reset();
        TraceClient::SetFunctionTrace(false);
        HostTest::TearDown();
    }

    // Lets every held host call of the test go on, so the task's thread can be joined.
    virtual void ReleaseHolds() = 0;

    Task& Start() {
        m_task = std::make_unique<Task>();
        return *m_task;
    }

    // The thread has entered its n-th pass (and waits there for work unless it has some).
    bool InPass(size_t n) const {
        const std::string enter = m_passEnter;
        return Eventually([n, enter] { return TraceCount(0, enter) >= n; });
    }

    std::unique_ptr<Task> m_task;

  private:
    const char* m_passEnter;
};

}  // namespace test
}  // namespace Norvfm
