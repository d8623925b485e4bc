#include "em_client/event_base.h"

#include "common_log/trace_client.h"
#include "em_client/orb_init.h"

namespace Norvem {
namespace {

bool validIndex(int32_t index, const char* operation) {
    if (index >= 0 && index < EventBase::MAX_ATTRIBUTES) return true;
    Norvfm::TraceClient::Trace(Norvfm::FM_TRACE_MODULE, Norvfm::TRACE_ERROR,
                               "EventBase::%s, invalid index: %d", operation, index);
    return false;
}

const CORBA::Any& emptyAny() {
    // Never destroyed: a reference to it may be held until the process ends.
    static const CORBA::Any* empty = new CORBA::Any;
    return *empty;
}

}  // namespace

EventBase::EventBase() : eventBody(std::make_shared<StructuredEvent>()) {
    InitORB();
}

EventBase::EventBase(const EventBase& other) : eventBody(other.eventBody), m_attrCount(other.m_attrCount) {
    InitORB();
}

EventBase& EventBase::operator=(const EventBase& other) {
    eventBody = other.eventBody;
    m_attrCount = other.m_attrCount;
    return *this;
}

EventBase::~EventBase() = default;

std::string EventBase::getEventType() const {
    return eventBody->eventType;
}
void EventBase::setEventType(const std::string& eventType) {
    eventBody->eventType = eventType;
}
std::string EventBase::getSourceClass() const {
    return eventBody->sourceClass;
}
void EventBase::setSourceClass(const std::string& sourceClass) {
    eventBody->sourceClass = sourceClass;
}
int32_t EventBase::getPartition() const {
    return eventBody->partition;
}
void EventBase::setPartition(int32_t partition) {
    eventBody->partition = partition;
}

int32_t EventBase::getAttrSize() const {
    return static_cast<int32_t>(eventBody->attributes.size());
}

bool EventBase::setAttrName(int32_t index, const std::string& name) {
    if (!validIndex(index, "setAttrName")) return false;
    auto& attributes = eventBody->attributes;
    if (static_cast<size_t>(index) >= attributes.size()) attributes.resize(index + 1);
    attributes[index].name = name;
    return true;
}

bool EventBase::setAttrValue(int32_t index, const CORBA::Any& value) {
    if (!validIndex(index, "setAttrValue")) return false;
    auto& attributes = eventBody->attributes;
    if (static_cast<size_t>(index) >= attributes.size()) attributes.resize(index + 1);
    attributes[index].value = value;
    return true;
}

std::string EventBase::getAttrName(int32_t index) const {
    if (index < 0 || index >= getAttrSize()) return std::string();
    return eventBody->attributes[index].name;
}

const CORBA::Any& EventBase::getAttrValue(int32_t index) const& {
    if (index < 0 || index >= getAttrSize()) return emptyAny();
    return eventBody->attributes[index].value;
}

void EventBase::setEventBody(const StructuredEventPtr& body) {
    if (!body) {
        Norvfm::TraceClient::Trace(Norvfm::FM_TRACE_MODULE, Norvfm::TRACE_ERROR,
                                   "EventBase::setEventBody, body is NULL");
        return;
    }
    eventBody = body;
}

}  // namespace Norvem
