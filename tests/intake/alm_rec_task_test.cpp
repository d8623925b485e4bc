/*
 * Drives the receive task's pass: records are put on the correlation output side, ProcessTask
 * fetches them, and the tests read what arrived at alarm processing, the event log, clear matching
 * and the persistence buffer. Most tests call ProcessTask on their own thread, which makes pauses
 * and fetches countable; those about start and stop use Init and Destroy with the task's thread,
 * and the last one runs a whole road of threads. Before fetching, a pass can be held by full task
 * buffers or a paused fetch flag. Fetched records of deleted objects are diverted, pending renames
 * are applied before integer ids are given, and the persistence filter sees alarms after that. The
 * managers are shared singletons, so configuration has to be in place before the task or filter
 * that reads it.
 */
#include "fmtask/alm_rec_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "alarm_road.h"
#include "fm_common/alm_persist_setting_mgr.h"
#include "fm_common/central_cfg.h"
#include "fm_common/fdn_manager.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/task_buf_mgr.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/product_alarm_process.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "fmtask/correlate_task.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/result_codes.h"
#include "intake/alm_persist_filter.h"
#include "support/alarm_builders.h"
#include "support/cases.h"
#include "support/host_fixture.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

// A task buffer of the service whose size follows a script (the last value stays).
class ScriptedBuffer : public QVFMTaskBufferBase {
  public:
    // Needs at least one size, as GetSize indexes the list without checking for an empty one.
    explicit ScriptedBuffer(std::vector<int32_t> sizes) : m_sizes(std::move(sizes)) {}
    int32_t GetSize() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        const int32_t size = m_sizes[m_next];
        // Stops advancing at the last entry: {6000, 5000, 4999} answers 6000, 5000, 4999, 4999 and
        // so on.
        if (m_next + 1 < m_sizes.size()) ++m_next;
        return size;
    }

  private:
    std::mutex m_mutex;
    std::vector<int32_t> m_sizes;
    size_t m_next = 0;
};

// An engine buffer that counts the wake-ups of the output side.
class WakeCountingBuff : public CCorrelateBuff {
  public:
    using CCorrelateBuff::CCorrelateBuff;
    void WakeUpOutThread() override {
        // Counted before the base call, so a thread released by the wake-up already finds it in
        // the count.
        ++m_outWakeUps;
        CCorrelateBuff::WakeUpOutThread();
    }
    int OutWakeUps() const { return m_outWakeUps; }

  private:
    // Atomic because wake-ups can come from another thread than the test that reads the count.
    std::atomic<int> m_outWakeUps{0};
};

// Records the wait flag of every fetch of the output side; its buffers count their wake-ups.
class RecordingBuffPool : public host::CCorrelateBuffPool {
  public:
    void FetchOutRecords(AlmList& batch, bool wait) override {
        {
            // The flag is stored before the fetch, so a fetch that is still waiting is already
            // visible to the test. The lock ends with this block; held across the fetch, it would
            // make Waits() block for as long as the fetch does.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_waits.push_back(wait);
        }
        host::CCorrelateBuffPool::FetchOutRecords(batch, wait);
    }
    std::vector<bool> Waits() {
        // Returns a copy made under the lock, as the receive thread may be appending meanwhile.
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_waits;
    }

  protected:
    std::unique_ptr<CCorrelateBuff> CreateBuff(int engineId) override {
        return std::make_unique<WakeCountingBuff>(engineId);
    }

  private:
    std::mutex m_mutex;
    std::vector<bool> m_waits;
};

int OutWakeUps(int engine) {
    // The cast is unchecked and relies on the engine buffers coming from
    // RecordingBuffPool::CreateBuff, whose pool SetUp installs.
    return static_cast<WakeCountingBuff*>(CCorrelateBuff::Instance(engine))->OutWakeUps();
}

