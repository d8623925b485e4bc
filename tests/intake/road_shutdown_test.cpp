// The alarm road as a careless or failing host drives it: host calls that throw in a pass, stops
// whatever the settings say, shutdowns in any order and from two threads, and passes that find
// their input closed or fail every time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fm_client/product_customize.h"
#include "fm_common/alm_persist_setting_mgr.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/task_buf_mgr.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_correlate_hm/product_alarm_process.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "fmtask/alm_rec_task.h"
#include "fmtask/correlate_task.h"
#include "fmtask/deleted_mo_buffer.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/result_codes.h"
#include "intake/alm_persist_filter.h"
#include "shut_down.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using Csns = std::vector<int32_t>;

// A window in which a thread's passes are counted (a measurement, not a synchronisation).
constexpr std::chrono::milliseconds kSpinWindow{300};
// Passes one thread may make in the window: with the pause after an idle or failed pass it makes a
// few hundred at most; without it, hundreds of thousands.
constexpr long kMaxPassesInWindow = 600;

// Drives the receive and correlation threads through the buffers of one host pool. Tests put
// records straight on the output side with ToOutput, so a receive pass needs no engine, and read
// back what reached the host services.
class RoadShutdownTest : public test::HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        // The wait bound is set before ownership moves, as the local pointer is empty afterwards.
        // Installing the pool here means that the buffers a test body asks for come from it.
        auto pool = std::make_unique<host::CCorrelateBuffPool>();
        pool->SetWaitBound(5);
        host::CCorrelateBuffPool::Install(std::move(pool));
    }

    // The id goes into nefdn, which is how the deletion tests tell an alarm of the deleted NE
    // "1001" from one of "1002".
    static AlmPtr Record(int32_t csn, int8_t category, const std::string& neOid) {
        AlmPtr record(new AlmRecord_t);
        record->csn = csn;
        record->category = category;
        record->nefdn = neOid;
        return record;
    }
    static void ToOutput(AlmList records) { CCorrelateBuff::AddOutRecords(records); }
    // Keeps the order of the received log, so a comparison with Csns{1} fails on a missing record,
    // an extra one and a duplicate alike.
    static Csns ProcessedCsns() {
        Csns csns;
        for (const AlmPtr& alarm : ProductAlarmProcessImpl::instance()->Received().Recent())
            csns.push_back(alarm->csn);
        return csns;
    }
    static Csns EventLogCsns() {
        Csns csns;
        for (const AlmPtr& event : CEventLogMgr::instance()->Rows().Recent()) csns.push_back(event->csn);
        return csns;
    }
    // Fetch-in calls of every engine's buffer so far: one per correlation pass that fetched.
    static long FetchIns(int engines) {
        // The counters only add up, so callers take one sum before the window and one after it and
        // judge the difference.
        long total = 0;
        for (int e = 0; e < engines; ++e) total += CCorrelateBuff::Instance(e)->GetFetchInCount();
        return total;
    }
    static void MeasureWindow() { std::this_thread::sleep_for(kSpinWindow); }

    // No singleton of the library is left.
    static void ExpectAllReleased(const std::string& name) {
        // Asks the peers and the raw filter pointer instead of Instance(), which would build the
        // object it is asked about. The name goes into each message because the caller loops over
        // cases.
        EXPECT_FALSE(test::CAlmRecTaskPeer::Alive()) << name;
        EXPECT_FALSE(test::CCorrelateTaskPeer::Alive()) << name;
        EXPECT_FALSE(test::CMODeleteProcessPeer::Alive()) << name;
        EXPECT_FALSE(test::CDeletedMoBufferMgrPeer::Alive()) << name;
        EXPECT_FALSE(test::CAlmOperateTaskPeer::Alive()) << name;
        EXPECT_FALSE(test::CAlmPersistBufferMgrPeer::Alive()) << name;
        EXPECT_EQ(CAlmPersistFilter::m_pInstance.load(), nullptr) << name;
    }
};

// --- One failing host call of a receive pass ---

