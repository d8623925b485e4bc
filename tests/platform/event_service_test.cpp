// The event service stand-in: numbered attributes in a shared body, the host's event wrappers, the
// supplier proxy and the common event sender.
#include <gtest/gtest.h>
#include <omniORB4/CORBA.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "EAM.hh"
#include "FM.hh"
#include "SMCommon.hh"
#include "common_log/trace_client.h"
#include "eamevent/eam_event.h"
#include "em_client/event_base.h"
#include "em_client/event_channel.h"
#include "em_client/event_fields.h"
#include "em_client/event_supplier_proxy.h"
#include "em_client/orb_init.h"
#include "em_stub/event_attribute_type_mismatch.h"
#include "fm_client/alm_info_notify.h"
#include "fm_client/fm_name_value_event.h"
#include "fm_common/common_event_sender.h"
#include "fmtask/result_codes.h"
#include "sm_client/security_manager_event.h"
#include "support/anys.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::LongAny;

// Brings up the ORB on top of the host fixture, for the Anys, events and proxies used throughout.
class EventServiceTest : public test::HostTest {
  protected:
    void SetUp() override {
        // This override replaces the inherited set-up, so the base version has to be called by
        // hand, and first.
        HostTest::SetUp();
        Norvem::InitORB();
    }
};

CORBA::Any StringAny(const char* text) {
    CORBA::Any any;
    any <<= text;
    return any;
}

// The extracted pointer still belongs to the Any, so the text is copied into the result before
// returning. An Any of another type gives a marker text, which makes a failed comparison easy to
// read.
std::string StringOf(const CORBA::Any& any) {
    const char* text = nullptr;
    return (any >>= text) && text ? text : "<not a string>";
}

// Calls f and returns the attribute name of the mismatch it throws ("" when it throws none).
template <class F>
std::string MismatchOf(F f) {
    try {
        f();
    } catch (const Norvem::EventAttributeTypeMismatch& e) {
        // Attribute and type are joined by a slash, as in "OperationID/CORBA::Long", so one
        // comparison covers both. Any other exception passes through and fails the test.
        return e.attributeName() + "/" + e.typeName();
    }
    return "";
}

TEST_F(EventServiceTest, AttributesAreNumberedAndMissingOnesAreEmpty) {
    Norvem::EventBase event;
    EXPECT_EQ(event.getAttrCount(), 0);
    EXPECT_EQ(event.getAttrSize(), 0);
    ASSERT_TRUE(event.setAttrName(2, "FDN"));
    ASSERT_TRUE(event.setAttrValue(2, StringAny("1.2.3")));
    // The size is the highest number set plus one: setting only number 2 gives 3, with 0 and 1 as
    // empty gaps.
    EXPECT_EQ(event.getAttrSize(), 3);
    EXPECT_EQ(event.getAttrName(2), "FDN");
    EXPECT_EQ(StringOf(event.getAttrValue(2)), "1.2.3");
    // Numbers the body does not hold, below or above, read as empty; setting them is refused.
    for (int32_t index : {0, 1, 3, -1, Norvem::EventBase::MAX_ATTRIBUTES}) {
        // The caller owns the type code that type() returns; the _var releases it at the end of
        // each round. An empty Any is recognised by the kind tk_null.
        CORBA::TypeCode_var type = event.getAttrValue(index).type();
        EXPECT_EQ(type->kind(), CORBA::tk_null) << index;
    }
    EXPECT_EQ(event.getAttrName(7), "");
    EXPECT_FALSE(event.setAttrValue(-1, LongAny(1)));
    EXPECT_FALSE(event.setAttrName(Norvem::EventBase::MAX_ATTRIBUTES, "x"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "EventBase::setAttrValue, invalid index: -1"));
    // The refused calls must not have stretched the body.
    EXPECT_EQ(event.getAttrSize(), 3);
}

TEST_F(EventServiceTest, CopiesShareTheBodyAndANullBodyIsRefused) {
    Norvem::EventBase event;
    event.setEventType("fmDelNeEventType");
    // Copying an event copies a handle, not the attributes: what is set through the copy is seen
    // through the original, and both return the same body. Code that needs an independent event
    // can't rely on a plain copy.
    Norvem::EventBase copy(event);
    copy.setSourceClass("tAZO_EVENT");
    copy.setAttrValue(0, LongAny(5));
    EXPECT_EQ(event.getSourceClass(), "tAZO_EVENT");
    EXPECT_EQ(event.getAttrSize(), 1);
    EXPECT_EQ(copy.getEventBody(), event.getEventBody());

    Norvem::EventBase other;
    other = event;
    EXPECT_EQ(other.getEventType(), "fmDelNeEventType");
    // Refusing null keeps the old body, so an event is never left without one for its getters to
    // read.
    other.setEventBody(nullptr);
    EXPECT_TRUE(Traced(TRACE_ERROR, "EventBase::setEventBody, body is NULL"));
    EXPECT_EQ(other.getEventBody(), event.getEventBody());
}