class AlmRecTaskTest : public test::HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        auto pool = std::make_unique<RecordingBuffPool>();
        // The raw pointer is taken before ownership moves to Install; it is valid while that pool
        // stays installed.
        m_pool = pool.get();
        host::CCorrelateBuffPool::Install(std::move(pool));
        // A small bound lets the waiting fetch of an empty pass return soon; tests that need a
        // long wait raise it.
        m_pool->SetWaitBound(5);
    }
    void TearDown() override {
        // The registered buffer is a local of the test body and is gone by now, so its entry must
        // be removed before the base teardown runs.
        CFMTaskBufMgr::instance()->unRegiste("scripted");
        HostTest::TearDown();
    }

    // Puts the records on the shared output side, as the correlation threads do.
    static void ToOutput(AlmList records) { CCorrelateBuff::AddOutRecords(records); }

    static AlmPtr Record(int32_t csn, int8_t category, const std::string& neOid = "") {
        AlmPtr record(new AlmRecord_t);
        record->csn = csn;
        record->category = category;
        // This is nefdn, the id matched against deleted objects. Renames and integer ids work on
        // the separate field neFdn, which the tests set themselves.
        record->nefdn = neOid;
        return record;
    }

    // Lists what reached alarm processing, in arrival order; EventLogCsns does the same for
    // events. A diverted or filtered record shows up in neither.
    static std::vector<int32_t> ProcessedCsns() {
        std::vector<int32_t> csns;
        for (const AlmPtr& alarm : ProductAlarmProcessImpl::instance()->Received().Recent())
            csns.push_back(alarm->csn);
        return csns;
    }
    static std::vector<int32_t> EventLogCsns() {
        std::vector<int32_t> csns;
        for (const AlmPtr& event : CEventLogMgr::instance()->Rows().Recent()) csns.push_back(event->csn);
        return csns;
    }

    // At 10000 s, a change of NE=1 to NE=5 that started then, kept for 600 s, queued for the task.
    CAlmRecTask* QueueNeOneToFive() {
        Os().SetNow(10000);
        CNorvSettingOP::instance()->setC1ValueRuleExistTime(600);
        CAlmRecTask* task = CAlmRecTask::Instance();
        FdnUpdateSource change;
        change.oldFdn = change.oldNeFdn = "NE=1";
        change.newFdn = change.newNeFdn = "NE=5";
        change.lStartTime = 10000;
        task->setUpdateNefdnEnd(change);
        return task;
    }

    RecordingBuffPool* m_pool = nullptr;
};

TEST_F(AlmRecTaskTest, TaskBufferMarkFromTheConfiguration) {
    struct Case {
        const char* value;  // nullptr: key missing
        int32_t mark;
        bool warned;
    };
    // Text without a leading number gives 5000 and a warning. Otherwise the leading number counts,
    // so "12abc" gives 12, and values beyond 32 bits are held at the nearest limit. Zero and
    // negative marks are taken as they are.
    const Case cases[] = {
        {nullptr, 5000, true},
        {"abc", 5000, true},
        {"", 5000, true},
        {"  ", 5000, true},
        {"-", 5000, true},
        {"0", 0, false},
        {"7000", 7000, false},
        {"-3", -3, false},
        {"12abc", 12, false},
        {" 7000 ", 7000, false},
        {"+8", 8, false},
        {"99999999999", INT32_MAX, false},
        {"-99999999999", INT32_MIN, false},
    };
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);  // keep the thread's passes short
    for (const Case& c : cases) {
        TraceClient::ClearSink();
        if (c.value)
            CCentralCfg::instance()->SetParamValue("/norv/tazo/alarm_receive", "Task_Buff_Max_Size", c.value);
        else
            CCentralCfg::instance()->RemoveParamValue("/norv/tazo/alarm_receive", "Task_Buff_Max_Size");
        CAlmRecTask* task = CAlmRecTask::Instance();
        EXPECT_EQ(task->Init(), FM_OK);
        EXPECT_EQ(task->GetTaskBuffMaxSize(), c.mark) << (c.value ? c.value : "missing");
        // Compared with the expected flag rather than just asserted, so a warning for a good value
        // fails as well.
        EXPECT_EQ(
            Traced(TRACE_WARNING, "CAlmRecTask::Init, Get Task_Buff_Max_Size failed! Set default value:5000"),
            c.warned)
            << (c.value ? c.value : "missing");
        EXPECT_TRUE(Traced(TRACE_PROGRESS,
                           "CAlmRecTask::Init, alarm receive task buff max size: " + std::to_string(c.mark)));
        // Ends this case's task and its thread, so the next case starts with a new task.
        CAlmRecTask::Destroy();
    }
}

