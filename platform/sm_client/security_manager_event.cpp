#include "sm_client/security_manager_event.h"

namespace Norvfm {

namespace Fields = Norvem::SecurityManagerEventFields;

SecurityManagerEvent::SecurityManagerEvent() : FieldEvent(Fields::Count) {
    setEventType("SecurityManagerEvent");
    setMainType(0);
    setSubType(0);
    setAdditionalData(CORBA::Any());
    setSessionID(0);
    setRole(std::wstring());
    setDomain(std::wstring());
}

SecurityManagerEvent::SecurityManagerEvent(const Norvem::EventBase& event) : FieldEvent(event) {}

SecurityManagerEvent::~SecurityManagerEvent() = default;

int16_t SecurityManagerEvent::getMainType() const {
    return shortField(Fields::MainType);
}
void SecurityManagerEvent::setMainType(int16_t mainType) {
    putShort(Fields::MainType, mainType);
}
int16_t SecurityManagerEvent::getSubType() const {
    return shortField(Fields::SubType);
}
void SecurityManagerEvent::setSubType(int16_t subType) {
    putShort(Fields::SubType, subType);
}

const CORBA::Any& SecurityManagerEvent::getAdditionalData() const& {
    return fieldValue(Fields::AdditionalData);
}
void SecurityManagerEvent::setAdditionalData(const CORBA::Any& data) {
    putField(Fields::AdditionalData, data);
}

int32_t SecurityManagerEvent::getSessionID() const {
    return longField(Fields::SessionID);
}
void SecurityManagerEvent::setSessionID(int32_t sessionId) {
    putLong(Fields::SessionID, sessionId);
}
std::wstring SecurityManagerEvent::getRole() const {
    return wstringField(Fields::Role);
}
void SecurityManagerEvent::setRole(const std::wstring& role) {
    putWString(Fields::Role, role);
}
std::wstring SecurityManagerEvent::getDomain() const {
    return wstringField(Fields::Domain);
}
void SecurityManagerEvent::setDomain(const std::wstring& domain) {
    putWString(Fields::Domain, domain);
}

}  // namespace Norvfm
