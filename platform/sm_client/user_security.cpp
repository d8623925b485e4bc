#include "sm_client/user_security.h"

#include <cstdio>
#include <random>

#include "fmtask/result_codes.h"

namespace Norvfm {
namespace host {

FMHOST_DEFINE_SERVICE(CUserSecurity, instance)

CUserSecurity::~CUserSecurity() = default;

std::string CUserSecurity::KeyOf(const SMCommon::SecurityToken& token) {
    std::string key;
    for (CORBA::ULong i = 0; i < token.data.length(); ++i) key.push_back(static_cast<char>(token.data[i]));
    return key;
}

SMCommon::SecurityToken CUserSecurity::IssueToken(const std::string& user) {
    std::random_device random;
    std::lock_guard<std::mutex> guard(m_mutex);
    // Printable, so a test can search every trace and record for it.
    char text[64];
    std::snprintf(text, sizeof text, "SECRET-%08x%08x-%llu", random(), random(),
                  static_cast<unsigned long long>(++m_issued));
    const std::string bytes(text);
    SMCommon::SecurityToken token;
    token.data.length(static_cast<CORBA::ULong>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        token.data[static_cast<CORBA::ULong>(i)] = static_cast<CORBA::Octet>(bytes[i]);
    m_users[bytes] = user;
    return token;
}

bool CUserSecurity::UserOf(const SMCommon::SecurityToken& token, std::string& user) const {
    const std::string key = KeyOf(token);
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_users.find(key);
    if (it == m_users.end()) return false;
    user = it->second;
    return true;
}

int32_t CUserSecurity::OperationRight(const SMCommon::SecurityToken& token, const std::string& key) const {
    std::string user;
    if (!UserOf(token, user)) return UNKNOWN_TOKEN_CODE;
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_refused.find(std::make_pair(user, key));
    return it == m_refused.end() ? FM_OK : it->second;
}

bool CUserSecurity::ObjectRight(const SMCommon::SecurityToken& token, const std::string& object) const {
    std::string user;
    return UserOf(token, user) && ObjectRightOfUser(user, object);
}

bool CUserSecurity::ObjectRightOfUser(const std::string& user, const std::string& object) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_deniedObjects.count(std::make_pair(user, object)) == 0;
}

void CUserSecurity::RefuseOperation(const std::string& user, const std::string& key, int32_t code) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_refused[std::make_pair(user, key)] = code;
}

void CUserSecurity::DenyObject(const std::string& user, const std::string& object) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deniedObjects.insert(std::make_pair(user, object));
}

}  // namespace host
}  // namespace Norvfm