TEST_F(AlmRecTaskTest, SecondInitRereadsTheMarkButStartsNoSecondThread) {
    CAlmRecTask* task = CAlmRecTask::Instance();
    task->Init();
    // Changed while the first thread is running; the second Init must take 42 and still leave one
    // thread.
    CCentralCfg::instance()->SetParamValue("/norv/tazo/alarm_receive", "Task_Buff_Max_Size", "42");
    task->Init();
    EXPECT_EQ(task->GetTaskBuffMaxSize(), 42);
    EXPECT_EQ(task->thr_count(), 1u);
}

TEST_F(AlmRecTaskTest, FullTaskBuffersAndAStoppingServiceEndThePassWithoutFetching) {
    // Init is not called, so the task works with its default mark of 5000. A total equal to the
    // mark already counts as full, which sends the pass into the wait where it notices the stop.
    ScriptedBuffer full({5000});
    CFMTaskBufMgr::instance()->Registe("scripted", &full);
    ToOutput(test::MakeAlarms(3));
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    CAlmRecTask* task = CAlmRecTask::Instance();
    EXPECT_EQ(task->ProcessTask(), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmRecTask::ProcessTask, the system is stopping!"));
    EXPECT_TRUE(m_pool->Waits().empty()) << "no fetch";
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), 3);
}

TEST_F(AlmRecTaskTest, FullTaskBuffersHoldThePassBackThreeSecondsAtATime) {
    // Against the mark of 5000, the totals 6000 and 5000 each cost one pause and 4999 lets the
    // pass go on: two pauses of 3000.
    ScriptedBuffer draining({6000, 5000, 4999});
    CFMTaskBufMgr::instance()->Registe("scripted", &draining);
    ToOutput(test::MakeAlarms(2));
    EXPECT_EQ(CAlmRecTask::Instance()->ProcessTask(), 0);
    EXPECT_EQ(Os().Pauses(), (std::vector<uint32_t>{3000, 3000}));
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CAlmRecTask::ProcessTask, GetAllTaskBuffSize return value:6000, waiting..."));
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CAlmRecTask::ProcessTask, GetAllTaskBuffSize return value:5000, waiting..."));
    EXPECT_EQ(ProcessedCsns(), (std::vector<int32_t>{1, 2}));
}

TEST_F(AlmRecTaskTest, MarkOfZeroHoldsEveryPassUntilTheStop) {
    // With a mark of 0 even empty task buffers count as full, since a total of 0 is not below it.
    // Init has to run here, as it reads the mark.
    CCentralCfg::instance()->SetParamValue("/norv/tazo/alarm_receive", "Task_Buff_Max_Size", "0");
    ToOutput(test::MakeAlarms(1));
    CAlmRecTask::Instance()->Init();
    // Several pauses show that the thread keeps looping in the wait, so the stop below meets it
    // there.
    ASSERT_TRUE(Os().WaitForPauses(3));
    for (uint32_t pause : Os().Pauses()) EXPECT_EQ(pause, 3000u);
    EXPECT_TRUE(m_pool->Waits().empty());
    // The task's own stop ends the wait as well as the service's, so the stop cannot hang.
    test::AsyncCall stopper([] { CAlmRecTask::Destroy(); });
    EXPECT_TRUE(stopper.Wait());
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), 1);
}

TEST_F(AlmRecTaskTest, PausedFetchingSleepsOnceAndLeavesTheRecords) {
    ToOutput(test::MakeAlarms(2));
    CAlmRecTask* task = CAlmRecTask::Instance();
    task->setFetchAlmFlag(false);
    // Unlike full task buffers, a paused fetch does not hold the pass: it sleeps once, returns 0
    // and leaves the retry to the next call.
    EXPECT_EQ(task->ProcessTask(), 0);
    EXPECT_EQ(Os().Pauses(), (std::vector<uint32_t>{1000}));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmRecTask::ProcessTask nefdn changing....."));
    EXPECT_TRUE(m_pool->Waits().empty());
    EXPECT_EQ(CCorrelateBuff::GetOutBuffSize(), 2);
    task->setFetchAlmFlag(true);
    EXPECT_EQ(task->ProcessTask(), 0);
    EXPECT_EQ(ProcessedCsns(), (std::vector<int32_t>{1, 2}));
}

