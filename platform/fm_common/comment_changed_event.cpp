#include "fm_common/comment_changed_event.h"

namespace Norvfm {

namespace Fields = Norvem::CommentChangedEventFields;

// The header (partition, source class, event type) is left to the sender, as the host's event is.
CCommentChangedEvent::CCommentChangedEvent() : FieldEvent(Fields::Count) {
    setType(0);
    setlCsn(0);
    setlLogType(0);
}

CCommentChangedEvent::CCommentChangedEvent(const Norvem::EventBase& event) : FieldEvent(event) {}

CCommentChangedEvent::~CCommentChangedEvent() = default;

int32_t CCommentChangedEvent::getType() const {
    return longField(Fields::Type);
}
void CCommentChangedEvent::setType(int32_t type) {
    putLong(Fields::Type, type);
}
int32_t CCommentChangedEvent::getlCsn() const {
    return longField(Fields::Csn);
}
void CCommentChangedEvent::setlCsn(int32_t csn) {
    putLong(Fields::Csn, csn);
}
int32_t CCommentChangedEvent::getlLogType() const {
    return longField(Fields::LogType);
}
void CCommentChangedEvent::setlLogType(int32_t logType) {
    putLong(Fields::LogType, logType);
}

}  // namespace Norvfm
