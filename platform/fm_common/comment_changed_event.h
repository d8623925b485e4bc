// The comment-change event: a record's comment or manual-notification mark changed (type 3), or an
// alarm list was locked (4) or unlocked (5). Built to send (the default constructor) or to read a
// received event.
#pragma once

#include <cstdint>

#include "em_client/field_event.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CCommentChangedEvent : public Norvem::host::FieldEvent {
  public:
    // Partition 0, source class "MyCommentChangedSourceClass", event type "CommentChangedEvent";
    // type, serial number and log type 0.
    CCommentChangedEvent();
    // Reads a received event (sharing its body).
    explicit CCommentChangedEvent(const Norvem::EventBase& event);
    ~CCommentChangedEvent() override;

    // The getters throw Norvem::EventAttributeTypeMismatch on a missing or mistyped field.
    int32_t getType() const;
    void setType(int32_t type);
    // The record's serial number; the alarm-list id for types 4 and 5.
    int32_t getlCsn() const;
    void setlCsn(int32_t csn);
    int32_t getlLogType() const;
    void setlLogType(int32_t logType);
};

}  // namespace Norvfm