TEST_F(AlmRecTaskTest, EmptyFirstFetchPausesOnceAndFetchesAgainWaiting) {
    EXPECT_EQ(CAlmRecTask::Instance()->ProcessTask(), 0);
    EXPECT_EQ(Os().Pauses(), (std::vector<uint32_t>{1000}));
    // The first fetch does not wait. Only after it comes back empty and the pause is over does the
    // pass fetch again with waiting on; finding nothing then is still a normal result.
    EXPECT_EQ(m_pool->Waits(), (std::vector<bool>{false, true}));

    ToOutput(test::MakeAlarms(1));
    EXPECT_EQ(CAlmRecTask::Instance()->ProcessTask(), 0);
    // Fetches and pauses add up over both passes: two fetches before and one now make 3, while the
    // pause count stays at 1.
    EXPECT_EQ(m_pool->Waits().size(), 3u) << "records on the first fetch: no second one";
    EXPECT_EQ(Os().PauseCount(), 1u);
}

TEST_F(AlmRecTaskTest, DeletedMosRecordsGoToClearMatchingInOneCall) {
    MODelInfo_t deleted;
    deleted.oid = "1001";
    deleted.moc = "NE";
    CMODeleteProcess::instance()->addToMODelList(deleted);
    AlmPtr alarm = Record(1, 1, "1001");
    // Differs from the csn on purpose, so the pair "1001:71" below shows that the device's number
    // is sent and not csn 1.
    alarm->devCsn = 71;
    AlmPtr event = Record(2, ALM_CATEGORY_EVENT, "1001");
    event->devCsn = 72;
    // The alarm and the event of 1001 are both diverted, with a record of 1002 between them, and
    // must still share one call. The records of 1002 go their usual ways.
    ToOutput({alarm, Record(3, 1, "1002"), event, Record(4, ALM_CATEGORY_EVENT, "1002")});
    EXPECT_EQ(CAlmRecTask::Instance()->ProcessTask(), 0);

    const auto calls = CFMClearMatchMgr::instance()->Calls().Recent();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 10);
    ASSERT_EQ(calls[0].pairs.size(), 2u);
    EXPECT_EQ(calls[0].pairs.front().value, "1001:71");
    EXPECT_EQ(calls[0].pairs.back().value, "1001:72");
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CAlmRecTask::getAlarms,deleted NE alarms,NEFDN:1001,Csn:2, DevCsn:72"));
    EXPECT_EQ(ProcessedCsns(), (std::vector<int32_t>{3}));
    EXPECT_EQ(EventLogCsns(), (std::vector<int32_t>{4}));
    EXPECT_EQ(CFMMessageSendTool::instance()->PostProcessedEvents().Total(), 1u);
}

