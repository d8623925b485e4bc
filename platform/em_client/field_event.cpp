#include "em_client/field_event.h"

#include "em_stub/event_attribute_type_mismatch.h"

namespace Norvem {

host::FieldEvent::FieldEvent(int32_t fieldCount) : m_baseAttrIndex(getAttrCount()) {
    setAttrCount(m_baseAttrIndex + fieldCount);
}

host::FieldEvent::FieldEvent(const EventBase& received) : m_baseAttrIndex(getAttrCount()) {
    setEventBody(received.getEventBody());
}

host::FieldEvent::~FieldEvent() = default;

void host::FieldEvent::putField(const EventField& field, const CORBA::Any& value) {
    setAttrName(m_baseAttrIndex + field.offset, field.name);
    setAttrValue(m_baseAttrIndex + field.offset, value);
}

void host::FieldEvent::putShort(const EventField& field, CORBA::Short value) {
    CORBA::Any any;
    any <<= value;
    putField(field, any);
}

void host::FieldEvent::putLong(const EventField& field, CORBA::Long value) {
    CORBA::Any any;
    any <<= value;
    putField(field, any);
}

void host::FieldEvent::putString(const EventField& field, const std::string& value) {
    CORBA::Any any;
    any <<= value.c_str();
    putField(field, any);
}

void host::FieldEvent::putWString(const EventField& field, const std::wstring& value) {
    CORBA::Any any;
    any <<= value.c_str();
    putField(field, any);
}

const CORBA::Any& host::FieldEvent::fieldValue(const EventField& field) const {
    return getAttrValue(m_baseAttrIndex + field.offset);
}

CORBA::Short host::FieldEvent::shortField(const EventField& field) const {
    CORBA::Short value = 0;
    if (!(fieldValue(field) >>= value)) throw EventAttributeTypeMismatch(field.name, "CORBA::Short");
    return value;
}

CORBA::Long host::FieldEvent::longField(const EventField& field) const {
    CORBA::Long value = 0;
    if (!(fieldValue(field) >>= value)) throw EventAttributeTypeMismatch(field.name, "CORBA::Long");
    return value;
}

std::string host::FieldEvent::stringField(const EventField& field) const {
    const char* value = nullptr;
    if (!(fieldValue(field) >>= value) || !value) throw EventAttributeTypeMismatch(field.name, "const char*");
    return value;
}

std::wstring host::FieldEvent::wstringField(const EventField& field) const {
    const CORBA::WChar* value = nullptr;
    if (!(fieldValue(field) >>= value) || !value) {
        throw EventAttributeTypeMismatch(field.name, "const CORBA::WChar*");
    }
    return value;
}

}  // namespace Norvem
