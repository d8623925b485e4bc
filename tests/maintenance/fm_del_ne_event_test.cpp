#include "fmtask/fm_del_ne_event.h"

#include <gtest/gtest.h>
#include <omniORB4/CORBA.h>

#include <string>
#include <vector>

#include "em_client/event_supplier_proxy.h"
#include "em_stub/event_attribute_type_mismatch.h"
#include "fm_common/common_event_sender.h"
#include "support/host_fixture.h"

namespace Norvfm {
namespace {

class FMDelNeEventTest : public test::HostTest {};

// The attribute name and type text of the mismatch a getter throws.
template <class F>
std::pair<std::string, std::string> MismatchOf(F f) {
    try {
        f();
    } catch (const Norvem::EventAttributeTypeMismatch& e) {
        return {e.attributeName(), e.typeName()};
    }
    return {};
}

std::string StringOf(const CORBA::Any& any) {
    const char* text = nullptr;
    return (any >>= text) && text ? text : "<not a string>";
}

TEST_F(FMDelNeEventTest, DefaultEventCarriesFdnAndMocAfterTheBaseAttributes) {
    CFMDelNeEvent event;
    EXPECT_EQ(event.getAttrCount(), 2);
    event.setFDN("1.2.3");
    event.setMOC("ManagedElement");
    ASSERT_EQ(event.getAttrSize(), 2);
    EXPECT_EQ(event.getAttrName(0), "FDN");
    EXPECT_EQ(StringOf(event.getAttrValue(0)), "1.2.3");
    EXPECT_EQ(event.getAttrName(1), "MOC");
    EXPECT_EQ(StringOf(event.getAttrValue(1)), "ManagedElement");
    EXPECT_STREQ(event.getFDN(), "1.2.3");
    EXPECT_STREQ(event.getMOC(), "ManagedElement");
}

TEST_F(FMDelNeEventTest, WrappingASentEventReadsItsAttributesBack) {
    CFMDelNeEvent event;
    event.setPartition(0);
    event.setSourceClass("tAZO_EVENT");
    event.setEventType("fmDelNeEventType");
    std::string fdn = "100.200";
    event.setFDN(fdn.c_str());
    event.setMOC("ManagedElement");
    fdn = "overwritten";  // the event holds a copy
    Norvem::EventSupplierProxy proxy(0, true, 1);
    CCommonEventSender::sendEMEvent(&proxy, event, "CMODeleteProcess::sendDelMOEvent");

    const std::vector<SentEvent> sent = CCommonEventSender::instance()->SentEvents();
    ASSERT_EQ(sent.size(), 1u);
    const Norvem::EventBase& received = sent[0].event;
    EXPECT_EQ(received.getEventType(), "fmDelNeEventType");
    const CFMDelNeEvent byReference(received);
    const CFMDelNeEvent byPointer(&received);
    for (const CFMDelNeEvent* wrapped : {&byReference, &byPointer}) {
        EXPECT_EQ(wrapped->getAttrCount(), 0) << "wrapping does not raise the count";
        EXPECT_EQ(wrapped->getEventBody(), received.getEventBody());
        EXPECT_STREQ(wrapped->getFDN(), "100.200");
        EXPECT_STREQ(wrapped->getMOC(), "ManagedElement");
    }
    // The text lives in the shared body, so it outlives a wrapper made for one call.
    const char* moc = CFMDelNeEvent(received).getMOC();
    EXPECT_STREQ(moc, "ManagedElement");
}

TEST_F(FMDelNeEventTest, NonStringOrMissingValuesThrowTheTypeMismatch) {
    Norvem::EventBase received;
    CORBA::Any fdn, moc;
    fdn <<= "1.2";
    moc <<= static_cast<CORBA::Long>(7);
    received.setAttrName(0, "FDN");
    received.setAttrValue(0, fdn);
    received.setAttrName(1, "MOC");
    received.setAttrValue(1, moc);
    const CFMDelNeEvent event(received);
    EXPECT_STREQ(event.getFDN(), "1.2");
    EXPECT_EQ(MismatchOf([&] { event.getMOC(); }),
              std::make_pair(std::string("MOC"), std::string("const char*")));

    // An event without the attributes at all: the same exception, no access out of range.
    const Norvem::EventBase empty;
    const CFMDelNeEvent bare(empty);
    EXPECT_EQ(MismatchOf([&] { bare.getFDN(); }),
              std::make_pair(std::string("FDN"), std::string("const char*")));
    EXPECT_EQ(MismatchOf([&] { bare.getMOC(); }),
              std::make_pair(std::string("MOC"), std::string("const char*")));
}

TEST_F(FMDelNeEventTest, NullEventPointerKeepsAFreshBody) {
    CFMDelNeEvent event(static_cast<const Norvem::EventBase*>(nullptr));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CFMDelNeEvent::CFMDelNeEvent, event is NULL"));
    ASSERT_NE(event.getEventBody(), nullptr);
    EXPECT_EQ(event.getAttrSize(), 0);
    event.setFDN("9.9");
    event.setMOC(nullptr);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CFMDelNeEvent::setMOC, value is NULL, stored as empty"));
    EXPECT_STREQ(event.getFDN(), "9.9");
    EXPECT_STREQ(event.getMOC(), "");
}

TEST_F(FMDelNeEventTest, CopyAndAssignmentKeepTheAttributeNumbers) {
    CFMDelNeEvent event;
    event.setFDN("1");
    event.setMOC("A");
    const CFMDelNeEvent copy(event);
    EXPECT_EQ(copy.getAttrCount(), 2);
    EXPECT_STREQ(copy.getMOC(), "A");

    CFMDelNeEvent assigned(static_cast<const Norvem::EventBase*>(nullptr));
    assigned = event;
    EXPECT_EQ(assigned.getEventBody(), event.getEventBody());
    EXPECT_STREQ(assigned.getFDN(), "1");

    // Assigning a plain event shares its body; the numbers stay where they were.
    Norvem::EventBase received;
    CORBA::Any fdn;
    fdn <<= "2";
    received.setAttrValue(0, fdn);
    CFMDelNeEvent wrapper;
    wrapper = received;
    EXPECT_EQ(wrapper.getAttrCount(), 2);
    EXPECT_EQ(wrapper.getEventBody(), received.getEventBody());
    EXPECT_STREQ(wrapper.getFDN(), "2");
    wrapper.setMOC("B");
    EXPECT_EQ(received.getAttrName(1), "MOC");
}

}  // namespace
}  // namespace Norvfm
