#include "fmtask/fm_del_ne_event.h"

#include <omniORB4/CORBA.h>

#include "common/fm_trace.h"
#include "em_stub/event_attribute_type_mismatch.h"

namespace Norvfm {

namespace {
const char* const kFdn = "FDN";
const char* const kMoc = "MOC";
}  // namespace

CFMDelNeEvent::CFMDelNeEvent() : m_baseAttrIndex(getAttrCount()) {
    setAttrCount(m_baseAttrIndex + 2);
}

CFMDelNeEvent::CFMDelNeEvent(const Norvem::EventBase* event) : m_baseAttrIndex(getAttrCount()) {
    if (!event) {
        FMTRACE(TRACE_ERROR, "CFMDelNeEvent::CFMDelNeEvent, event is NULL");
        return;
    }
    setEventBody(event->getEventBody());
}

CFMDelNeEvent::CFMDelNeEvent(const Norvem::EventBase& event) : m_baseAttrIndex(getAttrCount()) {
    setEventBody(event.getEventBody());
}

CFMDelNeEvent::CFMDelNeEvent(const CFMDelNeEvent& other) = default;

CFMDelNeEvent& CFMDelNeEvent::operator=(const CFMDelNeEvent& other) = default;

CFMDelNeEvent& CFMDelNeEvent::operator=(const Norvem::EventBase& event) {
    setEventBody(event.getEventBody());
    return *this;
}

CFMDelNeEvent::~CFMDelNeEvent() = default;

void CFMDelNeEvent::setFDN(const char* fdn) {
    setText(m_baseAttrIndex, kFdn, fdn, "setFDN");
}

void CFMDelNeEvent::setMOC(const char* moc) {
    setText(m_baseAttrIndex + 1, kMoc, moc, "setMOC");
}

const char* CFMDelNeEvent::getFDN() const {
    return getText(m_baseAttrIndex, kFdn);
}

const char* CFMDelNeEvent::getMOC() const {
    return getText(m_baseAttrIndex + 1, kMoc);
}

void CFMDelNeEvent::setText(int32_t index, const char* name, const char* text, const char* operation) {
    if (!text) {
        FMTRACE(TRACE_ERROR, "CFMDelNeEvent::%s, value is NULL, stored as empty", operation);
        text = "";
    }
    CORBA::Any value;
    value <<= text;  // copies the text
    setAttrName(index, name);
    setAttrValue(index, value);
}

const char* CFMDelNeEvent::getText(int32_t index, const char* name) const {
    const char* text = nullptr;
    if (!(getAttrValue(index) >>= text) || !text)
        throw Norvem::EventAttributeTypeMismatch(name, "const char*");
    return text;
}

}  // namespace Norvfm
