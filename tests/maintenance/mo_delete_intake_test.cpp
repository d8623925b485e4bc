/*
 * Checks how deletions, creations and name changes enter CMODeleteProcess. AsynchDeleteMO turns an
 * FDN into an oid, records it in the map that alarm checks consult, queues it and hands it to the
 * deleted-MO buffer; refreshDeletedMOs later ages the map and queues what still waits. Many tests
 * use the threadless task, so the queue stands still until they call RunPass, and they read
 * results from the call journal and the trace. Mappings, policy and clock are shared state that a
 * test sets before the call that reads it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fm_common/fm_task_mgr.h"
#include "fm_common/rec_string_map.h"
#include "fm_moresource/irp_pluginplat.h"
#include "fmtask/fm_del_ne_event.h"
#include "maintenance/mo_delete_fixture.h"
#include "support/faults.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::MoDeleteTest;

class MoDeleteIntakeTest : public MoDeleteTest {};

// Init reads the policy when instance() first makes the task, so the policy has to be set before
// Running(). The flags differ so that the traced 1 and 0 would show a swap.
TEST_F(MoDeleteIntakeTest, FirstInstanceStartsOneNamedThreadAndIsKept) {
    CCentralCfg::instance()->SetDelNePolicy(true, false, FM_OK);
    CMODeleteProcess* process = Running();
    EXPECT_EQ(process->GetTaskName(), "MODeleteProcess_task");
    EXPECT_EQ(process->GetThreadCount(), 1);
    EXPECT_EQ(process->thr_count(), 1u);
    EXPECT_EQ(CMODeleteProcess::instance(), process);
    EXPECT_TRUE(Traced(TRACE_DETAIL, "CMODeleteProcess::Init, get irp successfully"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CMODeleteProcess::Init: bDeleteAlarmLog=1, bDeleteEventLog=0"));
}

TEST_F(MoDeleteIntakeTest, FailedInitLeavesAnInstanceWithoutThread) {
    struct Case {
        const char* name;
        bool irp;
        int32_t policyResult;
        const char* trace;
    };
    // Each row breaks one condition only: the first has a readable policy but no IRP object, the
    // second an IRP object but a failing policy read.
    const Case cases[] = {
        {"no IRP object", false, FM_OK, "CMODeleteProcess::Init fail"},
        {"policy unreadable", true, FM_DB_CONNECT_FAIL,
         "CMODeleteProcess::Init: get param value fail,return value:33038"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVIMIrpPluginplat::Instance()->SetAvailable(c.irp);
        CCentralCfg::instance()->SetDelNePolicy(true, true, c.policyResult);
        CMODeleteProcess* process = CMODeleteProcess::instance();
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->GetStatusGuard(), FM_TASK_STATUS_INIT);
        EXPECT_EQ(process->thr_count(), 0u);
        EXPECT_TRUE(Traced(TRACE_ERROR, c.trace));
        // Deletions are still recorded.
        ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
        process->AsynchDeleteMO("NE=1", "NE");
        EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
        // Without this the next row would get the same instance back and Init would not run again.
        CMODeleteProcess::destroy();
    }
}

// An FDN without a mapping gives an empty oid, and NE=7 gives NE-7, which is not a number. Both
// are turned away before the map, the queue, the buffer or the event sender sees them.
TEST_F(MoDeleteIntakeTest, InvalidOidRecordsQueuesAndBuffersNothing) {
    // The tests that expect a deletion in the buffer switch this on too, so an empty buffer here
    // comes from the rejected oid and not from the setting.
    CNorvSettingOP::instance()->setNeedFilterByNE(true);
    CMODeleteProcess* process = Threadless();
    process->AsynchDeleteMO("NE=unknown", "NE");  // converts to an empty oid
    ProductCustomizeModuleManager::instance()->SetMapping("NE-7", "NE=7");
    process->AsynchDeleteMO("NE=7", "NE");  // converts to an oid that is no number
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::AsynchDeleteMO, invalid oid:, fdn:NE=unknown"));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::AsynchDeleteMO, invalid oid:NE-7, fdn:NE=7"));
    EXPECT_FALSE(process->checkIfDeletedMOAlarm(AlarmOf("NE-7")));
    EXPECT_EQ(RunPass(process), 0);
    // A pass that handled a record pauses afterwards, so zero pauses show that nothing was queued.
    EXPECT_EQ(Os().PauseCount(), 0u);  // an empty pass
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Sent().empty());
    TraceClient::ClearSink();
    CDeletedMoBufferMgr::Instance()->FlushDeletedModInfo();
    EXPECT_FALSE(Traced(0, "FlushDeletedModInfo send del ne event"));
}

// One AsynchDeleteMO call does all three jobs, each seen through its own trace. The fixed clock
// makes the traced delTime exact.
TEST_F(MoDeleteIntakeTest, DeletionIsRecordedQueuedAndBuffered) {
    CNorvSettingOP::instance()->setNeedFilterByNE(true);
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    Os().SetNow(1700000100);
    CMODeleteProcess* process = Threadless();
    process->AsynchDeleteMO("NE=1", "NE");
    EXPECT_TRUE(
        Traced(TRACE_DETAIL, "CMODeleteProcess::AsynchDeleteMO, oid:1001,  moc:NE, delTime:1700000100"));
    EXPECT_TRUE(
        Traced(TRACE_DETAIL, "CMODeleteProcess::AsynchDeleteMO, AddMODelEvent fdn:1001, return value:33000"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CMODeleteProcess::addToMODelList, m_MODelMap.size:1, addMO:1001"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CDeletedMoConcreteBuffer::AddDeletedMoInfo: NEFDN 1001, MOC: NE "));
    EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
    EXPECT_FALSE(process->checkIfDeletedMOAlarm(AlarmOf("1002")));
    EXPECT_EQ(RunPass(process), 0);
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO"), (std::vector<std::string>{"CRNRuleSetMgr::delMO 1001"}));
}

TEST_F(MoDeleteIntakeTest, RepeatedDeletionKeepsFirstEntryAndQueuesOnce) {
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    CMODeleteProcess* process = Threadless();
    const int32_t first = Os().Now();
    process->AsynchDeleteMO("NE=1", "NE");
    Os().Advance(100);
    process->AsynchDeleteMO("NE=1", "NE");
    EXPECT_EQ(TraceCount(TRACE_PROGRESS, "CMODeleteProcess::addToMODelList, m_MODelMap.size:1, addMO:1001"),
              2u);
    RunPass(process);
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO").size(), 1u);

    // The entry keeps the first deletion time: 5401 s after it, the refresh drops it.
    Os().SetNow(first + 5401);
    // The age is 5401 from the first deletion but 5301 from the second. Had the repeat overwritten
    // the time, the entry would be within the limit of 5400 and the check below would still find
    // it.
    EXPECT_EQ(process->refreshDeletedMOs(), FM_OK);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "refreshDeletedMOs,oid:1001,delTime:" + std::to_string(first)));
    EXPECT_FALSE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
}

// The size is compared before the insert, so the entry that arrives at 100000 still goes in and
// the map ends at 100001; later ones are refused and the size stays there.
TEST_F(MoDeleteIntakeTest, MapAdmitsOneMoreAtItsCapAndRefusesBeyond) {
    CMODeleteProcess* process = Running();
    // addToMODelList records without queueing, so the worker later sees only the two deletions
    // made through AsynchDeleteMO. The keys 0 to 99999 do not collide with 200001 and up.
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(process->addToMODelList(Deletion(std::to_string(i), "Other")), FM_OK);
    ProductCustomizeModuleManager::instance()->SetMapping("200001", "NE=200001");
    ProductCustomizeModuleManager::instance()->SetMapping("200002", "NE=200002");

    process->AsynchDeleteMO("NE=200001", "Other");  // the 100001st entry
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CMODeleteProcess::addToMODelList, m_MODelMap.size:100001, addMO:200001"));
    EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("200001")));

    process->AsynchDeleteMO("NE=200002", "Other");
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS,
               "CMODeleteProcess::addToMODelList reach Max(100000), m_MODelMap.size:100001, addMO:200002"));
    EXPECT_EQ(process->addToMODelList(Deletion("200003", "Other")), FM_FAIL);
    EXPECT_FALSE(process->checkIfDeletedMOAlarm(AlarmOf("200002")));
    // Refused by the map, but queued and announced all the same.
    ASSERT_TRUE(test::Eventually([] { return CallsOf("CRNRuleSetMgr::delMO").size() == 2; }));
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO"),
              (std::vector<std::string>{"CRNRuleSetMgr::delMO 200001", "CRNRuleSetMgr::delMO 200002"}));
    const std::vector<SentEvent> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_STREQ(CFMDelNeEvent(sent[1].event).getFDN(), "NE=200002");
}

// The limit of 1000 only triggers a trace. The size is taken before the new record goes in and
// must exceed 1000: record 1001 sees 1000 and is silent, record 1002 sees 1001 and is reported,
// yet both are queued.
TEST_F(MoDeleteIntakeTest, LongQueueIsOnlyWarnedAbout) {
    CMODeleteProcess* process = Threadless();
    for (int i = 0; i < 1001; ++i) {
        MODelInfo_t info = Deletion(std::to_string(i), "Other");
        process->AddMODelEvent(info);
    }
    EXPECT_FALSE(Traced(TRACE_ERROR, "MO Delete Event size"));
    MODelInfo_t last = Deletion("5000", "Other");
    EXPECT_EQ(process->AddMODelEvent(last), FM_OK);
    // AddMODelEvent sets the flag in the caller's record, which is why the tests pass it a named
    // object and not a temporary.
    EXPECT_EQ(last.lQueuedFlag, 1);
    EXPECT_TRUE(
        Traced(TRACE_ERROR,
               "CMODeleteProcess::AddMODelEvent, MO Delete Event size:1001, oid:5000, reach max size:1000"));
    size_t passes = 0;
    while (CallsOf("CRNRuleSetMgr::delMO").size() < 1002u && passes < 10) {
        RunPass(process);
        ++passes;
    }
    // 1002 records make five full passes and a sixth with the last 2.
    EXPECT_EQ(passes, 6u);  // 200 a pass
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO").back(), "CRNRuleSetMgr::delMO 5000");
}

// An entry is kept up to and including an age of 5400. The refresh queues a kept entry only if its
// flag is still 0, but an expired one whatever the flag says, so 16 goes out once more although it
// was marked as queued.
TEST_F(MoDeleteIntakeTest, RefreshAgesEntries) {
    struct Case {
        const char* oid;
        int32_t age;
        int32_t queuedFlag;
        bool queued;
        bool kept;
    };
    const Case cases[] = {
        {"11", 0, 0, true, true},     {"12", 0, 1, false, true},    {"13", 5400, 0, true, true},
        {"14", 5400, 1, false, true}, {"15", 5401, 0, true, false}, {"16", 5401, 1, true, false},
        {"17", -30, 0, true, true},  // a deletion time after now (the clock went back)
    };
    CMODeleteProcess* process = Threadless();
    const int32_t now = 1700010000;
    for (const Case& c : cases) {
        // The entry gets its deletion time from the clock while it is built and added, so the
        // clock is moved for each row: 1700004599 for an age of 5401, 1700010030 for the age of
        // -30.
        Os().SetNow(now - c.age);
        MODelInfo_t info = Deletion(c.oid, "Other");
        info.lQueuedFlag = c.queuedFlag;
        process->addToMODelList(info);
    }
    Os().SetNow(now);
    EXPECT_EQ(process->refreshDeletedMOs(), FM_OK);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CMODeleteProcess::refreshDeletedMOs,m_MODelList.size=5"));
    RunPass(process);
    const std::vector<std::string> told = CallsOf("CRNRuleSetMgr::delMO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oid);
        const std::string call = std::string("CRNRuleSetMgr::delMO ") + c.oid;
        EXPECT_EQ(std::count(told.begin(), told.end(), call), c.queued ? 1 : 0);
        EXPECT_EQ(process->checkIfDeletedMOAlarm(AlarmOf(c.oid)), c.kept);
    }

    // A second refresh finds every kept entry queued already.
    ClearJournal();
    EXPECT_EQ(process->refreshDeletedMOs(), FM_OK);
    // 11, 13 and 17 came in with flag 0 and were queued by the first refresh. That they stay away
    // now shows that the flag was set in the map entry itself and not just in a copy.
    EXPECT_EQ(RunPass(process), 0);
    EXPECT_TRUE(CallsOf("CRNRuleSetMgr::delMO").empty());
}

// The refresh re-queues in the map's key order, and only after its pass over the map is over (the
// map's size is traced at the end of that pass), so the map mutex is never held while queueing.
TEST_F(MoDeleteIntakeTest, RefreshQueuesAfterItsPassOverTheMap) {
    CMODeleteProcess* process = Threadless();
    Os().SetNow(1700010000);
    for (const char* oid : {"23", "21", "22"}) process->addToMODelList(Deletion(oid, "Other"));
    // The enter lines need the function trace. The sink is cleared after the adds, so the records
    // read below come from the refresh alone.
    TraceClient::SetFunctionTrace(true);
    TraceClient::ClearSink();
    EXPECT_EQ(process->refreshDeletedMOs(), FM_OK);
    TraceClient::SetFunctionTrace(false);
    std::vector<std::string> order;
    for (const TraceRecord& record : TraceClient::Records()) {
        if (record.text.find("CMODeleteProcess::refreshDeletedMOs,m_MODelList.size=3") != std::string::npos)
            order.push_back("end of pass");
        if (record.text.find("CMODeleteProcess::AddMODelEvent enter") != std::string::npos)
            order.push_back("queue");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"end of pass", "queue", "queue", "queue"}));
    RunPass(process);
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO"),
              (std::vector<std::string>{"CRNRuleSetMgr::delMO 21", "CRNRuleSetMgr::delMO 22",
                                        "CRNRuleSetMgr::delMO 23"}));
}

// readdDeletedMoEvent is given the oid, not the FDN. The first call erases the NE from the map and
// the buffer; the second finds no map entry and traces that.
TEST_F(MoDeleteIntakeTest, ReaddTakesTheNeOutOfMapAndBuffer) {
    CNorvSettingOP::instance()->setNeedFilterByNE(true);
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    CMODeleteProcess* process = Threadless();
    process->AsynchDeleteMO("NE=1", "NE");
    ASSERT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
    process->readdDeletedMoEvent("1001");
    EXPECT_FALSE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
    EXPECT_TRUE(
        Traced(TRACE_DETAIL, "CMODeleteProcess::readdDeletedMoEvent, deleted mo 1001 from m_MODelMap"));
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CDeletedMoConcreteBuffer::DelDeletedMoInfo: erase 1001 from m_deletedMoList"));
    process->readdDeletedMoEvent("1001");
    EXPECT_TRUE(
        Traced(TRACE_DETAIL,
               "CMODeleteProcess::readdDeletedMoEvent, deleted mo 1001 has been deleted from m_MODelMap"));
    // The deletion already queued is still carried out.
    RunPass(process);
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO"), (std::vector<std::string>{"CRNRuleSetMgr::delMO 1001"}));
}

// createMo does not touch the map: 1001 stays recorded, and its alarms still count as those of a
// deleted NE before and after the pass. Taking the entry out is left to readdDeletedMoEvent.
TEST_F(MoDeleteIntakeTest, CreatedMoIsQueuedAsAddNeAndLeavesTheMap) {
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    CMODeleteProcess* process = Threadless();
    process->AsynchDeleteMO("NE=1", "NE");
    process->createMo("1001");
    process->createMo("1001");  // no duplicate test
    EXPECT_TRUE(Traced(TRACE_DETAIL, "CMODeleteProcess::createMo, oid:1001"));
    EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
    RunPass(process);
    // "AddNE" is neither a link nor an NE: the other-MO removal, and the rule sets are not told.
    EXPECT_EQ(CallsOf("CRecStringMap::deleteMO"),
              (std::vector<std::string>{"CRecStringMap::deleteMO 1001", "CRecStringMap::deleteMO 1001"}));
    EXPECT_EQ(CallsOf("CRNRuleSetMgr::delMO").size(), 1u);
    EXPECT_TRUE(process->checkIfDeletedMOAlarm(AlarmOf("1001")));
}

// A string cache whose reload waits until the test lets it go, and records where it ran.
class GatedStringMap : public CRecStringMap {
  public:
    // ranOn is written before entered is counted down, so a test that has waited on entered can
    // read it without a lock. The oid 666 throws before the base class is reached and so leaves no
    // journal line.
    void modifyMO(const std::string& oid) override {
        ranOn = std::this_thread::get_id();
        entered.CountDown();
        release.Wait();
        if (oid == "666") throw std::runtime_error("reload failed");
        CRecStringMap::modifyMO(oid);
    }
    test::Latch entered{1};
    test::Latch release{1};
    std::thread::id ranOn;
};

// ModifyMO only posts a job and returns FM_OK; the job reloads the name on another thread. The
// gate holds that job so that the test can look at the state in between.
TEST_F(MoDeleteIntakeTest, ModifyReloadsNamesLaterOnTheWorker) {
    auto cache = std::make_unique<GatedStringMap>();
    GatedStringMap& gated = *cache;
    CRecStringMap::Install(std::move(cache));
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    CMODeleteProcess* process = Threadless();

    EXPECT_EQ(process->ModifyMO("NE=1"), FM_OK);
    EXPECT_TRUE(Traced(TRACE_DETAIL, "CMODeleteProcess::ModifyMO, oid:1001, fdn:NE=1"));
    ASSERT_TRUE(gated.entered.Wait());
    EXPECT_NE(gated.ranOn, std::this_thread::get_id());
    EXPECT_TRUE(CallsOf("CRecStringMap::modifyMO").empty());  // not yet reloaded
    gated.release.CountDown();
    ASSERT_TRUE(CFMTaskMgr::Instance()->WaitForPacks(10000));
    EXPECT_EQ(CallsOf("CRecStringMap::modifyMO"), (std::vector<std::string>{"CRecStringMap::modifyMO 1001"}));
}

TEST_F(MoDeleteIntakeTest, ModifyOfInvalidOidFails) {
    CMODeleteProcess* process = Threadless();
    EXPECT_EQ(process->ModifyMO("NE=unknown"), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::ModifyMO, invalid oid:, fdn:NE=unknown"));
    // Gives a wrongly posted job time to run; without the wait an empty journal would prove
    // little.
    ASSERT_TRUE(CFMTaskMgr::Instance()->WaitForPacks(10000));
    EXPECT_TRUE(Calls().empty());
}

// The pack and its oid are freed when the task manager throws (ASan sees any leak).
TEST_F(MoDeleteIntakeTest, ModifyWithAThrowingTaskManagerPostsNothing) {
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    CMODeleteProcess* process = Threadless();
    CFMTaskMgr::Install(std::make_unique<test::ThrowingTaskMgr>());
    // FM_DATA_ERROR sets a failed posting apart from the FM_FAIL of an invalid oid, and the
    // exception does not reach the caller.
    EXPECT_EQ(process->ModifyMO("NE=1"), FM_DATA_ERROR);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::ModifyMO, new CFMAsynMsgPack failed !"));
    EXPECT_TRUE(CallsOf("CRecStringMap::modifyMO").empty());
}

// DoModifyMO is the job body, called here on the test thread. It takes over the character array it
// is given and has to free it even when the reload throws; a null argument is refused.
TEST_F(MoDeleteIntakeTest, ModifyJobFreesItsArgumentOnEveryPath) {
    EXPECT_EQ(CMODeleteProcess::DoModifyMO(nullptr), FM_FAIL);

    auto cache = std::make_unique<GatedStringMap>();
    // Opened in advance, since the job runs on this same thread and could not be let go later.
    cache->release.CountDown();
    CRecStringMap::Install(std::move(cache));
    // Allocated with new[] and handed over by release(), after which the unique_ptr no longer
    // frees it. 666 is the oid for which the gated cache throws.
    std::unique_ptr<char[]> oid(new char[4]{'6', '6', '6', '\0'});
    // A reload that throws is traced; the job still reports success (and ASan sees no leak).
    EXPECT_EQ(CMODeleteProcess::DoModifyMO(oid.release()), FM_OK);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CMODeleteProcess::ModifyMO, throw some exception!"));
}

}  // namespace
}  // namespace Norvfm
