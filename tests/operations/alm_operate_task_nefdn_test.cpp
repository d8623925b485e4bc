#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "call_journal.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fm_persistence/merge_match_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/nefdn_fixture.h"
#include "support/cases.h"

namespace Norvfm {
namespace {

using test::NefdnNames;
using test::NefdnRequest;

// The old NE with a board and a port, an NE beside it whose name starts alike, and one current
// alarm on each.
class NefdnUpdateTest : public test::NefdnTest {
  protected:
    void SetUp() override {
        NefdnTest::SetUp();
        m_oldNe = Fdns().RegisterFdn("NE=1");
        m_board = Fdns().RegisterFdn("NE=1,Board=2");
        m_port = Fdns().RegisterFdn("NE=1,Board=2,Port=3");
        m_otherNe = Fdns().RegisterFdn("NE=10");
        AddCurrent(11, "NE=1", "NE=1,Board=2", m_oldNe, m_board);
        AddCurrent(12, "NE=10", "NE=10", m_otherNe, m_otherNe);
    }

    static void AddCurrent(int32_t logId, const std::string& ne, const std::string& mo, int32_t neId,
                           int32_t moId) {
        AlmPtr alarm = AddAlarm(logId);
        alarm->neFdn = ne;
        alarm->moDn = mo;
        alarm->intFdnIds.setValue(0, FDN_ID_COL_NE, neId);
        alarm->intFdnIds.setValue(0, FDN_ID_COL_MO, moId);
    }
    size_t Jobs() { return m_doubles.taskMgr->CapturedArgs().size(); }