// The payload getters hand out references into the event, so they are not callable on a temporary.
template <class T, class = void>
struct DataOfTemporary : std::false_type {};
// Chosen when getData() can be called on a T. A plain class type stands for a temporary here,
// because declval turns it into an rvalue, while a const reference stands for a named event. The
// three pairs below work the same way for their getters.
template <class T>
struct DataOfTemporary<T, std::void_t<decltype(std::declval<T>().getData())>> : std::true_type {};
template <class T, class = void>
struct PairsOfTemporary : std::false_type {};
template <class T>
struct PairsOfTemporary<T, std::void_t<decltype(std::declval<T>().getFMNameValueSeq())>> : std::true_type {};
template <class T, class = void>
struct AdditionalOfTemporary : std::false_type {};
template <class T>
struct AdditionalOfTemporary<T, std::void_t<decltype(std::declval<T>().getAdditionalData())>>
    : std::true_type {};
template <class T, class = void>
struct ValueOfTemporary : std::false_type {};
template <class T>
struct ValueOfTemporary<T, std::void_t<decltype(std::declval<T>().getAttrValue(0))>> : std::true_type {};

// Each check has two halves. The first shows that the getter can be called on a named event;
// without it, a misspelt or removed getter would satisfy the second half as well.
static_assert(DataOfTemporary<const EAMEvent&>::value && !DataOfTemporary<EAMEvent>::value);
static_assert(PairsOfTemporary<const FMNameValueEvent&>::value && !PairsOfTemporary<FMNameValueEvent>::value);
static_assert(AdditionalOfTemporary<SecurityManagerEvent&>::value &&
              !AdditionalOfTemporary<SecurityManagerEvent>::value);
static_assert(ValueOfTemporary<const Norvem::EventBase&>::value &&
              !ValueOfTemporary<Norvem::EventBase>::value);

TEST_F(EventServiceTest, SecurityManagerEventTravelsAndReadsBack) {
    SecurityManagerEvent sent;
    EXPECT_EQ(sent.getEventType(), "SecurityManagerEvent");
    // The count of a typed event is already that of its field table before any field is set,
    // unlike the 0 of a plain EventBase.
    EXPECT_EQ(sent.getAttrCount(), Norvem::SecurityManagerEventFields::Count);
    sent.setMainType(2);
    sent.setSubType(25);
    SMCommon::LogoutEventInfo info;
    // Text outside ASCII shows that wide strings pass through the Any unchanged.
    info.name = L"J\u00fcrgen";
    info.sessionId = 77;
    CORBA::Any data;
    data <<= info;
    sent.setAdditionalData(data);
    sent.setSessionID(-3);
    sent.setRole(L"r\u00f4le");
    sent.setDomain(L"(alice)(bob)");

    // Copying into the base type cuts off the derived class and keeps only the body. Reading
    // therefore has to rely on the numbered attributes alone, as it does for an event that comes
    // from a channel.
    const Norvem::EventBase received = sent;
    const SecurityManagerEvent read(received);
    EXPECT_EQ(read.getMainType(), 2);
    EXPECT_EQ(read.getSubType(), 25);
    EXPECT_EQ(read.getSessionID(), -3);
    EXPECT_EQ(read.getRole(), L"r\u00f4le");
    EXPECT_EQ(read.getDomain(), L"(alice)(bob)");
    // The extracted pointer refers to data inside the event's Any, so it is valid only as long as
    // read lives and must not be freed.
    const SMCommon::LogoutEventInfo* payload = nullptr;
    ASSERT_TRUE(read.getAdditionalData() >>= payload);
    EXPECT_EQ(std::wstring(payload->name.in()), L"J\u00fcrgen");
    EXPECT_EQ(payload->sessionId, 77);
    // The payload of another type is not there.
    const SMCommon::ManagedSOUpdate* update = nullptr;
    EXPECT_FALSE(read.getAdditionalData() >>= update);
}

