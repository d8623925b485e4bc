// The client manager: the alarm service's clients and their users' managed-object information.
#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "call_holds.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CFMClientMgr {
  public:
    virtual ~CFMClientMgr();
    FMHOST_SERVICE(CFMClientMgr, instance);

    // Reloads the managed objects every user may see.
    virtual void refreshAllUserMOInfo();

    // --- stand-in control (tests, example host) ---
    // The threads the refreshes ran on, oldest first.
    std::vector<std::thread::id> RefreshThreads() const;
    size_t RefreshCount() const;
    // Key "refreshAllUserMOInfo" holds every refresh.
    host::CallHolds& Holds() { return m_holds; }
    static constexpr const char* kRefreshHold = "refreshAllUserMOInfo";

  private:
    mutable std::mutex m_mutex;
    std::vector<std::thread::id> m_refreshThreads;
    host::CallHolds m_holds;
};

}  // namespace Norvfm
