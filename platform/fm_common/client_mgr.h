// The client manager: the alarm service's clients and their users' managed-object information.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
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
    // Reloads the managed objects of one user.
    virtual void refreshSpecifiedUserMOInfoByUserID(int32_t userId);
    // Drops a client session (and its northbound role). FM_OK, FM_FAIL for an unknown session.
    virtual int32_t delClient(int32_t sessionId);
    // Drops every client session but the given one; the flag tells whether that one is a client.
    virtual void delClientExceptOne(int32_t sessionId, bool& flag);
    // The client sessions of the alarm service, and the northbound ones among them, ascending.
    virtual void getAllSessionID(std::list<int32_t>& fmSessions, std::list<int32_t>& northSessions);

    // --- stand-in control (tests, example host) ---
    // The threads the refreshes ran on, oldest first.
    std::vector<std::thread::id> RefreshThreads() const;
    size_t RefreshCount() const;
    // Key "refreshAllUserMOInfo" holds every refresh.
    host::CallHolds& Holds() { return m_holds; }
    static constexpr const char* kRefreshHold = "refreshAllUserMOInfo";
    // A client session; a northbound one is also a client session.
    void AddClient(int32_t sessionId);
    void AddNorthboundClient(int32_t sessionId);
    std::set<int32_t> Clients() const;
    std::set<int32_t> NorthboundClients() const;
    // The user ids refreshed one by one, with the threads they were refreshed on, oldest first.
    std::vector<int32_t> RefreshedUsers() const;
    std::vector<std::thread::id> UserRefreshThreads() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<std::thread::id> m_refreshThreads;
    std::set<int32_t> m_clients;
    std::set<int32_t> m_northClients;
    std::vector<int32_t> m_refreshedUsers;
    std::vector<std::thread::id> m_userRefreshThreads;
    host::CallHolds m_holds;
};

}  // namespace Norvfm
