// The equipment manager's event: class id, action id and the payload (data).
#pragma once

#include <omniORB4/CORBA.h>

#include <cstdint>

#include "em_client/field_event.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API EAMEvent : public Norvem::host::FieldEvent {
  public:
    // An event to send, of type "EAMEvent", ids zero, no data.
    EAMEvent();
    // Reads a received event (sharing its body).
    explicit EAMEvent(const Norvem::EventBase& event);
    ~EAMEvent() override;

    // Throw Norvem::EventAttributeTypeMismatch on a missing or mistyped field.
    int16_t getClassID() const;
    void setClassID(int16_t classId);
    int16_t getActID() const;
    void setActID(int16_t actId);
    // The payload: a reference into the event, so a pointer extracted from it lives as long as the
    // event; not callable on a temporary event.
    const CORBA::Any& getData() const&;
    const CORBA::Any& getData() const&& = delete;
    void setData(const CORBA::Any& data);
};

}  // namespace Norvfm
