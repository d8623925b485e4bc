#include "eamevent/eam_event.h"

namespace Norvfm {

namespace Fields = Norvem::EAMEventFields;

EAMEvent::EAMEvent() : FieldEvent(Fields::Count) {
    setEventType("EAMEvent");
    setClassID(0);
    setActID(0);
    setData(CORBA::Any());
}

EAMEvent::EAMEvent(const Norvem::EventBase& event) : FieldEvent(event) {}

EAMEvent::~EAMEvent() = default;

int16_t EAMEvent::getClassID() const {
    return shortField(Fields::ClassID);
}
void EAMEvent::setClassID(int16_t classId) {
    putShort(Fields::ClassID, classId);
}
int16_t EAMEvent::getActID() const {
    return shortField(Fields::ActID);
}
void EAMEvent::setActID(int16_t actId) {
    putShort(Fields::ActID, actId);
}
const CORBA::Any& EAMEvent::getData() const& {
    return fieldValue(Fields::Data);
}
void EAMEvent::setData(const CORBA::Any& data) {
    putField(Fields::Data, data);
}

}  // namespace Norvfm
