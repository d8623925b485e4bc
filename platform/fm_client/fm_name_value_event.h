// An event that carries a type number and a sequence of name-value pairs (FM::FMNameValueSeq): the
// alarm pre-processing's repeat counts and the oid-to-FDN change list.
#pragma once

#include <omniORB4/CORBA.h>

#include "em_client/field_event.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API FMNameValueEvent : public Norvem::host::FieldEvent {
  public:
    // An event to send: type 0, no pairs; the sender sets the event type.
    FMNameValueEvent();
    // Reads a received event (sharing its body).
    explicit FMNameValueEvent(const Norvem::EventBase& event);
    ~FMNameValueEvent() override;

    // Throws Norvem::EventAttributeTypeMismatch on a missing or mistyped field.
    int getType() const;
    void setType(int type);
    // The pairs as an Any holding an FM::FMNameValueSeq: a reference into the event, so a pointer
    // extracted from it lives as long as the event; not callable on a temporary event.
    const CORBA::Any& getFMNameValueSeq() const&;
    const CORBA::Any& getFMNameValueSeq() const&& = delete;
    void setFMNameValueSeq(const CORBA::Any& pairs);
};

}  // namespace Norvfm