TEST_F(RoadShutdownTest, AThrowingHostCallInAReceivePassLosesNoOtherRecord) {
    // One row breaks one host service and says which of the three records must still arrive. With
    // the event log throwing, for example, csn 1 is processed and csn 3 is diverted, and only csn
    // 2 is missing.
    struct Case {
        const char* name;
        std::function<void()> install;
        bool processed;  // the live alarm reaches alarm processing
        bool logged;     // the live event reaches the event log
        bool diverted;   // the deleted NE's alarm reaches clear matching
    };
    const Case cases[] = {
        {"fdn ids", [] { CFdnManager::Install(std::make_unique<test::ThrowingFdnManager>()); }, true, true,
         true},
        {"clear matching", [] { CFMClearMatchMgr::Install(std::make_unique<test::ThrowingClearMatch>()); },
         true, true, false},
        {"event log", [] { CEventLogMgr::Install(std::make_unique<test::ThrowingEventLog>()); }, true, false,
         true},
        {"post-processing",
         [] { CFMMessageSendTool::Install(std::make_unique<test::ThrowingPostProcess>()); }, true, true,
         true},
        {"alarm processing",
         [] { ProductAlarmProcessImpl::Install(std::make_unique<test::ThrowingAlarmProcess>()); }, false,
         true, true},
    };
    for (const Case& c : cases) {
        // gtest sets the fixture up once for the whole test, so each row renews it by hand.
        // Otherwise the faulty service and the logs of the row before would count in this one.
        TearDown();
        SetUp();
        MODelInfo_t deleted;
        // The id equals the nefdn of record 3 and of no other. It has to be listed before the
        // pass, or record 3 would be processed as a live alarm.
        deleted.oid = "1001";
        deleted.moc = "NE";
        CMODeleteProcess::instance()->addToMODelList(deleted);
        // The faulty service goes in after the deletion has been registered, so that the
        // preparation still runs with the default services and the pass is what meets the fault.
        c.install();
        // One record for each route: csn 1 is a live alarm, csn 2 an event by its category, csn 3
        // an alarm of the deleted NE. All three are in one call so that a single pass has to carry
        // on past the failure.
        ToOutput({Record(1, 1, "1002"), Record(2, ALM_CATEGORY_EVENT, "1002"), Record(3, 1, "1001")});
        // Starts at -1 so that a pass that throws before the assignment cannot be taken for a
        // result of 0.
        int result = -1;
        EXPECT_NO_THROW(result = CAlmRecTask::Instance()->ProcessTask()) << c.name;
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(ProcessedCsns(), c.processed ? Csns{1} : Csns{}) << c.name;
        EXPECT_EQ(EventLogCsns(), c.logged ? Csns{2} : Csns{}) << c.name;
        EXPECT_EQ(CFMClearMatchMgr::instance()->PairTotal(), c.diverted ? 1u : 0u) << c.name;
        // Proves that the fault was really met. The rows that expect all three records would
        // otherwise also pass if the service had not been called.
        EXPECT_TRUE(Traced(TRACE_ERROR, "throw some exception!")) << c.name;
    }
}

TEST_F(RoadShutdownTest, AThrowingEngineIsTracedWithTheAlarmsItDidNotTake) {
    // Throws before it takes anything from the list it gets by reference, so the whole batch still
    // counts as not correlated.
    struct FailingEngine : CCorrelateEngine {
        using CCorrelateEngine::CCorrelateEngine;
        void correlate(AlmList&) override { throw std::runtime_error("engine failed"); }
    };
    struct FailingEngines : host::CCorrelateEnginePool {
        std::unique_ptr<CCorrelateEngine> CreateEngine(int engineId) override {
            return std::make_unique<FailingEngine>(engineId);
        }
    };
    host::CCorrelateEnginePool::Install(std::make_unique<FailingEngines>());
    CNorvSettingOP::instance()->setCorEngineNum(1);
    AlmList batch;
    for (int32_t csn = 1; csn <= 3; ++csn) batch.push_back(Record(csn, 1, "1002"));
    // The batch is buffered as a whole before the task exists. Records added one by one to a
    // running thread could be fetched in smaller groups, and the trace would then give another
    // number than 3.
    CCorrelateBuff::Instance(0)->AddInRecords(batch);
    // Building the task is enough to start its thread, which is why the engine pool and the engine
    // count are set first. The trace comes from that thread and is polled for.
    CCorrelateTask::Instance();
    EXPECT_TRUE(test::Eventually([] {
        return Traced(TRACE_ERROR, "CCorrelateTask::ProcessTask, engine failed, 3 alarms not correlated");
    }));
}

