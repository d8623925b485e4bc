#include "fm_mrbinvoker/call_sm_impl.h"

#include "call_journal.h"
#include "sm_client/user_security.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CFMCallSMImpl, instance)

CFMCallSMImpl::~CFMCallSMImpl() = default;

int32_t CFMCallSMImpl::getServiceToken(SMCommon::SecurityToken& token) {
    host::Journal("CFMCallSMImpl::getServiceToken");
    std::string user;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_result != FM_OK) return m_result;
        user = m_serviceUser;
    }
    token = host::CUserSecurity::instance()->IssueToken(user);
    return FM_OK;
}

int32_t CFMCallSMImpl::isInSuperUserGroup(const SMCommon::SecurityToken& token) {
    ++m_superUserChecks;
    host::Journal("CFMCallSMImpl::isInSuperUserGroup");
    std::string user;
    if (!host::CUserSecurity::instance()->UserOf(token, user)) return FM_FAIL;
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_superUsers.count(user) != 0 ? FM_OK : FM_FAIL;
}

void CFMCallSMImpl::AddSuperUser(const std::string& user) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_superUsers.insert(user);
}

void CFMCallSMImpl::SetServiceUser(const std::string& user) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_serviceUser = user;
}

void CFMCallSMImpl::SetServiceTokenResult(int32_t result) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_result = result;
}

}  // namespace Norvfm
