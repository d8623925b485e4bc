// The security manager's event: main and sub type, the payload (additional data), the session, the
// role and the domain.
#pragma once

#include <omniORB4/CORBA.h>

#include <cstdint>
#include <string>

#include "em_client/field_event.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API SecurityManagerEvent : public Norvem::host::FieldEvent {
  public:
    // An event to send, of type "SecurityManagerEvent", every field zero or empty.
    SecurityManagerEvent();
    // Reads a received event (sharing its body).
    explicit SecurityManagerEvent(const Norvem::EventBase& event);
    ~SecurityManagerEvent() override;

    // The getters of typed fields throw Norvem::EventAttributeTypeMismatch on a missing or
    // mistyped field.
    int16_t getMainType() const;
    void setMainType(int16_t mainType);
    int16_t getSubType() const;
    void setSubType(int16_t subType);
    // The payload: a reference into the event, so a pointer extracted from it lives as long as the
    // event; not callable on a temporary event.
    const CORBA::Any& getAdditionalData() const&;
    const CORBA::Any& getAdditionalData() const&& = delete;
    void setAdditionalData(const CORBA::Any& data);
    int32_t getSessionID() const;
    void setSessionID(int32_t sessionId);
    std::wstring getRole() const;
    void setRole(const std::wstring& role);
    std::wstring getDomain() const;
    void setDomain(const std::wstring& domain);
};

}  // namespace Norvfm
