#include "fm_common/client_mgr.h"

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMClientMgr, instance)

CFMClientMgr::~CFMClientMgr() = default;

void CFMClientMgr::refreshAllUserMOInfo() {
    host::Journal("CFMClientMgr::refreshAllUserMOInfo");
    m_holds.Pass(kRefreshHold);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_refreshThreads.push_back(std::this_thread::get_id());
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
