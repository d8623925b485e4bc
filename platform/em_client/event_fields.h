// Which attribute of each host event carries which field. Numbers count from the event's first own
// attribute (the attribute count of its base when it was built). This is the one place that says
// it: the events below write and read their fields only through these entries.
#pragma once

#include <cstdint>

namespace Norvem {

struct EventField {
    int32_t offset;    // from the event's first own attribute
    const char* name;  // the attribute's name
};

// SecurityManagerEvent (sm_client).
namespace SecurityManagerEventFields {
constexpr EventField MainType{0, "MainType"};              // CORBA::Short
constexpr EventField SubType{1, "SubType"};                // CORBA::Short
constexpr EventField AdditionalData{2, "AdditionalData"};  // the payload itself
constexpr EventField SessionID{3, "SessionID"};            // CORBA::Long
constexpr EventField Role{4, "Role"};                      // wide string
constexpr EventField Domain{5, "Domain"};                  // wide string
constexpr int32_t Count = 6;
}  // namespace SecurityManagerEventFields

// EAMEvent (eamevent).
namespace EAMEventFields {
constexpr EventField ClassID{0, "ClassID"};  // CORBA::Short
constexpr EventField ActID{1, "ActID"};      // CORBA::Short
constexpr EventField Data{2, "Data"};        // the payload itself
constexpr int32_t Count = 3;
}  // namespace EAMEventFields

// FMNameValueEvent (fm_client).
namespace FMNameValueEventFields {
constexpr EventField Type{0, "Type"};                    // CORBA::Long
constexpr EventField NameValueSeq{1, "FMNameValueSeq"};  // the payload itself
constexpr int32_t Count = 2;
}  // namespace FMNameValueEventFields

// CAlmInfoNotify (fm_client), the "fmOtherNotify" event.
namespace AlmInfoNotifyFields {
constexpr EventField OperationID{0, "OperationID"};  // CORBA::Long
constexpr EventField ErrorCode{1, "ErrorCode"};      // CORBA::Long
constexpr EventField SessionID{2, "SessionID"};      // CORBA::Long
constexpr EventField Addition{3, "Addition"};        // string
constexpr int32_t Count = 4;
}  // namespace AlmInfoNotifyFields

// CCommentChangedEvent (fm_common): comments and manual notifications, alarm-list locks.
namespace CommentChangedEventFields {
constexpr EventField Type{0, "Type"};        // CORBA::Long
constexpr EventField Csn{1, "lCsn"};         // CORBA::Long
constexpr EventField LogType{2, "LogType"};  // CORBA::Long
constexpr int32_t Count = 3;
}  // namespace CommentChangedEventFields

}  // namespace Norvem