TEST_F(AlmRecTaskTest, CorrelationFlagRule) {
    struct Case {
        int8_t category;
        const char* rootId;
        const char* devRootId;
        uint32_t before;
        uint32_t after;
    };
    const uint32_t b6 = 1u << 6, b7 = 1u << 7, b8 = 1u << 8;
    // For an alarm with a root id or device root id, bit 8 is replaced by bit 7; without bit 8, a
    // set bit 7 stays, and bit 6 is set if neither was there. For category 2 the value 257 (bits 8
    // and 0) becomes 129 (bits 7 and 0).
    const Case cases[] = {
        {1, "R1", "", b8, b7},            // bit 8 becomes bit 7
        {1, "R1", "", b8 | b7, b7},       // bit 8 cleared, bit 7 kept
        {1, "R1", "", 0, b6},             // neither: bit 6
        {1, "R1", "", b7, b7},            // bit 7 alone: unchanged
        {1, "", "D1", 0, b6},             // a device root id counts too
        {2, "R1", "", 1u | b8, 1u | b7},  // other bits untouched
        {9, "R1", "", b8, b8},            // kinds 9 and 20 keep their flags
        {20, "R1", "", 0, 0},
        {ALM_CATEGORY_EVENT, "R1", "", b8, b8},  // events too
        {1, "", "", b8, b8},                     // no root alarm
    };
    AlmList batch;
    int32_t csn = 0;
    for (const Case& c : cases) {
        // Csns start at 1, so case i is found again under csn i + 1.
        AlmPtr record = Record(++csn, c.category);
        record->rootId = c.rootId;
        record->devRootId = c.devRootId;
        record->para8 = c.before;
        batch.push_back(record);
    }
    ToOutput(batch);
    EXPECT_EQ(CAlmRecTask::Instance()->ProcessTask(), 0);
    // Gathered by csn from both destinations, since the event case ends up in the event log and
    // not in alarm processing.
    std::map<int32_t, uint32_t> flags;
    for (const AlmPtr& alarm : ProductAlarmProcessImpl::instance()->Received().Recent())
        flags[alarm->csn] = alarm->para8;
    for (const AlmPtr& event : CEventLogMgr::instance()->Rows().Recent()) flags[event->csn] = event->para8;
    // Checked before the lookups: operator[] would add a 0 for a lost record, and that would pass
    // for the category 20 case, which expects 0.
    ASSERT_EQ(flags.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(flags[static_cast<int32_t>(i + 1)], cases[i].after) << "case " << i;
}

TEST_F(AlmRecTaskTest, IntegerFdnIdsWithMinusTwoForUnknownTexts) {
    CFdnManager& fdns = *CFdnManager::instance();
    const int32_t ne = fdns.RegisterFdn("NE=1");
    const int32_t link = fdns.RegisterFdn("NE=1,Link=2");
    AlmPtr alarm = Record(1, 1);
    alarm->neFdn = "NE=1";
    // Never registered, although its parent NE=1 is: the id must be -2 and not fall back to the
    // parent's.
    alarm->moDn = "NE=1,Board=9";
    alarm->linkDn = "NE=1,Link=2";
    AlmPtr event = Record(2, ALM_CATEGORY_EVENT);
    event->neFdn = "NE=1";
    ToOutput({alarm, event});
    CAlmRecTask::Instance()->ProcessTask();
    // The fetched handles share their records with these, so the ids can be read here after the
    // pass.
    EXPECT_EQ(alarm->intFdnIds.getValue(0, FDN_ID_COL_NE), ne);
    EXPECT_EQ(alarm->intFdnIds.getValue(0, FDN_ID_COL_MO), -2);
    EXPECT_EQ(alarm->intFdnIds.getValue(0, FDN_ID_COL_LINK), link);
    // The event gets ids too; its moDn was left unset and is answered with -2 like an unknown
    // text.
    EXPECT_EQ(event->intFdnIds.getValue(0, FDN_ID_COL_NE), ne);
    EXPECT_EQ(event->intFdnIds.getValue(0, FDN_ID_COL_MO), -2);
}

TEST_F(AlmRecTaskTest, PendingFdnChangesReachEveryLaterBatch) {
    CAlmRecTask* task = QueueNeOneToFive();
    EXPECT_TRUE(Traced(
        TRACE_PROGRESS,
        "CAlmRecTask::setUpdateNefdnEnd m_fdnSourceList.size:1, oldfdn:NE=1, newfdn:NE=5, startTime:10000"));
    // The second round shows that the first batch did not use up the change.
    for (int32_t csn = 1; csn <= 2; ++csn) {
        AlmPtr alarm = Record(csn, 1);
        alarm->neFdn = "NE=1";
        ToOutput({alarm});
        task->ProcessTask();
        EXPECT_EQ(alarm->neFdn, "NE=5") << "batch " << csn;
    }
    // The clock still stands at 10000, within the 600 s, so the change stays queued after two
    // passes.
    EXPECT_EQ(task->GetPendingFdnChangeCount(), 1u);
}

// A batch of events and alarms mixed: the pending change renames both kinds, each goes its own way
// in arrival order, and the ids are those of the new names.
TEST_F(AlmRecTaskTest, PendingFdnChangesRenameEventsAndAlarmsBeforeTheirIds) {
    // Both names are registered up front, so an id taken before the rename would be a valid but
    // different number and be caught.
    const int32_t oldNe = CFdnManager::instance()->RegisterFdn("NE=1");
    const int32_t newNe = CFdnManager::instance()->RegisterFdn("NE=5");
    CAlmRecTask* task = QueueNeOneToFive();
    const int8_t categories[] = {ALM_CATEGORY_EVENT, 1, 1, ALM_CATEGORY_EVENT, 2, ALM_CATEGORY_EVENT};
    AlmList batch;
    int32_t csn = 0;
    for (int8_t category : categories) {
        AlmPtr record = Record(++csn, category);
        record->neFdn = "NE=1";
        batch.push_back(record);
    }
    // ToOutput takes its list by value, so batch keeps its handles and the same records can be
    // checked after the pass.
    ToOutput(batch);
    EXPECT_EQ(task->ProcessTask(), 0);
    EXPECT_EQ(EventLogCsns(), (std::vector<int32_t>{1, 4, 6}));
    EXPECT_EQ(ProcessedCsns(), (std::vector<int32_t>{2, 3, 5}));
    for (const AlmPtr& record : batch) {
        EXPECT_EQ(record->neFdn, "NE=5") << "csn " << record->csn;
        EXPECT_EQ(record->intFdnIds.getValue(0, FDN_ID_COL_NE), newNe) << "csn " << record->csn;
    }
    // If the two ids were equal, the checks above could not tell the old name from the new one.
    EXPECT_NE(oldNe, newNe);
}

TEST_F(AlmRecTaskTest, HandleWithoutRecordIsDropped) {
    // The handle without a record comes first, so the arrival of alarm 1 shows that the pass goes
    // on after dropping it.
    ToOutput({AlmPtr(static_cast<AlmRecord_t*>(nullptr)), Record(1, 1)});
    EXPECT_EQ(CAlmRecTask::Instance()->ProcessTask(), 0);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmRecTask::getAlarms, alarm handle without record dropped"));
    EXPECT_EQ(ProcessedCsns(), (std::vector<int32_t>{1}));
}

TEST_F(AlmRecTaskTest, WakeUpSetsExitFlagsOnlyWhileStoppingAndAlwaysWakes) {
    CNorvSettingOP::instance()->setCorEngineNum(3);
    CAlmRecTask* task = CAlmRecTask::Instance();
    // The service is running and the task is not stopping, so no exit flag may be set, yet each of
    // the three engines is woken once.
    EXPECT_EQ(task->WakeUpThread(), 0);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmRecTask::WakeUpThread, iCorEngineNum:3"));
    for (int engine = 0; engine < 3; ++engine) {
        EXPECT_FALSE(CCorrelateBuff::Instance(engine)->GetExitFlag());
        EXPECT_EQ(OutWakeUps(engine), 1) << "woken while running too";
    }

    // A thread waiting in the fetch is released by the stop, which wakes with status 2.
    m_pool->SetWaitBound(60000);
    task->Init();
    // Two recorded fetches mean the thread has reached the one with waiting on, since an empty
    // pass begins with a fetch that does not wait. With the bound raised to 60000, it takes the
    // stop's wake-up to end it soon.
    ASSERT_TRUE(test::Eventually([&] { return m_pool->Waits().size() >= 2; }));
    // Destroy runs on a thread of its own, so a stop that hangs fails the Wait instead of blocking
    // the test.
    test::AsyncCall stopper([] { CAlmRecTask::Destroy(); });
    EXPECT_TRUE(stopper.Wait()) << "the stop released the receive thread";
    for (int engine = 0; engine < 3; ++engine) {
        EXPECT_TRUE(CCorrelateBuff::Instance(engine)->GetExitFlag());
        // One wake-up from the direct call above plus one from the stop.
        EXPECT_EQ(OutWakeUps(engine), 2) << "and woken again at the stop";
    }
}

// The persistence filter sits between the receive pass and alarm processing: a flagged alarm of
// style 1 or 3 never reaches alarm processing; style 1 copies it, with the integer FDN ids the pass
// gave it, to the persistence buffer. Alarms go on as kind 2, events to post-processing as kind 0.
struct StyleCase {
    const char* name;
    ALM_PERSIST_STYLE style;
    // Both styles under test keep the flagged alarm from alarm processing; this tells whether a
    // copy is left in the buffer.
    bool copied;
};

class PersistStylePassTest : public AlmRecTaskTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(PersistStylePassTest, ThePassFiltersByPersistenceStyleBeforeAlarmProcessing) {
    const StyleCase& c = GetParam();
    // Set before the pass, as the filter reads the style once when it is made and would miss a
    // later change.
    CAlmPersistSettingMgr::instance()->SetPersistStyle(c.style);
    CAlmPersistSettingMgr::instance()->SetAlarmPersistFlag(2, true);
    const int32_t ne = CFdnManager::instance()->RegisterFdn("NE=1");
    AlmPtr plain = Record(1, 1);
    AlmPtr flagged = Record(2, 1);
    AlmPtr event = Record(3, ALM_CATEGORY_EVENT);
    // The braces copy the handles, not the records, so the name lands in the records queued below.
    for (const AlmPtr& record : {plain, flagged, event}) record->neFdn = "NE=1";
    ToOutput({plain, flagged, event});
    EXPECT_EQ(CAlmRecTask::Instance()->ProcessTask(), 0);
    CAlmRecTask::Destroy();
    EXPECT_EQ(ProcessedCsns(), std::vector<int32_t>{1});
    EXPECT_EQ(ProductAlarmProcessImpl::instance()->Kinds().Recent(), std::vector<int>{2});
    EXPECT_EQ(CFMMessageSendTool::instance()->PostProcessKinds().Recent(), std::vector<int>{0});
    EXPECT_EQ(EventLogCsns(), std::vector<int32_t>{3});
    CAlmPersistBufferMgr* buffer = CAlmPersistBufferMgr::instance();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->getAlarmSize(), c.copied ? 1 : 0);
    // Leaves before popAlarms, which is not to be called on an empty buffer because it can block
    // there.
    if (!c.copied) return;
    AlmList copies;
    ASSERT_TRUE(buffer->popAlarms(copies));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.front()->csn, 2);
    EXPECT_NE(copies.front().get(), flagged.get()) << "a record of its own";
    // The id is given during the pass, so finding it in the copy proves that the filter ran after
    // that step.
    EXPECT_EQ(copies.front()->intFdnIds.getValue(0, FDN_ID_COL_NE), ne);
}

