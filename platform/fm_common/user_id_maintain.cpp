/*
 * Looks user ids up in a mutex-guarded map filled by SetUserID, which overwrites the id of a name
 * already present.
 */
#include "fm_common/user_id_maintain.h"

#include "call_journal.h"

namespace Norvfm {

CUserIDMaintain* g_UserMaintain = nullptr;

CUserIDMaintain::~CUserIDMaintain() = default;

int32_t CUserIDMaintain::GetUserID(const std::string& domain, const std::string& userName) {
    (void)domain;
    host::Journal("CUserIDMaintain::GetUserID", userName);
    std::lock_guard<std::mutex> guard(m_mutex);
    // Names match exactly, case included; a stored id of -1 would look unknown.
    const auto found = m_ids.find(userName);
    return found == m_ids.end() ? -1 : found->second;
}

void CUserIDMaintain::SetUserID(const std::string& userName, int32_t userId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_ids[userName] = userId;
}

}  // namespace Norvfm
