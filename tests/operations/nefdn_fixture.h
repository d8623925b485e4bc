// The NE FDN update's tests: every host call of the update follows a script, and each call is
// recorded with the receive task's state at that moment ("CFdnManager::updateNefdnID paused 0":
// fetching paused, no change queued).
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "fm_common/fdn_manager.h"
#include "fm_common/fm_records.h"
#include "fmtask/alm_rec_task.h"
#include "operations/operate_task_fixture.h"
#include "support/faults.h"
#include "support/peers.h"

namespace Norvfm {
namespace test {

struct NefdnNames {
    std::string oldFdn = "NE=1";
    std::string oldNeFdn = "NE=1";
    std::string newFdn = "NE=7";
    std::string newNeFdn = "NE=7";
};

inline std::list<FMNameValue_t> NefdnRequest(const NefdnNames& names, int32_t startTime = 1000) {
    return {{"oldFdn", names.oldFdn},
            {"oldNeFdn", names.oldNeFdn},
            {"newFdn", names.newFdn},
            {"newNeFdn", names.newNeFdn},
            {"oldNEType", "5"},
            {"newNEType", "6"},
            {"startTime", std::to_string(startTime)}};
}

class NefdnTest : public OperateTaskTest {
  protected:
    explicit NefdnTest(bool captureJobs = true) : m_captureJobs(captureJobs) {}

    void SetUp() override {
        OperateTaskTest::SetUp();
        m_doubles = InstallNefdnDoubles(m_script, m_captureJobs);
        m_script.Observe([this](const std::string& call) {
            // The receive task is looked at as it is, never created here.
            CAlmRecTask* receiver = CAlmRecTaskPeer::Current();
            std::string state = " none";
            if (receiver)
                state = std::string(receiver->GetFetchAlmFlag() ? " fetching " : " paused ") +
                        std::to_string(receiver->GetPendingFdnChangeCount());
            std::lock_guard<std::mutex> guard(m_callsMutex);
            m_calls.push_back(call + state);
        });
    }

    // The scripted calls in order, each with the receive task's state.
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> guard(m_callsMutex);
        return m_calls;
    }
    static CAlmRecTask& Receiver() { return *CAlmRecTask::Instance(); }
    static CFdnManager& Fdns() { return *CFdnManager::instance(); }

    NefdnScript m_script;
    NefdnDoubles m_doubles{};

  private:
    bool m_captureJobs;
    std::mutex m_callsMutex;
    std::vector<std::string> m_calls;
};

}  // namespace test
}  // namespace Norvfm