// --- The receive task's stop and exports ---

TEST_F(RoadShutdownTest, TheReceiveStopClosesTheBuffersWhateverTheEngineCount) {
    // Neither value is a usable count, so the stop has to fall back to one engine. A loop over the
    // raw number would close no buffer, and buffer 0 would stay open.
    for (int engines : {0, -2}) {
        TearDown();
        SetUp();
        CNorvSettingOP::instance()->setCorEngineNum(engines);
        ASSERT_EQ(CAlmRecTask::Instance()->Init(), FM_OK);
        // The stop runs on a thread of its own, so that one that hangs shows up as a failed Wait.
        test::AsyncCall stop([] { CAlmRecTask::Destroy(); });
        ASSERT_TRUE(stop.Wait());
        EXPECT_TRUE(CCorrelateBuff::Instance(0)->GetExitFlag()) << engines;
        EXPECT_TRUE(Traced(TRACE_WARNING, "CAlmRecTask::WakeUpThread, correlation engine number " +
                                              std::to_string(engines) + " invalid! Set default value:1"))
            << engines;
    }
}

TEST_F(RoadShutdownTest, NoExceptionCrossesTheReceiveTasksExports) {
    {
        SCOPED_TRACE("Instance: the settings throw while the task is built");
        // The two flags choose what throws: (false, true) hits the building of the task here,
        // (true, false) hits the reading of the engine count further down.
        CNorvSettingOP::Install(std::make_unique<test::ThrowingSettings>(false, true));
        CAlmRecTask* task = nullptr;
        EXPECT_NO_THROW(task = CAlmRecTask::Instance());
        EXPECT_EQ(task, nullptr);
        EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmRecTask::Instance, throw some exception!"));
    }
    {
        SCOPED_TRACE("Init: the configuration throws");
        // Null brings the default settings back. Instance() can then build the task after its
        // earlier failure, and the configuration is the only fault left for Init.
        CNorvSettingOP::Install(nullptr);
        CCentralCfg::Install(std::make_unique<test::ThrowingCentralCfg>());
        int32_t result = FM_OK;
        EXPECT_NO_THROW(result = CAlmRecTask::Instance()->Init());
        EXPECT_EQ(result, FM_EXCEPTION);
        EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmRecTask::Init, throw some exception!"));
        CCentralCfg::Install(nullptr);
    }
    {
        SCOPED_TRACE("WakeUpThread and Destroy: the engine count throws");
        // Init has to succeed before the throwing settings go in, so that a receive thread is
        // running when the stop can no longer read the engine count.
        ASSERT_EQ(CAlmRecTask::Instance()->Init(), FM_OK);
        CNorvSettingOP::Install(std::make_unique<test::ThrowingSettings>(true, false));
        int result = 0;
        EXPECT_NO_THROW(result = CAlmRecTask::Instance()->WakeUpThread());
        EXPECT_EQ(result, FM_EXCEPTION);
        EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmRecTask::WakeUpThread, throw some exception!"));
        // The destructor's stop calls WakeUpThread: the process goes on and the thread is joined.
        test::AsyncCall destroy([] { CAlmRecTask::Destroy(); });
        EXPECT_TRUE(destroy.Wait());
        EXPECT_FALSE(test::CAlmRecTaskPeer::Alive());
    }
}

// --- No singleton comes back during shutdown ---

