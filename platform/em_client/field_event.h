// Base of the host events whose fields sit in attributes (event_fields.h): writes and reads a field
// by its entry, with the type checked on reading.
#pragma once

#include <omniORB4/CORBA.h>

#include <cstdint>
#include <string>

#include "em_client/event_base.h"
#include "em_client/event_fields.h"
#include "fmhost_export.h"

namespace Norvem {

namespace host {

class FMHOST_API FieldEvent : public EventBase {
  public:
    ~FieldEvent() override;

  protected:
    // An event to send: its fields follow the base's attributes, which rise by the field count.
    explicit FieldEvent(int32_t fieldCount);
    // A received event: shares its body, whose attributes carry the fields.
    explicit FieldEvent(const EventBase& received);

    void putField(const EventField& field, const CORBA::Any& value);
    void putShort(const EventField& field, CORBA::Short value);
    void putLong(const EventField& field, CORBA::Long value);
    void putString(const EventField& field, const std::string& value);
    void putWString(const EventField& field, const std::wstring& value);

    // The field's value, or an empty Any when the event has no such attribute.
    const CORBA::Any& fieldValue(const EventField& field) const;
    // Each throws EventAttributeTypeMismatch (field name, type text) when the value is of another
    // type or missing.
    CORBA::Short shortField(const EventField& field) const;
    CORBA::Long longField(const EventField& field) const;
    std::string stringField(const EventField& field) const;
    std::wstring wstringField(const EventField& field) const;

    int32_t m_baseAttrIndex;
};

}  // namespace host

}  // namespace Norvem
