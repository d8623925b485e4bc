// Holds on stand-in calls, for thread tests: a test holds a key, and a stand-in call on that key
// waits inside the call until the test releases the key, so the test can act while the library's
// thread is known to be in the middle of that host call. A held call gives up after a generous bound
// (with a level-4 trace), so a forgotten release never leaves a task that cannot be stopped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {
namespace host {

class FMHOST_API CallHolds {
  public:
    static constexpr std::chrono::milliseconds kHoldBound{20000};

    // Calls on the key wait from now on, until Release.
    void Hold(const std::string& key);
    // Lets the waiting calls on the key go on, and later calls pass.
    void Release(const std::string& key);
    void ReleaseAll();
    // Waits until a call waits on the key; false when the bound passed first.
    bool WaitHeld(const std::string& key, std::chrono::milliseconds bound = std::chrono::seconds(10));

    // Called by a stand-in at the point where it may be held.
    void Pass(const std::string& key);

  private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::set<std::string> m_held;
    std::map<std::string, int> m_waiting;
};

}  // namespace host
}  // namespace Norvfm
