#include <gtest/gtest.h>
#include <omniORB4/CORBA.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "em_client/event_channel.h"
#include "em_client/event_supplier_proxy.h"
#include "fmtask/fm_del_ne_event.h"
#include "maintenance/mo_delete_fixture.h"
#include "support/faults.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::MoDeleteTest;

class MoDeleteEventTest : public MoDeleteTest {
  protected:
    void SetUp() override {
        MoDeleteTest::SetUp();
        ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    }
};

TEST_F(MoDeleteEventTest, DeletionIsAnnouncedWithTheFdnAsGiven) {
    CMODeleteProcess* process = Running();
    process->AsynchDeleteMO("NE=1", "ManagedElement");
    const std::vector<SentEvent> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].caller, "CMODeleteProcess::sendDelMOEvent");
    ASSERT_NE(sent[0].proxy, nullptr);
    EXPECT_EQ(sent[0].proxy, test::CMODeleteProcessPeer::Supplier());
    EXPECT_EQ(sent[0].proxy->clientType(), 0);
    EXPECT_TRUE(sent[0].proxy->flag());
    EXPECT_EQ(sent[0].proxy->connectionMode(), 1);
    const Norvem::EventBase& event = sent[0].event;
    EXPECT_EQ(event.getEventType(), "fmDelNeEventType");
    EXPECT_EQ(event.getSourceClass(), "tAZO_EVENT");
    EXPECT_EQ(event.getPartition(), 0);
    ASSERT_EQ(event.getAttrSize(), 2);
    EXPECT_EQ(event.getAttrName(0), "FDN");
    EXPECT_EQ(event.getAttrName(1), "MOC");
    const CFMDelNeEvent received(event);
    EXPECT_STREQ(received.getFDN(), "NE=1");
    EXPECT_STREQ(received.getMOC(), "ManagedElement");
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CMODeleteProcess::sendDelMOEvent: fdn: NE=1, moc: ManagedElement"));
    EXPECT_TRUE(Traced(
        TRACE_DETAIL, "CMODeleteProcess::AsynchDeleteMO, sendDelMOEvent to DS fdn:NE=1, return value:33000"));
}

TEST_F(MoDeleteEventTest, SupplierIsMadeOncePerProcess) {
    Running();
    Norvem::EventSupplierProxy* supplier = test::CMODeleteProcessPeer::Supplier();
    ASSERT_NE(supplier, nullptr);
    CMODeleteProcess::destroy();
    Running();
    EXPECT_EQ(test::CMODeleteProcessPeer::Supplier(), supplier);
}

TEST_F(MoDeleteEventTest, WithoutSupplierTheDeletionStillGoesAhead) {
    // This process's supplier is dropped, so that Init has to make one.
    test::CMODeleteProcessPeer::DropSupplier();
    Norvem::host::EventChannel::Install(std::make_unique<test::RefusingChannel>());
    CMODeleteProcess* process = Running();  // the thread runs
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::Init, fail to create the event supplier proxy!"));
    EXPECT_EQ(test::CMODeleteProcessPeer::Supplier(), nullptr);

    process->AsynchDeleteMO("NE=1", "NE");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(
        Traced(TRACE_ERROR,
               "CCommonEventSender::sendEMEvent, proxy is NULL, caller: CMODeleteProcess::sendDelMOEvent"));
    EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
    EXPECT_TRUE(test::Eventually([] { return CallsOf("CRNRuleSetMgr::delMO").size() == 1; }));

    // The next instance makes the supplier once the channel takes it.
    CMODeleteProcess::destroy();
    Norvem::host::EventChannel::Install(nullptr);
    Running();
    EXPECT_NE(test::CMODeleteProcessPeer::Supplier(), nullptr);
}

// A sender whose push fails with an exception.
class ThrowingSender : public CCommonEventSender {
  public:
    int32_t pushEvent(Norvem::EventSupplierProxy*, Norvem::EventBase&, const std::string&) override {
        throw CORBA::COMM_FAILURE(0, CORBA::COMPLETED_MAYBE);
    }
};

TEST_F(MoDeleteEventTest, FailedSendingIsTracedAndTheMoIsStillBuffered) {
    CNorvSettingOP::instance()->setNeedFilterByNE(true);
    CCommonEventSender::Install(std::make_unique<ThrowingSender>());
    CMODeleteProcess* process = Running();
    EXPECT_EQ(process->sendDelMOEvent("NE=1", "NE"), FM_FAIL);
    process->AsynchDeleteMO("NE=1", "NE");
    EXPECT_EQ(TraceCount(TRACE_ERROR, "CMODeleteProcess::sendDelMOEvent::send event, throw some exception!"),
              2u);
    EXPECT_TRUE(Traced(
        TRACE_DETAIL, "CMODeleteProcess::AsynchDeleteMO, sendDelMOEvent to DS fdn:NE=1, return value:33002"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::AddDeletedMoInfo: NEFDN 1001, MOC: NE "));
}

}  // namespace
}  // namespace Norvfm
