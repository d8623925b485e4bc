// An event of the host's event service: event type, source class, partition and numbered, named
// attributes whose values are CORBA Anys. The header and the attributes live in the event's body,
// which events share through a reference-counted pointer: a copy of an event, or an event that
// wraps a received one, sees the same attributes. Each event class knows how many attributes its
// bases use (the attribute count) and numbers its own from there.
//
// An event is a value object: one thread uses it (and the events that share its body) at a time.
#pragma once

#include <omniORB4/CORBA.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "fmhost_export.h"

namespace Norvem {

struct EventAttribute {
    std::string name;
    CORBA::Any value;
};

struct StructuredEvent {
    std::string eventType;
    std::string sourceClass;
    int32_t partition = 0;
    // A deque: growing it keeps references to the values already there valid.
    std::deque<EventAttribute> attributes;
};

using StructuredEventPtr = std::shared_ptr<StructuredEvent>;

class FMHOST_API EventBase {
  public:
    // Attribute numbers run from 0 to MAX_ATTRIBUTES - 1.
    static constexpr int32_t MAX_ATTRIBUTES = 1024;

    // A fresh, empty body; no attributes of the base.
    EventBase();
    // Shares the other event's body.
    EventBase(const EventBase& other);
    EventBase& operator=(const EventBase& other);
    virtual ~EventBase();

    std::string getEventType() const;
    void setEventType(const std::string& eventType);
    std::string getSourceClass() const;
    void setSourceClass(const std::string& sourceClass);
    int32_t getPartition() const;
    void setPartition(int32_t partition);

    // The number of attributes the event's classes use; a derived event numbers its own from here.
    int32_t getAttrCount() const { return m_attrCount; }
    // The number of attributes the body holds (the highest set number + 1).
    int32_t getAttrSize() const;

    // Both return false (and trace) for a number outside 0 to MAX_ATTRIBUTES - 1. Setting a number
    // past the end adds empty attributes up to it.
    bool setAttrName(int32_t index, const std::string& name);
    bool setAttrValue(int32_t index, const CORBA::Any& value);
    // Empty for a number the body does not hold.
    std::string getAttrName(int32_t index) const;
    // The value itself, or an empty Any for a number the body does not hold. A pointer extracted
    // from it is valid while the body holds the value unchanged; the rvalue form is deleted so that
    // no one extracts from the value of an event that is about to go away.
    const CORBA::Any& getAttrValue(int32_t index) const&;
    const CORBA::Any& getAttrValue(int32_t index) const&& = delete;

    const StructuredEventPtr& getEventBody() const { return eventBody; }
    // Shares the given body; a null body is refused (the event keeps its own).
    void setEventBody(const StructuredEventPtr& body);

  protected:
    void setAttrCount(int32_t count) { m_attrCount = count; }

    StructuredEventPtr eventBody;

  private:
    int32_t m_attrCount = 0;
};

}  // namespace Norvem
