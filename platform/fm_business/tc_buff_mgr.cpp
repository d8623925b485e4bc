#include "fm_business/tc_buff_mgr.h"

#include <string>

#include "call_journal.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CTCBuffMgr, Instance)

CTCBuffMgr::~CTCBuffMgr() = default;

void CTCBuffMgr::SessionClean(int32_t sessionId) {
    host::Journal("CTCBuffMgr::SessionClean", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sessions.erase(sessionId);
}

void CTCBuffMgr::SessionCleanExceptOne(int32_t sessionId) {
    host::Journal("CTCBuffMgr::SessionCleanExceptOne", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    const bool kept = m_sessions.count(sessionId) != 0;
    m_sessions.clear();
    if (kept) m_sessions.insert(sessionId);
}

void CTCBuffMgr::AddSession(int32_t sessionId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sessions.insert(sessionId);
}

std::set<int32_t> CTCBuffMgr::Sessions() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_sessions;
}

}  // namespace Norvfm