    int32_t m_oldNe = 0;
    int32_t m_board = 0;
    int32_t m_port = 0;
    int32_t m_otherNe = 0;
};

TEST_F(NefdnUpdateTest, ARequestWithAnEmptyNameIsRefusedBeforeThePause) {
    const char* const names[] = {"oldFdn", "oldNeFdn", "newFdn", "newNeFdn"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        TraceClient::ClearSink();
        std::list<FMNameValue_t> request = NefdnRequest(NefdnNames());
        for (FMNameValue_t& pair : request)
            if (pair.name == name) pair.value.clear();
        EXPECT_EQ(Task().updateNefdn(request), FM_FAIL);
        EXPECT_TRUE(
            Traced(TRACE_ERROR, "CAlmOperateTask::updateNefdn, an old or new FDN of the change is empty"));
    }
    EXPECT_TRUE(Calls().empty()) << "no host call";
    EXPECT_FALSE(test::CAlmRecTaskPeer::Alive()) << "the receive task not even looked up";
    EXPECT_EQ(Jobs(), 0u);
    EXPECT_EQ(Fdns().GetIntFdn("NE=7"), -1);
}

TEST_F(NefdnUpdateTest, ANewNeFdnWithoutAnIdFailsWithFetchingResumedAndNothingQueued) {
    m_script.faults.Answer("CFdnManager::updateNefdnID", FM_FAIL);
    EXPECT_EQ(Task().updateNefdn(NefdnRequest(NefdnNames())), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "allocate new nefdnId for NewNefdn:NE=7 failed"));
    EXPECT_EQ(Calls(), std::vector<std::string>{"CFdnManager::updateNefdnID paused 0"});
    EXPECT_TRUE(Receiver().GetFetchAlmFlag());
    EXPECT_EQ(Receiver().GetPendingFdnChangeCount(), 0u);
    EXPECT_EQ(Jobs(), 0u);
    EXPECT_EQ(Store().FindAlarm(11)->neFdn, "NE=1");
}

// The paths of an update after the pause: the calls in order with the receive task's state at each.
struct PathCase {
    const char* name;
    const char* oldFdn;
    const char* throwingCall;  // nullptr: none
    long result;
    std::vector<std::string> calls;
    bool moved;         // the FDN ids and current alarms were moved and the job queued
    const char* error;  // the level-5 trace; nullptr: none
};

const std::vector<std::string> kLookups = {
    "CFdnManager::updateNefdnID paused 0", "CFdnManager::GetIntFdn paused 0",
    "CFdnManager::GetIntFdn paused 0", "CFdnManager::GetIntFdnListLikeFdn paused 0"};

std::vector<std::string> Then(std::vector<std::string> calls, const std::vector<std::string>& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

class NefdnPathTest : public NefdnUpdateTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(NefdnPathTest, CallsInOrderWithTheReceiveTaskPausedAndResumedOnEveryPath) {
    const PathCase& c = GetParam();
    if (c.throwingCall) m_script.faults.Throw(c.throwingCall);
    NefdnNames names;
    names.oldFdn = names.oldNeFdn = c.oldFdn;
    const std::list<FMNameValue_t> request = NefdnRequest(names, 1000);

    EXPECT_EQ(Task().updateNefdn(request), c.result);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_TRUE(Receiver().GetFetchAlmFlag()) << "fetching resumed";
    EXPECT_EQ(Jobs(), c.moved ? 1u : 0u);
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       std::string("CAlmOperateTask::updateNefdn checkNewFdnIsExist oldFdn:") + c.oldFdn +
                           ", oldNeFdn:" + c.oldFdn +
                           ", oldNEType:5, newFdn:NE=7, newNeFdn:NE=7, newNEType:6, lStartTime:1000"));
    // The working copy runs 3 s ahead; the receive thread's copy keeps the request's start time.
    ASSERT_EQ(m_doubles.fdns->IdChanges().size(), 1u);
    EXPECT_EQ(m_doubles.fdns->IdChanges()[0].lStartTime, 1003);
    EXPECT_EQ(Receiver().GetPendingFdnChangeCount(), 1u);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmRecTask::setUpdateNefdnEnd m_fdnSourceList.size:1, oldfdn:" +
                                           std::string(c.oldFdn) + ", newfdn:NE=7, startTime:1000"));
    if (c.error) {
        EXPECT_TRUE(Traced(TRACE_ERROR, c.error));
    } else {
        EXPECT_EQ(TraceCount(TRACE_ERROR, ""), 0u);
    }
    if (!c.moved) {
        EXPECT_EQ(Store().FindAlarm(11)->neFdn, "NE=1");
        return;
    }

    const int32_t newNe = Fdns().GetIntFdn("NE=7");
    ASSERT_GT(newNe, 0);
    EXPECT_EQ(Store().NefdnMoves().Recent().at(0).change.lStartTime, 1003);
    const auto* block = static_cast<const UpdateNefdnParams*>(m_doubles.taskMgr->CapturedArgs().at(0));
    EXPECT_EQ(block->newNeFdnId, newNe);
    EXPECT_EQ(block->newNeType, 6);
    EXPECT_EQ(block->oldNeFdnId, m_oldNe);
    EXPECT_EQ(block->fdnIds, (std::set<int32_t>{m_oldNe, m_board, m_port})) << "not NE=10";
    EXPECT_EQ(block->changedIds, (std::map<int32_t, int32_t>{{m_oldNe, newNe}}))
        << "the old NE's name had an id already; the board and port keep theirs";
    EXPECT_EQ(Fdns().GetIntFdn("NE=7,Board=2"), m_board);
    EXPECT_EQ(Fdns().GetIntFdn("NE=1,Board=2"), -1);
    EXPECT_EQ(Fdns().OldFdnIdBackup(),
              (std::map<std::string, int32_t>{
                  {"NE=1", m_oldNe}, {"NE=1,Board=2", m_board}, {"NE=1,Board=2,Port=3", m_port}}));

    const AlmPtr moved = Store().FindAlarm(11);
    EXPECT_EQ(moved->neFdn, "NE=7");
    EXPECT_EQ(moved->moDn, "NE=7,Board=2");
    EXPECT_EQ(moved->intFdnIds.getValue(0, FDN_ID_COL_NE), newNe);
    EXPECT_EQ(moved->intFdnIds.getValue(0, FDN_ID_COL_MO), m_board);
    EXPECT_EQ(Store().FindAlarm(12)->neFdn, "NE=10");
    ASSERT_EQ(CFMClearMatchMgr::instance()->NefdnUpdates().Total(), 1u);
    EXPECT_EQ(CFMClearMatchMgr::instance()->NefdnUpdates().Recent()[0].logIds, std::set<int32_t>{11});
    EXPECT_EQ(CFMClearMatchMgr::instance()->NefdnUpdates().Recent()[0].request, request);
    ASSERT_EQ(CFMMergeMatchMgr::instance()->NefdnUpdates().Total(), 1u);
    EXPECT_EQ(CFMMergeMatchMgr::instance()->NefdnUpdates().Recent()[0], request);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NefdnPathTest,
    ::testing::Values(
        PathCase{"NoFdnUnderTheOldFdn", "NE=3", nullptr, FM_OK, kLookups, false,
                 "CAlmOperateTask::updateNefdn need change fdn is empty."},
        PathCase{
            "FullPath", "NE=1", nullptr, FM_OK,
            Then(kLookups,
                 {"CFdnManager::backOldFdnIdForNefdnUpdate paused 0", "CFdnManager::updateNefdn paused 0",
                  "CurAlmMgr::updateNefdn paused 1", "CFMClearMatchMgr::processNefdnUpdate paused 1",
                  "CFMMergeMatchMgr::processNefdnUpdate paused 1", "CFMTaskMgr::PutMsg fetching 1"}),
            true, nullptr},
        PathCase{"ThrowAfterThePause", "NE=1", "CurAlmMgr::updateNefdn", FM_FAIL,
                 Then(kLookups, {"CFdnManager::backOldFdnIdForNefdnUpdate paused 0",
                                 "CFdnManager::updateNefdn paused 0", "CurAlmMgr::updateNefdn paused 1"}),
                 false, "CAlmOperateTask::updateNefdn, throw some exception!"}),
    test::CaseName<PathCase>);