INSTANTIATE_TEST_SUITE_P(Styles, PersistStylePassTest,
                         ::testing::Values(StyleCase{"FlaggedOnly", ALM_PERSIST_STYLE_FLAGGED_ONLY, true},
                                           StyleCase{"DropFlagged", ALM_PERSIST_STYLE_DROP_FLAGGED, false}),
                         test::CaseName<StyleCase>);

}  // namespace
}  // namespace Norvfm

namespace Norvfm {
namespace {

class AlarmRoadTest : public AlmRecTaskTest {};

TEST_F(AlarmRoadTest, EveryRecordArrivesWhereItBelongsAndShutdownJoinsEveryThread) {
    road::RoadConfig config;
    config.engines = 2;
    config.records = 5000;
    road::AlarmRoad road(config);
    ASSERT_TRUE(road.Run(60)) << "the road did not drain";
    // Stopped before the summary is read, so the totals are final, and the checks at the end can
    // expect both tasks to be gone.
    road.Stop();
    const road::RoadSummary summary = road.Summary();
    EXPECT_EQ(summary.fed, 5000);
    // The sum in AddsUp could also hold with an unused route, so diverted, logged and persisted
    // records must each be above zero.
    EXPECT_GT(summary.diverted, 0);
    EXPECT_GT(summary.eventsLogged, 0);
    EXPECT_GT(summary.persisted, 0);
    EXPECT_TRUE(summary.AddsUp()) << "fed " << summary.fed << ", processed " << summary.processed
                                  << ", events " << summary.eventsLogged << ", diverted " << summary.diverted
                                  << ", persisted " << summary.persisted;
    EXPECT_FALSE(test::CCorrelateTaskPeer::Alive());
    EXPECT_FALSE(test::CAlmRecTaskPeer::Alive());
}

}  // namespace
}  // namespace Norvfm