TEST_F(RoadShutdownTest, TheLibrarysThreadsBringNoDestroyedSingletonBack) {
    // Ties the id 1001 of the records to the FDN NE=1001 of the deletion. The three blocks below
    // share one fixture, and each starts from what the one before it destroyed.
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1001");
    CAlmPersistSettingMgr::instance()->SetPersistStyle(ALM_PERSIST_STYLE_ALL_ALARMS);
    CNorvSettingOP::instance()->setCorEngineNum(1);
    {
        SCOPED_TRACE("an NE deletion after the correlation task's destroy");
        CCorrelateTask::Instance();
        CMODeleteProcess* process = CMODeleteProcess::instance();
        // Makes sure that the deleting thread runs before the correlation task goes, since the
        // deletion queued below is carried out by that thread.
        ASSERT_EQ(process->GetStatusGuard(), FM_TASK_STATUS_RUNNING);
        // No receive task is there to close the buffer, so the test does it. The correlation
        // thread then finds its input ended before Destroy joins it; with one engine, buffer 0 is
        // the only one.
        CCorrelateBuff::Instance(0)->setExitFlag(true);
        CCorrelateTask::Destroy();
        process->AsynchDeleteMO("NE=1001", "NE");
        // The trace shows that the deletion got as far as looking for the correlation task. Only
        // after that does the check for a rebuilt singleton mean anything.
        EXPECT_TRUE(test::Eventually(
            [] { return Traced(TRACE_WARNING, "CMODeleteProcess::deleteNe, correlation task gone"); }));
        EXPECT_FALSE(test::CCorrelateTaskPeer::Alive());
    }
    {
        SCOPED_TRACE("records received after the MO-delete task and the persistence buffer went");
        CAlmPersistBufferMgr::instance();
        ASSERT_EQ(CAlmRecTask::Instance()->Init(), FM_OK);
        CMODeleteProcess::destroy();
        CAlmPersistBufferMgr::destroy();
        // Both records are expected in alarm processing, also the one of the NE deleted above:
        // with the MO-delete task gone, nothing diverts it.
        ToOutput({Record(1, 1, "1001"), Record(2, 1, "1002")});
        EXPECT_TRUE(test::Eventually([] { return ProcessedCsns().size() == 2; }));
        EXPECT_FALSE(test::CMODeleteProcessPeer::Alive());
        EXPECT_FALSE(test::CAlmPersistBufferMgrPeer::Alive());
        CAlmRecTask::Destroy();
    }
    {
        SCOPED_TRACE("a receive pass while the service stops");
        CAlmPersistFilter::destroy();
        CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
        ToOutput({Record(3, 1, "1002")});
        // The receive thread ended with the Destroy above, so the pass is made on the test's own
        // thread and its effects can be checked at once.
        EXPECT_EQ(CAlmRecTask::Instance()->ProcessTask(), 0);
        // The two records of the block before plus csn 3.
        EXPECT_EQ(ProcessedCsns().size(), 3u);
        EXPECT_FALSE(test::CMODeleteProcessPeer::Alive());
        EXPECT_EQ(CAlmPersistFilter::m_pInstance.load(), nullptr);
    }
}

// --- No thread spins ---

TEST_F(RoadShutdownTest, CorrelationThreadsDoNotSpinOnClosedBuffers) {
    CNorvSettingOP::instance()->setCorEngineNum(2);
    // The correlation threads start before the receive task stops, so they are alive when their
    // buffers close and have to cope with input that stays closed.
    CCorrelateTask::Instance();
    ASSERT_EQ(CAlmRecTask::Instance()->Init(), FM_OK);
    CAlmRecTask::Destroy();  // closes every engine buffer
    ASSERT_TRUE(CCorrelateBuff::Instance(0)->GetExitFlag());
    const long before = FetchIns(2);
    MeasureWindow();
    // Two threads with 600 passes each give 1200 fetches in 300 ms, about one every half
    // millisecond for each thread.
    EXPECT_LE(FetchIns(2) - before, 2 * kMaxPassesInWindow) << "two correlation threads";
}