TEST_F(NefdnUpdateTest, TheJobMovesTheLogRowsAndTheFdnTextsStayReachable) {
    // An alarm-log row of the old NE's board and an event-log row of the other NE.
    AlmPtr row(new AlmRecord_t);
    row->csn = 21;
    row->intFdnIds.setValue(0, FDN_ID_COL_NE, m_oldNe);
    row->intFdnIds.setValue(0, FDN_ID_COL_MO, m_board);
    CAlarmLogMgr::instance()->AddRow(row);
    AlmPtr other(new AlmRecord_t);
    other->intFdnIds.setValue(0, FDN_ID_COL_NE, m_otherNe);
    CEventLogMgr::instance()->AddRow(other);

    ASSERT_EQ(Task().updateNefdn(NefdnRequest(NefdnNames())), FM_OK);
    EXPECT_EQ(row->intFdnIds.getValue(0, FDN_ID_COL_NE), m_oldNe) << "the logs wait for the job";
    EXPECT_EQ(m_doubles.taskMgr->RunCaptured(), std::vector<int32_t>{FM_OK});
    const int32_t newNe = Fdns().GetIntFdn("NE=7");
    const AlmPtr moved = CAlarmLogMgr::instance()->Rows().Recent().at(0);
    EXPECT_EQ(moved->intFdnIds.getValue(0, FDN_ID_COL_NE), newNe);
    EXPECT_EQ(moved->intFdnIds.getValue(0, FDN_ID_COL_MO), m_board);
    EXPECT_EQ(CEventLogMgr::instance()->Rows().Recent().at(0)->intFdnIds.getValue(0, FDN_ID_COL_NE),
              m_otherNe);
    EXPECT_EQ(CAlarmLogMgr::instance()->NefdnUpdates().Recent().at(0).newNeType, 6);
    EXPECT_EQ(Store().StoreIntoDBCount(), 1u);

    EXPECT_EQ(Task().getStrFdn(newNe), "NE=7");
    EXPECT_EQ(Task().getStrFdn(m_board), "NE=7,Board=2");
    EXPECT_EQ(Task().getStrFdn(m_oldNe), "") << "released: its name has the new NE's id";
    Task().clearOldFdnIdBack();
    EXPECT_TRUE(Fdns().OldFdnIdBackup().empty());
}

// The job's steps: a failing or throwing step is traced and the later steps still run.
enum class JobFault { NONE, FAIL, THROW };

struct JobCase {
    const char* name;
    const char* faultyCall;  // nullptr: none
    JobFault fault;
    bool emptyMap;
    std::vector<std::string> steps;
    const char* trace;  // level 5; nullptr: none
};

