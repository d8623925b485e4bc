// Reading the payloads of system events: one helper per event kind, shared by the dispatcher and
// the fuzz target, so both read exactly the same way. A pointer a helper hands out points into the
// event's data: it lives as long as the event.
#pragma once

#include <omniORB4/CORBA.h>

#include <list>
#include <string>

#include "FM.hh"
#include "eamevent/eam_event.h"
#include "fm_client/fm_name_value_event.h"
#include "fm_common/fm_records.h"
#include "sm_client/security_manager_event.h"

namespace Norvfm {

enum class PayloadRead { Ok, WrongType, Null };

// A string member of a payload as text (a null member as empty).
inline std::string PayloadText(const char* text) {
    return text ? std::string(text) : std::string();
}

// The data as a T.
template <class T>
PayloadRead ReadAnyPayload(const CORBA::Any& data, const T*& payload) {
    payload = nullptr;
    if (!(data >>= payload)) return PayloadRead::WrongType;
    return payload ? PayloadRead::Ok : PayloadRead::Null;
}

// The security-manager event's additional data as a T.
template <class T>
PayloadRead ReadSMPayload(const SecurityManagerEvent& event, const T*& payload) {
    return ReadAnyPayload(event.getAdditionalData(), payload);
}

// The security-manager event's additional data as the mode-switch indicator (0 = switch).
inline bool ReadSMModeIndicator(const SecurityManagerEvent& event, CORBA::Long& indicator) {
    return event.getAdditionalData() >>= indicator;
}

// The equipment event's data as a T (NESeq, ModifyInfoSeq, TypeInfoSeq).
template <class T>
PayloadRead ReadEAMPayload(const EAMEvent& event, const T*& payload) {
    return ReadAnyPayload(event.getData(), payload);
}

// The name-value event's pairs, copied in sequence order; nothing is copied unless Ok.
inline PayloadRead ReadNameValuePairs(const FMNameValueEvent& event, std::list<FMNameValue_t>& pairs) {
    const FM::FMNameValueSeq* seq = nullptr;
    const PayloadRead read = ReadAnyPayload(event.getFMNameValueSeq(), seq);
    if (read != PayloadRead::Ok) return read;
    for (CORBA::ULong i = 0; i < seq->length(); ++i) {
        FMNameValue_t pair;
        pair.name = PayloadText((*seq)[i].name.in());
        pair.value = PayloadText((*seq)[i].value.in());
        pairs.push_back(pair);
    }
    return PayloadRead::Ok;
}

}  // namespace Norvfm
