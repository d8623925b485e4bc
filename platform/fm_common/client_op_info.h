// The requesting client's operation information, first argument of every operator operation.
#pragma once

#include <cstdint>
#include <string>

#include "SMCommon.hh"

namespace Norvfm {

using SecurityToken = ::SMCommon::SecurityToken;

// The user id of the alarm service itself, when it acts on its own.
constexpr int32_t FM_SYSTEM_USER_ID = -2;

struct ClientOPInfo_t {
    int32_t clientId = 0;  // the client's session id
    std::string clientName;
    int32_t userId = FM_SYSTEM_USER_ID;
    // The client's credential: handed on to rights checks, audit bodies and device operations,
    // never written to a trace, an audit text or an event.
    SecurityToken token;
};

}  // namespace Norvfm
