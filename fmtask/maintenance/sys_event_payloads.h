// Reading the payloads of system events: one helper per event kind, shared by the dispatcher and
// the fuzz target, so both read exactly the same way. A pointer a helper hands out points into the
// event's data: it lives as long as the event.
#pragma once

#include <omniORB4/CORBA.h>

#include "sm_client/security_manager_event.h"

namespace Norvfm {

enum class PayloadRead { Ok, WrongType, Null };

// The security-manager event's additional data as a T.
template <class T>
PayloadRead ReadSMPayload(const SecurityManagerEvent& event, const T*& payload) {
    payload = nullptr;
    if (!(event.getAdditionalData() >>= payload)) return PayloadRead::WrongType;
    return payload ? PayloadRead::Ok : PayloadRead::Null;
}

// The security-manager event's additional data as the mode-switch indicator (0 = switch).
inline bool ReadSMModeIndicator(const SecurityManagerEvent& event, CORBA::Long& indicator) {
    return event.getAdditionalData() >>= indicator;
}

}  // namespace Norvfm
