#include "fm_common/client_mgr.h"

#include <string>

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMClientMgr, instance)

CFMClientMgr::~CFMClientMgr() = default;

void CFMClientMgr::refreshAllUserMOInfo() {
    host::Journal("CFMClientMgr::refreshAllUserMOInfo");
    m_holds.Pass(kRefreshHold);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_refreshThreads.push_back(std::this_thread::get_id());
}

void CFMClientMgr::refreshSpecifiedUserMOInfoByUserID(int32_t userId) {
    host::Journal("CFMClientMgr::refreshSpecifiedUserMOInfoByUserID", std::to_string(userId));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_refreshedUsers.push_back(userId);
    m_userRefreshThreads.push_back(std::this_thread::get_id());
}

int32_t CFMClientMgr::delClient(int32_t sessionId) {
    host::Journal("CFMClientMgr::delClient", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_northClients.erase(sessionId);
    return m_clients.erase(sessionId) ? FM_OK : FM_FAIL;
}

void CFMClientMgr::delClientExceptOne(int32_t sessionId, bool& flag) {
    host::Journal("CFMClientMgr::delClientExceptOne", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    flag = m_clients.count(sessionId) != 0;
    const bool north = m_northClients.count(sessionId) != 0;
    m_clients.clear();
    m_northClients.clear();
    if (flag) m_clients.insert(sessionId);
    if (north) m_northClients.insert(sessionId);
}

void CFMClientMgr::getAllSessionID(std::list<int32_t>& fmSessions, std::list<int32_t>& northSessions) {
    host::Journal("CFMClientMgr::getAllSessionID");
    std::lock_guard<std::mutex> guard(m_mutex);
    fmSessions.assign(m_clients.begin(), m_clients.end());
    northSessions.assign(m_northClients.begin(), m_northClients.end());
}

void CFMClientMgr::AddClient(int32_t sessionId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_clients.insert(sessionId);
}

void CFMClientMgr::AddNorthboundClient(int32_t sessionId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_clients.insert(sessionId);
    m_northClients.insert(sessionId);
}

std::set<int32_t> CFMClientMgr::Clients() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_clients;
}

std::set<int32_t> CFMClientMgr::NorthboundClients() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_northClients;
}

std::vector<int32_t> CFMClientMgr::RefreshedUsers() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_refreshedUsers;
}

std::vector<std::thread::id> CFMClientMgr::UserRefreshThreads() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_userRefreshThreads;
}

std::vector<std::thread::id> CFMClientMgr::RefreshThreads() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_refreshThreads;
}

size_t CFMClientMgr::RefreshCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_refreshThreads.size();
}

}  // namespace Norvfm
