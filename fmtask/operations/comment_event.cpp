#include "operations/comment_event.h"

namespace Norvfm {

void BuildCommentChangedEvent(int32_t type, int32_t serial, int32_t logType, CCommentChangedEvent& event) {
    event.setPartition(0);
    event.setSourceClass("MyCommentChangedSourceClass");
    event.setEventType("CommentChangedEvent");
    event.setType(type);
    event.setlCsn(serial);
    event.setlLogType(logType);
}

}  // namespace Norvfm