TEST_F(RoadShutdownTest, PassesThatFailEveryTimeDoNotSpin) {
    struct Case {
        const char* name;
        // Installs the failing service, starts the thread and returns the service's own call
        // counter. The pointer is good only while that service stays installed, so the loop reads
        // it before shutting down.
        std::function<std::atomic<long>*()> start;
        const char* trace;
    };
    const Case cases[] = {
        {"correlation: the engine throws",
         [] {
             auto engines = std::make_unique<test::ThrowingEngines>();
             // The address is taken before the move, which empties the local pointer but leaves
             // the object, and with it the counter, where it is.
             std::atomic<long>* calls = &engines->calls;
             host::CCorrelateEnginePool::Install(std::move(engines));
             CNorvSettingOP::instance()->setCorEngineNum(1);
             CCorrelateTask::Instance();
             return calls;
         },
         "CCorrelateTask::ProcessTask, throw some exception!"},
        {"receive: full task buffers while the service stops",
         [] {
             auto buffers = std::make_unique<test::CountingTaskBuffers>(INT32_MAX, false);
             std::atomic<long>* calls = &buffers->calls;
             CFMTaskBufMgr::Install(std::move(buffers));
             CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
             CAlmRecTask::Instance()->Init();
             return calls;
         },
         "CAlmRecTask::ProcessTask, the system is stopping!"},
        {"receive: the task buffers throw",
         [] {
             // Here the exception leaves the pass itself, and the thread's loop in
             // CThreadTask::svc has to catch it, as the expected trace shows.
             auto buffers = std::make_unique<test::CountingTaskBuffers>(0, true);
             std::atomic<long>* calls = &buffers->calls;
             CFMTaskBufMgr::Install(std::move(buffers));
             CAlmRecTask::Instance()->Init();
             return calls;
         },
         "CThreadTask::svc, task CAlmRecTask_Task pass threw"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        std::atomic<long>* calls = c.start();
        // The window opens only after the first call. A thread that had not started yet would
        // otherwise show a difference of 0 and pass.
        ASSERT_TRUE(test::Eventually([&] { return calls->load() > 0; })) << c.name;
        const long before = calls->load();
        MeasureWindow();
        EXPECT_LE(calls->load() - before, kMaxPassesInWindow) << c.name;
        EXPECT_GE(TraceCount(TRACE_ERROR, c.trace), 1u) << c.name;
        EXPECT_LE(TraceCount(TRACE_ERROR, c.trace), 20u) << c.name << ": the repeated trace is limited";
        ShutDownLibrary(test::TestShutDownSteps());
    }
}

// --- Shutdown in any order ---

// The whole road running: correlation threads fed, the receive thread, the MO-delete thread with
// NE deletions in flight, the persistence buffer and its consumer.
class RunningRoad {
  public:
    // The engine count is set before the correlation task is built from it, and the receive thread
    // starts last. By then deletions and 500 records for each engine are already queued, so a
    // shutdown meets work in progress.
    explicit RunningRoad(int deletions) {
        CNorvSettingOP::instance()->setCorEngineNum(2);
        CAlmPersistSettingMgr::instance()->SetPersistStyle(ALM_PERSIST_STYLE_ALL_ALARMS);
        CCorrelateTask::Instance();
        CAlmPersistBufferMgr* persist = CAlmPersistBufferMgr::instance();
        m_consumer = std::thread([persist] {
            for (;;) {
                AlmList batch;
                if (!persist->popAlarms(batch)) break;
                // An empty batch alone does not end the consumer. The buffer must also have been
                // told to exit, so records still queued at the stop are taken first.
                if (batch.empty() && persist->isExit()) break;
            }
        });
        CAlmOperateTask::Instance();
        CMODeleteProcess* process = CMODeleteProcess::instance();
        for (int i = 0; i < deletions; ++i) {
            // Gives each deletion an NE of its own, 5000 to 5399 for 400 deletions, mapped before
            // the deletion that names it.
            const std::string oid = std::to_string(5000 + i);
            ProductCustomizeModuleManager::instance()->SetMapping(oid, "NE=" + oid);
            process->AsynchDeleteMO("NE=" + oid, "NE");
        }
        for (int e = 0; e < 2; ++e) {
            AlmList batch;
            for (int32_t csn = 1; csn <= 500; ++csn) batch.push_back(AlmPtr(new AlmRecord_t));
            CCorrelateBuff::Instance(e)->AddInRecords(batch);
        }
        CAlmRecTask::Instance()->Init();
    }
    ~RunningRoad() { JoinConsumer(); }
    void JoinConsumer() {
        // Two shutdowns may come here at once, and joining one std::thread from two threads is
        // undefined. The second caller waits until the first join is over and then finds nothing
        // joinable.
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_consumer.joinable()) m_consumer.join();
    }
    ShutDownSteps Steps() {
        ShutDownSteps steps = test::TestShutDownSteps();
        // The step captures this road, so the road must outlive each shutdown that uses the
        // returned steps.
        steps.joinPersistConsumer = [this] { JoinConsumer(); };
        return steps;
    }

  private:
    std::mutex m_mutex;
    std::thread m_consumer;
};

