// The "fmOtherNotify" event: an operation id, an error code, a session id and an addition text.
// Built to send (the default constructor) or to read a received event.
#pragma once

#include <cstdint>
#include <string>

#include "em_client/field_event.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CAlmInfoNotify : public Norvem::host::FieldEvent {
  public:
    // Event type "fmOtherNotify", source class "tAZO_EVENT", no partition set; ids 0, addition empty.
    CAlmInfoNotify();
    // Reads a received event (sharing its body).
    explicit CAlmInfoNotify(const Norvem::EventBase& event);
    ~CAlmInfoNotify() override;

    // The getters throw Norvem::EventAttributeTypeMismatch on a missing or mistyped field.
    int32_t getOperationID() const;
    void setOperationID(int32_t operationId);
    int32_t getErrorCode() const;
    void setErrorCode(int32_t errorCode);
    int32_t getSessionID() const;
    void setSessionID(int32_t sessionId);
    std::string getAddition() const;
    void setAddition(const std::string& addition);
};

}  // namespace Norvfm
