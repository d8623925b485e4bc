// The NE FDN update against the real receive thread: the pause holds back every record fetched
// before or during the update until the change is queued, and waits for a pass under way.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "call_journal.h"
#include "fm_common/fm_task_mgr.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/product_alarm_process.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/alm_rec_task.h"
#include "fmtask/result_codes.h"
#include "operations/nefdn_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::AsyncCall;
using test::Eventually;
using test::Latch;
using test::NefdnNames;
using test::NefdnRequest;

// Holds the next waiting fetch of the output side until the test releases it.
class HoldingBuffPool : public host::CCorrelateBuffPool {
  public:
    void FetchOutRecords(AlmList& batch, bool wait) override {
        if (wait && m_holdNext.exchange(false)) {
            held.CountDown();
            release.Wait();
        }
        host::CCorrelateBuffPool::FetchOutRecords(batch, wait);
    }
    void HoldNextWaitingFetch() { m_holdNext = true; }

    Latch held{1};
    Latch release{1};

  private:
    std::atomic<bool> m_holdNext{false};
};

// Holds the first alarm-processing call until the test releases it.
class HoldingAlarmProcess : public ProductAlarmProcessImpl {
  public:
    int32_t handleAlarm(int kind, AlmList& alarms) override {
        if (m_holdFirst.exchange(false)) {
            m_inside = true;
            entered.CountDown();
            release.Wait();
            m_inside = false;
        }
        return ProductAlarmProcessImpl::handleAlarm(kind, alarms);
    }
    bool Inside() const { return m_inside; }

    Latch entered{1};
    Latch release{1};

  private:
    std::atomic<bool> m_holdFirst{true};
    std::atomic<bool> m_inside{false};
};

const char* const kGateTrace = "CAlmRecTask::getAlarms, nefdn changing, fetched records wait for it";
const char* const kPauseWaitTrace = "CAlmRecTask::setFetchAlmFlag, waiting for the receive pass under way";

class NefdnThreadTest : public test::NefdnTest {
  protected:
    NefdnThreadTest() : NefdnTest(false) {}
    void SetUp() override {
        NefdnTest::SetUp();
        auto pool = std::make_unique<HoldingBuffPool>();
        m_pool = pool.get();
        host::CCorrelateBuffPool::Install(std::move(pool));
        m_pool->SetWaitBound(20);
        Fdns().RegisterFdn("NE=1");
        Fdns().RegisterFdn("NE=1,Board=2");
        Fdns().RegisterFdn("NE=2");
    }
    // The log job of an update may still run on the worker: the services stay until it is over.
    void TearDown() override {
        EXPECT_TRUE(CFMTaskMgr::Instance()->WaitForPacks(10000));
        NefdnTest::TearDown();
    }

    static AlmPtr OldNeAlarm(int32_t csn, const std::string& ne = "NE=1") {
        AlmPtr alarm(new AlmRecord_t);
        alarm->csn = csn;
        alarm->neFdn = ne;
        alarm->moDn = ne + ",Board=2";
        return alarm;
    }
    static void ToOutput(AlmList records) { CCorrelateBuff::AddOutRecords(records); }
    static const host::BoundedLog<AlmPtr>& Processed() {
        return ProductAlarmProcessImpl::instance()->Received();
    }

    HoldingBuffPool* m_pool = nullptr;
};

TEST_F(NefdnThreadTest, AnUpdateWaitsForThePassUnderWayBeforeItChangesAnything) {
    auto process = std::make_unique<HoldingAlarmProcess>();
    HoldingAlarmProcess* processing = process.get();
    ProductAlarmProcessImpl::Install(std::move(process));
    std::atomic<bool> calledWhileHeld{false};
    m_script.Observe([&](const std::string&) {
        if (processing->Inside()) calledWhileHeld = true;
    });
    ToOutput({OldNeAlarm(1)});
    Receiver().Init();
    ASSERT_TRUE(processing->entered.Wait());

    long result = 0;
    AsyncCall update([&] { result = Task().updateNefdn(NefdnRequest(NefdnNames())); });
    ASSERT_TRUE(Eventually([] { return TraceClient::Contains(TRACE_DETAIL, kPauseWaitTrace); }));
    EXPECT_TRUE(host::CallJournal::instance()->CallsOf("CFdnManager::").empty()) << "nothing changed yet";
    processing->release.CountDown();
    ASSERT_TRUE(update.Wait());
    EXPECT_EQ(result, FM_OK);
    EXPECT_EQ(Processed().Recent().at(0)->neFdn, "NE=1") << "handed over before the change";
    // The job calls the observer too: it has run before the observer's state goes.
    EXPECT_TRUE(CFMTaskMgr::Instance()->WaitForPacks(10000));
    EXPECT_FALSE(calledWhileHeld);
    m_script.Observe(nullptr);
}