TEST_F(EventServiceTest, EamAndNameValueEventsTravelAndReadBack) {
    EAMEvent eam;
    EXPECT_EQ(eam.getEventType(), "EAMEvent");
    eam.setClassID(1);
    eam.setActID(3);
    EAM::NESeq nes;
    nes.length(1);
    nes[0].fdn = "1.2.3";
    CORBA::Any data;
    data <<= nes;
    eam.setData(data);
    // The cast selects the constructor that wraps a base event; without it the copy constructor
    // would be used and the path for received events would go untested.
    const EAMEvent readEam(static_cast<const Norvem::EventBase&>(eam));
    EXPECT_EQ(readEam.getClassID(), 1);
    EXPECT_EQ(readEam.getActID(), 3);
    const EAM::NESeq* readNes = nullptr;
    ASSERT_TRUE(readEam.getData() >>= readNes);
    // The first index dereferences the pointer to the sequence, the second picks its first
    // element.
    EXPECT_EQ(std::string(readNes[0][0].fdn), "1.2.3");

    FMNameValueEvent pre;
    // The type is set by the sender here, and the wrapper built from the received event must
    // report this one and not a default of its own.
    pre.setEventType("EventFmpreToFm");
    pre.setType(35);
    FM::FMNameValueSeq pairs;
    pairs.length(1);
    pairs[0].name = "12";
    pairs[0].value = "3";
    CORBA::Any pairsAny;
    pairsAny <<= pairs;
    pre.setFMNameValueSeq(pairsAny);
    const Norvem::EventBase received = pre;
    const FMNameValueEvent readPre(received);
    EXPECT_EQ(readPre.getEventType(), "EventFmpreToFm");
    EXPECT_EQ(readPre.getType(), 35);
    const FM::FMNameValueSeq* readPairs = nullptr;
    ASSERT_TRUE(readPre.getFMNameValueSeq() >>= readPairs);
    EXPECT_EQ(std::string((*readPairs)[0].value), "3");
}

TEST_F(EventServiceTest, AlmInfoNotifyIsBuiltToSendAndReadFromAReceivedEvent) {
    CAlmInfoNotify notify;
    // Event type, source class and partition come from the constructor; a sender fills in only the
    // four fields that follow.
    EXPECT_EQ(notify.getEventType(), "fmOtherNotify");
    EXPECT_EQ(notify.getSourceClass(), "tAZO_EVENT");
    EXPECT_EQ(notify.getPartition(), 0);
    notify.setOperationID(62);
    notify.setErrorCode(-1);
    notify.setSessionID(-1);
    notify.setAddition("specialAlarmStatus");
    const Norvem::EventBase received = notify;
    const CAlmInfoNotify read(received);
    EXPECT_EQ(read.getOperationID(), 62);
    EXPECT_EQ(read.getErrorCode(), -1);
    EXPECT_EQ(read.getSessionID(), -1);
    EXPECT_EQ(read.getAddition(), "specialAlarmStatus");
}

TEST_F(EventServiceTest, MissingOrMistypedFieldsThrowTheTypeMismatch) {
    const Norvem::EventBase empty;
    // An event without attributes makes a typed getter throw instead of returning a default. The
    // exception names the field and the type expected there, so a mismatch can be traced to one
    // attribute.
    EXPECT_EQ(MismatchOf([&] { CAlmInfoNotify(empty).getOperationID(); }), "OperationID/CORBA::Long");
    EXPECT_EQ(MismatchOf([&] { SecurityManagerEvent(empty).getMainType(); }), "MainType/CORBA::Short");
    EXPECT_EQ(MismatchOf([&] { SecurityManagerEvent(empty).getRole(); }), "Role/const CORBA::WChar*");
    EXPECT_EQ(MismatchOf([&] { EAMEvent(empty).getActID(); }), "ActID/CORBA::Short");
    EXPECT_EQ(MismatchOf([&] { FMNameValueEvent(empty).getType(); }), "Type/CORBA::Long");
    // A missing payload is an empty Any: its extraction fails.
    const EAMEvent eam(empty);
    const EAM::NESeq* nes = nullptr;
    EXPECT_FALSE(eam.getData() >>= nes);

    Norvem::EventBase mistyped;
    // Each field gets a value of the other's type. Neither is converted: the text "40" is not
    // taken as a number, and the number 40 is not taken as text.
    mistyped.setAttrValue(Norvem::AlmInfoNotifyFields::OperationID.offset, StringAny("40"));
    mistyped.setAttrValue(Norvem::AlmInfoNotifyFields::Addition.offset, LongAny(40));
    EXPECT_EQ(MismatchOf([&] { CAlmInfoNotify(mistyped).getOperationID(); }), "OperationID/CORBA::Long");
    EXPECT_EQ(MismatchOf([&] { CAlmInfoNotify(mistyped).getAddition(); }), "Addition/const char*");
}