TEST_F(RoadShutdownTest, EveryShutdownJoinsEveryThreadAndReleasesEverySingleton) {
    struct Case {
        const char* name;
        int deletions;
        std::function<void(RunningRoad&)> shutDown;
    };
    const Case cases[] = {
        {"the host's order with 400 NE deletions in flight", 400,
         [](RunningRoad& road) { ShutDownLibrary(road.Steps()); }},
        {"receive destroyed after correlation", 50,
         [](RunningRoad& road) {
             // In this order the receive stop, which closes the buffers, comes too late for the
             // correlation threads, so the case closes both itself.
             for (int e = 0; e < 2; ++e) CCorrelateBuff::Instance(e)->setExitFlag(true);
             CCorrelateTask::Destroy();
             CAlmRecTask::Destroy();
             ShutDownLibrary(road.Steps());
         }},
        {"MO-delete and persistence destroyed while the receive thread runs", 50,
         [](RunningRoad& road) {
             // Takes these four away under the running receive thread; the full shutdown that
             // follows then has to cope with their absence.
             CMODeleteProcess::destroy();
             CAlmPersistBufferMgr::destroy();
             CAlmPersistFilter::destroy();
             CDeletedMoBufferMgr::Destroy();
             ShutDownLibrary(road.Steps());
         }},
        {"two shutdowns at once", 50,
         [](RunningRoad& road) {
             test::AsyncCall other([&road] { ShutDownLibrary(road.Steps()); });
             ShutDownLibrary(road.Steps());
             EXPECT_TRUE(other.Wait());
         }},
        {"a throwing engine count at the stop", 50,
         [](RunningRoad& road) {
             // Installed only now because the constructor of the road sets the engine count on the
             // settings in force.
             CNorvSettingOP::Install(std::make_unique<test::ThrowingSettings>(true, false));
             ShutDownLibrary(road.Steps());
         }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        RunningRoad road(c.deletions);
        test::AsyncCall shutDown([&] { c.shutDown(road); });
        EXPECT_TRUE(shutDown.Wait(std::chrono::seconds(5))) << c.name << ": a thread was not joined";
        // Waits without a limit after the timed check has reported. The releases are then checked
        // after the shutdown has finished, and the road is not destroyed under it.
        shutDown.Join();
        ExpectAllReleased(c.name);
    }
}

// --- Init of every singleton is serialised ---

TEST_F(RoadShutdownTest, ConcurrentInitsAreHarmless) {
    constexpr int kRounds = 200;
    // Two threads wait at the latch and then call init 200 times each, so the very first calls,
    // the ones that start something, are likely to meet. Both are joined before the latch goes out
    // of scope.
    auto twice = [](const std::function<void()>& init) {
        test::Latch start(1);
        auto run = [&] {
            start.Wait();
            for (int i = 0; i < kRounds; ++i) init();
        };
        std::thread first(run);
        std::thread second(run);
        start.CountDown();
        first.join();
        second.join();
    };
    twice([] { EXPECT_EQ(CAlmOperateTask::Instance()->Init(), FM_OK); });
    CMODeleteProcess* process = CMODeleteProcess::instance();
    twice([process] { EXPECT_EQ(process->Init(), FM_OK); });
    // 400 calls gave FM_OK and still left a single thread, so a repeated Init succeeds without
    // starting another one.
    EXPECT_EQ(process->thr_count(), 1u);
    twice([] { EXPECT_EQ(CAlmRecTask::Instance()->Init(), FM_OK); });
    EXPECT_EQ(CAlmRecTask::Instance()->thr_count(), 1u);
}

}  // namespace
}  // namespace Norvfm
