// The delete-NE event ("fmDelNeEventType"): announces a deleted MO to the event service with the
// string attributes "FDN" and "MOC", which follow the base event's attributes. The sender sets the
// event type, source class and partition.
#pragma once

#include <cstdint>

#include "em_client/event_base.h"
#include "fmtask/export.h"

namespace Norvfm {

class FMTASK_API CFMDelNeEvent : public Norvem::EventBase {
  public:
    // An event to fill: "FDN" and "MOC" are the two attributes after the base's.
    CFMDelNeEvent();
    // Wraps a received event: shares its body, so its attributes can be read. A null pointer
    // leaves this event with a body of its own.
    explicit CFMDelNeEvent(const Norvem::EventBase* event);
    explicit CFMDelNeEvent(const Norvem::EventBase& event);
    CFMDelNeEvent(const CFMDelNeEvent& other);
    CFMDelNeEvent& operator=(const CFMDelNeEvent& other);
    // Shares the given event's body; the attribute numbers stay.
    CFMDelNeEvent& operator=(const Norvem::EventBase& event);
    ~CFMDelNeEvent() override;

    // Store a copy of the text (an empty text for a null pointer).
    void setFDN(const char* fdn);
    void setMOC(const char* moc);
    // The text held by the attribute, valid while the event's body holds it unchanged. Throw
    // Norvem::EventAttributeTypeMismatch ("FDN" or "MOC", "const char*") when it holds no string.
    const char* getFDN() const;
    const char* getMOC() const;

  private:
    void setText(int32_t index, const char* name, const char* text, const char* operation);
    const char* getText(int32_t index, const char* name) const;

    int32_t m_baseAttrIndex;
};

}  // namespace Norvfm
