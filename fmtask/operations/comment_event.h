// The comment-change event the operation task sends: a manual notification of a record, or an alarm
// list locked or unlocked. One builder for all three, so the event's header stays the same.
#pragma once

#include <cstdint>

#include "fm_common/comment_changed_event.h"

namespace Norvfm {

enum : int32_t { COMMENT_EVENT_NOTIFY = 3, COMMENT_EVENT_LIST_LOCKED = 4, COMMENT_EVENT_LIST_UNLOCKED = 5 };

// Fills the event: partition 0, its source class and event type, `type`, `serial` (the record's
// csn, or the alarm-list id for the list events) and the log type.
void BuildCommentChangedEvent(int32_t type, int32_t serial, int32_t logType, CCommentChangedEvent& event);

}  // namespace Norvfm
