// Clients for tests: a client's operation information with a token issued to its user.
#pragma once

#include <cstdint>
#include <string>

#include "fm_common/client_op_info.h"
#include "sm_client/user_security.h"

namespace Norvfm {
namespace test {

inline ClientOPInfo_t MakeClient(const std::string& user, int32_t sessionId = 7, int32_t userId = 100) {
    ClientOPInfo_t client;
    client.clientId = sessionId;
    client.clientName = user;
    client.userId = userId;
    client.token = host::CUserSecurity::instance()->IssueToken(user);
    return client;
}

// The token's bytes as text, to search traces and records for it.
inline std::string TokenText(const SecurityToken& token) {
    std::string text;
    for (CORBA::ULong i = 0; i < token.data.length(); ++i) text.push_back(static_cast<char>(token.data[i]));
    return text;
}

}  // namespace test
}  // namespace Norvfm