const std::vector<std::string> kAllSteps = {"CurAlmMgr::storeIntoDB", "CAlarmLogMgr::updateNefdn",
                                            "CAlarmLogMgr::updateFDNID", "CEventLogMgr::updateNefdn",
                                            "CEventLogMgr::updateFDNID"};

class NefdnJobTest : public test::NefdnTest, public ::testing::WithParamInterface<JobCase> {};

TEST_P(NefdnJobTest, EveryStepRunsAndTheBlockIsFreed) {
    const JobCase& c = GetParam();
    if (c.fault == JobFault::FAIL) m_script.faults.Answer(c.faultyCall, FM_FAIL);
    if (c.fault == JobFault::THROW) m_script.faults.Throw(c.faultyCall);
    std::map<int32_t, int32_t> changed;
    if (!c.emptyMap) changed = {{1, 9}, {2, 8}};
    // Freed by the job (LeakSanitizer checks it).
    void* block = new UpdateNefdnParams{9, 6, 1, {1, 2, 3}, changed};
    EXPECT_EQ(updateNefdnInAlarmEventLogs(block), FM_OK);
    std::vector<std::string> steps;
    for (const std::string& call : Calls()) steps.push_back(call.substr(0, call.find(' ')));
    EXPECT_EQ(steps, c.steps);
    if (c.trace) {
        EXPECT_TRUE(Traced(TRACE_ERROR, c.trace));
    } else {
        EXPECT_EQ(TraceCount(TRACE_ERROR, ""), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NefdnJobTest,
    ::testing::Values(
        JobCase{"AllSteps", nullptr, JobFault::NONE, false, kAllSteps, nullptr},
        JobCase{"EmptyMapSkipsBothFdnIdUpdates",
                nullptr,
                JobFault::NONE,
                true,
                {"CurAlmMgr::storeIntoDB", "CAlarmLogMgr::updateNefdn", "CEventLogMgr::updateNefdn"},
                nullptr},
        JobCase{"ThrowingStore", "CurAlmMgr::storeIntoDB", JobFault::THROW, false, kAllSteps,
                "updateNefdnInAlarmEventLogs, throw some exception! (storeIntoDB"},
        JobCase{"FailingAlarmNefdn", "CAlarmLogMgr::updateNefdn", JobFault::FAIL, false, kAllSteps,
                "Update alarm NE FDN failed. oldnefdnid=1, newnefdnid=9, oldfndidset size=3"},
        JobCase{"ThrowingAlarmFdnId", "CAlarmLogMgr::updateFDNID", JobFault::THROW, false, kAllSteps,
                "Update alarm FDNID failed. oldnefdnid=1, newnefdnid=9, needChangedMap size=2"},
        JobCase{"ThrowingEventNefdn", "CEventLogMgr::updateNefdn", JobFault::THROW, false, kAllSteps,
                "Update event NE FDN failed. oldnefdnid=1, newnefdnid=9, oldfndidset size=3"},
        JobCase{"FailingEventFdnId", "CEventLogMgr::updateFDNID", JobFault::FAIL, false, kAllSteps,
                "Update event FDNID failed. oldnefdnid=1, newnefdnid=9, needChangedMap size=2"}),
    test::CaseName<JobCase>);

TEST_F(NefdnUpdateTest, TheJobWithoutABlockFailsAndTouchesNothing) {
    EXPECT_EQ(updateNefdnInAlarmEventLogs(nullptr), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "updateNefdnInAlarmEventLogs, pParams is null"));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(NefdnUpdateTest, ARefusedJobLeavesTheUpdateStandingAndFreesTheBlock) {
    m_script.faults.Throw("CFMTaskMgr::PutMsg");
    EXPECT_EQ(Task().updateNefdn(NefdnRequest(NefdnNames())), FM_OK);
    EXPECT_TRUE(Traced(
        TRACE_ERROR, "CAlmOperateTask::sendUpdateNefdnAsynMsg, the task manager refused the message pack!"));
    EXPECT_EQ(Jobs(), 0u);
    EXPECT_EQ(Store().FindAlarm(11)->neFdn, "NE=7");
    EXPECT_TRUE(Receiver().GetFetchAlmFlag());
}

}  // namespace
}  // namespace Norvfm