TEST_F(EventServiceTest, SupplierProxyCreationFailsWhenTheChannelRefuses) {
    Norvem::EventSupplierProxy proxy(0, true, 1);
    EXPECT_EQ(proxy.clientType(), 0);
    EXPECT_TRUE(proxy.flag());
    EXPECT_EQ(proxy.connectionMode(), 1);

    // From here on the installed channel refuses, so constructing a proxy throws. The first proxy
    // was created before this and is not affected.
    Norvem::host::EventChannel::Install(std::make_unique<test::RefusingChannel>());
    EXPECT_THROW(Norvem::EventSupplierProxy(0, true, 1), CORBA::TRANSIENT);
}

TEST_F(EventServiceTest, SenderRecordsEveryEventWithItsCaller) {
    CAlmInfoNotify notify;
    notify.setOperationID(62);
    notify.setAddition("");
    // This form takes no proxy, and the record shows a null one; the static form below takes the
    // proxy to send through and records its address.
    EXPECT_EQ(CCommonEventSender::instance()->sendEMEvent(notify, "CSysMaintain::updateGroupIDMap"), FM_OK);

    Norvem::EventSupplierProxy proxy(0, true, 1);
    Norvem::EventBase event;
    event.setEventType("fmDelNeEventType");
    event.setSourceClass("tAZO_EVENT");
    event.setPartition(7);
    event.setAttrName(0, "FDN");
    event.setAttrValue(0, StringAny("1.2.3"));
    EXPECT_EQ(CCommonEventSender::sendEMEvent(&proxy, event, "CMODeleteProcess::sendDelMOEvent"), FM_OK);
    // A later change of the sent event does not reach the record.
    event.setAttrValue(0, StringAny("changed"));

    // The records come back in sending order. The event recorded second must still read 1.2.3: as
    // plain copies share their body, the sender has to record the attributes separately for the
    // change above not to show.
    const std::vector<SentEvent> sent = CCommonEventSender::instance()->SentEvents();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].caller, "CSysMaintain::updateGroupIDMap");
    EXPECT_EQ(sent[0].proxy, nullptr);
    EXPECT_EQ(sent[0].event.getEventType(), "fmOtherNotify");
    EXPECT_EQ(sent[0].event.getSourceClass(), "tAZO_EVENT");
    EXPECT_EQ(CAlmInfoNotify(sent[0].event).getOperationID(), 62);

    EXPECT_EQ(sent[1].caller, "CMODeleteProcess::sendDelMOEvent");
    EXPECT_EQ(sent[1].proxy, &proxy);
    EXPECT_EQ(sent[1].event.getEventType(), "fmDelNeEventType");
    EXPECT_EQ(sent[1].event.getSourceClass(), "tAZO_EVENT");
    EXPECT_EQ(sent[1].event.getPartition(), 7);
    ASSERT_EQ(sent[1].event.getAttrSize(), 1);
    EXPECT_EQ(sent[1].event.getAttrName(0), "FDN");
    EXPECT_EQ(StringOf(sent[1].event.getAttrValue(0)), "1.2.3");
    EXPECT_TRUE(sent[1].withheld.empty());
    EXPECT_TRUE(
        Traced(TRACE_DETAIL, "caller: CMODeleteProcess::sendDelMOEvent, event type: fmDelNeEventType"));

    // Clearing empties the sender's own list; the vector fetched above is a separate copy and
    // keeps its entries.
    CCommonEventSender::instance()->ClearSentEvents();
    EXPECT_TRUE(CCommonEventSender::instance()->SentEvents().empty());
}

TEST_F(EventServiceTest, SenderRefusesANullProxyWithoutSending) {
    Norvem::EventBase event;
    event.setEventType("fmDelNeEventType");
    // A null proxy is reported by the result and a trace that names the caller, and no record is
    // made, so a test can tell a refused event from a sent one.
    EXPECT_EQ(CCommonEventSender::sendEMEvent(nullptr, event, "CMODeleteProcess::sendDelMOEvent"), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR,
                       "CCommonEventSender::sendEMEvent, proxy is NULL, caller: "
                       "CMODeleteProcess::sendDelMOEvent"));
    EXPECT_TRUE(CCommonEventSender::instance()->SentEvents().empty());
}