TEST_F(NefdnThreadTest, RecordsFetchedDuringTheUpdateWaitAndArriveWithTheNewFdn) {
    m_pool->HoldNextWaitingFetch();
    Receiver().Init();
    ASSERT_TRUE(m_pool->held.Wait()) << "the pass is past the flag test, in its waiting fetch";
    m_script.Hold("CurAlmMgr::updateNefdn");
    long result = 0;
    AsyncCall update([&] { result = Task().updateNefdn(NefdnRequest(NefdnNames())); });
    ASSERT_TRUE(m_script.WaitHeld("CurAlmMgr::updateNefdn"));

    ToOutput({OldNeAlarm(1), OldNeAlarm(2)});
    m_pool->release.CountDown();
    ASSERT_TRUE(Eventually([] { return TraceClient::Contains(TRACE_PROGRESS, kGateTrace); }));
    EXPECT_EQ(Processed().Total(), 0u) << "held at the gate until the resume";
    m_script.Release("CurAlmMgr::updateNefdn");
    ASSERT_TRUE(update.Wait());
    EXPECT_EQ(result, FM_OK);

    ASSERT_TRUE(Eventually([] { return Processed().Total() == 2; }));
    const int32_t newNe = Fdns().GetIntFdn("NE=7");
    for (const AlmPtr& alarm : Processed().Recent()) {
        EXPECT_EQ(alarm->neFdn, "NE=7") << alarm->csn;
        EXPECT_EQ(alarm->moDn, "NE=7,Board=2") << alarm->csn;
        EXPECT_EQ(alarm->intFdnIds.getValue(0, FDN_ID_COL_NE), newNe) << alarm->csn;
    }
}

TEST_F(NefdnThreadTest, TwoUpdatesDoNotInterleaveAndFetchingStaysPausedUntilTheSecondResumes) {
    m_script.Hold("CurAlmMgr::updateNefdn");
    Receiver().Init();
    NefdnNames second;
    second.oldFdn = second.oldNeFdn = "NE=2";
    second.newFdn = second.newNeFdn = "NE=8";
    long firstResult = 0;
    long secondResult = 0;
    AsyncCall first([&] { firstResult = Task().updateNefdn(NefdnRequest(NefdnNames())); });
    ASSERT_TRUE(m_script.WaitHeld("CurAlmMgr::updateNefdn", 1));
    AsyncCall other([&] { secondResult = Task().updateNefdn(NefdnRequest(second)); });
    ASSERT_TRUE(Eventually([] {
        return TraceClient::Contains(TRACE_PROGRESS,
                                     "CAlmOperateTask::updateNefdn checkNewFdnIsExist oldFdn:NE=2");
    }));
    m_script.Release("CurAlmMgr::updateNefdn");
    ASSERT_TRUE(first.Wait());
    ASSERT_TRUE(m_script.WaitHeld("CurAlmMgr::updateNefdn", 2));

    // The second update is in its move: what arrives now waits for its resume.
    EXPECT_FALSE(Receiver().GetFetchAlmFlag());
    TraceClient::ClearSink();
    ToOutput({OldNeAlarm(3, "NE=2")});
    ASSERT_TRUE(Eventually([] {
        return TraceClient::Contains(TRACE_PROGRESS, kGateTrace) ||
               TraceClient::Contains(TRACE_PROGRESS, "CAlmRecTask::ProcessTask nefdn changing.....");
    }));
    EXPECT_EQ(Processed().Total(), 0u);
    m_script.Release("CurAlmMgr::updateNefdn");
    ASSERT_TRUE(other.Wait());
    EXPECT_EQ(firstResult, FM_OK);
    EXPECT_EQ(secondResult, FM_OK);
    ASSERT_TRUE(Eventually([] { return Processed().Total() == 1; }));
    EXPECT_EQ(Processed().Recent().at(0)->neFdn, "NE=8");

    // Every change call of the first update comes before any of the second.
    std::vector<std::string> changes;
    for (const std::string& call : host::CallJournal::instance()->Calls())
        if (call.find("NE=7") != std::string::npos || call.find("NE=8") != std::string::npos)
            changes.push_back(call);
    EXPECT_EQ(changes, (std::vector<std::string>{
                           "CFdnManager::updateNefdnID NE=7", "CFdnManager::updateNefdn NE=1 NE=7",
                           "CurAlmMgr::updateNefdn NE=1 NE=7", "CFdnManager::updateNefdnID NE=8",
                           "CFdnManager::updateNefdn NE=2 NE=8", "CurAlmMgr::updateNefdn NE=2 NE=8"}));
}

TEST_F(NefdnThreadTest, AStopReleasesAPassWaitingForTheResumeWithItsRecords) {
    m_pool->HoldNextWaitingFetch();
    Receiver().Init();
    ASSERT_TRUE(m_pool->held.Wait());
    Receiver().setFetchAlmFlag(false);
    ToOutput({OldNeAlarm(1)});
    m_pool->release.CountDown();
    ASSERT_TRUE(Eventually([] { return TraceClient::Contains(TRACE_PROGRESS, kGateTrace); }));
    AsyncCall stopper([] { CAlmRecTask::Destroy(); });
    EXPECT_TRUE(stopper.Wait()) << "the stop ended the wait";
    EXPECT_EQ(Processed().Total(), 1u) << "the pass went on with what it fetched";
}

TEST_F(NefdnThreadTest, APauseGoesOnAfterTenSecondsWhenThePassUnderWayDoesNotEnd) {
    auto process = std::make_unique<HoldingAlarmProcess>();
    HoldingAlarmProcess* processing = process.get();
    ProductAlarmProcessImpl::Install(std::move(process));
    ToOutput({OldNeAlarm(1)});
    Receiver().Init();
    ASSERT_TRUE(processing->entered.Wait());
    AsyncCall pause([] { Receiver().setFetchAlmFlag(false); });
    ASSERT_TRUE(Eventually([] { return TraceClient::Contains(TRACE_DETAIL, kPauseWaitTrace); }));
    EXPECT_FALSE(pause.Done());
    Os().Advance(10);
    EXPECT_TRUE(pause.Wait());
    EXPECT_TRUE(
        Traced(TRACE_WARNING,
               "CAlmRecTask::setFetchAlmFlag, the receive pass under way did not end in 10 s, going on"));
    processing->release.CountDown();
    Receiver().setFetchAlmFlag(true);
}

}  // namespace
}  // namespace Norvfm
