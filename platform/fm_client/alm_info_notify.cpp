#include "fm_client/alm_info_notify.h"

namespace Norvfm {

namespace Fields = Norvem::AlmInfoNotifyFields;

CAlmInfoNotify::CAlmInfoNotify() : FieldEvent(Fields::Count) {
    setEventType("fmOtherNotify");
    setSourceClass("tAZO_EVENT");
    setOperationID(0);
    setErrorCode(0);
    setSessionID(0);
    setAddition(std::string());
}

CAlmInfoNotify::CAlmInfoNotify(const Norvem::EventBase& event) : FieldEvent(event) {}

CAlmInfoNotify::~CAlmInfoNotify() = default;

int32_t CAlmInfoNotify::getOperationID() const {
    return longField(Fields::OperationID);
}
void CAlmInfoNotify::setOperationID(int32_t operationId) {
    putLong(Fields::OperationID, operationId);
}
int32_t CAlmInfoNotify::getErrorCode() const {
    return longField(Fields::ErrorCode);
}
void CAlmInfoNotify::setErrorCode(int32_t errorCode) {
    putLong(Fields::ErrorCode, errorCode);
}
int32_t CAlmInfoNotify::getSessionID() const {
    return longField(Fields::SessionID);
}
void CAlmInfoNotify::setSessionID(int32_t sessionId) {
    putLong(Fields::SessionID, sessionId);
}
std::string CAlmInfoNotify::getAddition() const {
    return stringField(Fields::Addition);
}
void CAlmInfoNotify::setAddition(const std::string& addition) {
    putString(Fields::Addition, addition);
}

}  // namespace Norvfm
