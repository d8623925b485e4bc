#include "fm_client/fm_name_value_event.h"

namespace Norvfm {

namespace Fields = Norvem::FMNameValueEventFields;

FMNameValueEvent::FMNameValueEvent() : FieldEvent(Fields::Count) {
    setType(0);
    setFMNameValueSeq(CORBA::Any());
}

FMNameValueEvent::FMNameValueEvent(const Norvem::EventBase& event) : FieldEvent(event) {}

FMNameValueEvent::~FMNameValueEvent() = default;

int FMNameValueEvent::getType() const {
    return longField(Fields::Type);
}
void FMNameValueEvent::setType(int type) {
    putLong(Fields::Type, type);
}
const CORBA::Any& FMNameValueEvent::getFMNameValueSeq() const& {
    return fieldValue(Fields::NameValueSeq);
}
void FMNameValueEvent::setFMNameValueSeq(const CORBA::Any& pairs) {
    putField(Fields::NameValueSeq, pairs);
}

}  // namespace Norvfm