TEST_F(EventServiceTest, SenderNeverKeepsOrTracesASecurityToken) {
    const char secret[] = "s3cret-token";
    SMCommon::SecurityToken token;
    // One less than the array size leaves out the terminating NUL, which is not part of the token.
    token.data.length(sizeof secret - 1);
    for (CORBA::ULong i = 0; i < token.data.length(); ++i)
        token.data[i] = static_cast<CORBA::Octet>(secret[i]);
    FM::ITOpInfo info;
    info.token = token;

    Norvem::EventBase event;
    event.setEventType("secretCarrier");
    // The token is hidden at three depths: directly in an Any, as a member of a structure, and
    // inside an Any within an Any. Finding it takes a search through the whole value, not just a
    // look at the outer type.
    CORBA::Any direct, inStruct, nested;
    direct <<= token;
    inStruct <<= info;
    nested <<= inStruct;  // an Any holding an Any holding the token
    event.setAttrName(0, "token");
    event.setAttrValue(0, direct);
    event.setAttrName(1, "note");
    event.setAttrValue(1, StringAny("kept"));
    event.setAttrName(2, "opInfo");
    event.setAttrValue(2, inStruct);
    event.setAttrName(3, "nested");
    event.setAttrValue(3, nested);
    CCommonEventSender::instance()->sendEMEvent(event, "test");

    const std::vector<SentEvent> sent = CCommonEventSender::instance()->SentEvents();
    ASSERT_EQ(sent.size(), 1u);
    // Attributes 0, 2 and 3 carry the token and are listed as withheld. Number 1 is plain text and
    // is recorded as usual, so one secret does not cost the whole event.
    EXPECT_EQ(sent[0].withheld, (std::vector<int32_t>{0, 2, 3}));
    for (int32_t index : {0, 2, 3}) {
        // Only the value is dropped. The name stays, so a reader of the record still sees which
        // attribute was there.
        EXPECT_EQ(sent[0].event.getAttrName(index), event.getAttrName(index));
        CORBA::TypeCode_var type = sent[0].event.getAttrValue(index).type();
        EXPECT_EQ(type->kind(), CORBA::tk_null) << index;
    }
    EXPECT_EQ(StringOf(sent[0].event.getAttrValue(1)), "kept");
    EXPECT_FALSE(Traced(0, secret));
    // The sent event itself is untouched.
    const SMCommon::SecurityToken* still = nullptr;
    // Withholding applies to the record alone: the event the caller holds can still deliver its
    // token.
    EXPECT_TRUE(event.getAttrValue(0) >>= still);
}

TEST_F(EventServiceTest, SenderRecordsFromManyThreadsAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    Norvem::EventSupplierProxy proxy(0, true, 1);
    // Holds all threads back until every one has been created, so that their sends overlap as much
    // as possible.
    test::Latch start(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // thread runs; the rest is shared by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            start.Wait();
            for (int i = 0; i < kEach; ++i) {
                CAlmInfoNotify notify;
                // Encodes thread and round in one number: round 49 of thread 3 gives 3049, and
                // dividing by 1000 returns 3. This holds as long as kEach is at most 1000.
                notify.setOperationID(t * 1000 + i);
                // Odd rounds send without a proxy and even ones through the shared proxy, so both
                // forms run against each other on the same list of records.
                if (i % 2) {
                    CCommonEventSender::instance()->sendEMEvent(notify, "worker");
                } else {
                    CCommonEventSender::sendEMEvent(&proxy, notify, "worker");
                }
            }
        });
    }
    start.CountDown();
    // All threads must have ended before the records are read, or the count could fall short of 4
    // * 50 = 200.
    for (std::thread& thread : threads) thread.join();
    const std::vector<SentEvent> sent = CCommonEventSender::instance()->SentEvents();
    ASSERT_EQ(sent.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> seen(kThreads, 0);
    // The total alone could hide a lost record made up for by a doubled one of another thread;
    // counting per thread narrows that down.
    for (const SentEvent& s : sent) ++seen[CAlmInfoNotify(s.event).getOperationID() / 1000];
    for (int count : seen) EXPECT_EQ(count, kEach);
}

}  // namespace
}  // namespace Norvfm
