#include <ace/Guard_T.h>
#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fm_business/alm_query_task.h"
#include "fm_business/comment_store.h"
#include "fm_business/tc_buff_mgr.h"
#include "fm_common/comment_changed_event.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/fm_audit.h"
#include "fm_common/mo_audit_mgr.h"
#include "fm_common/user_id_maintain.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "sm_client/user_security.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

constexpr int32_t kAlarmCsn = 41;  // a record of the alarm log
constexpr int32_t kEventCsn = 51;  // a record of the event log
const int32_t kNow = 1700000300;

// n copies of a two-byte letter.
std::string Letters(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += "\xC3\xA9";
    return text;
}

class CommentTest : public OperateTaskTest {
  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        ASSERT_EQ(Task().Init(), FM_OK);
        Os().SetNow(kNow);
        g_UserMaintain = &m_users;
        g_AlarmQueryTask = &m_queries;
        m_client = MakeClient("alice", 7, 321);
        AddRow(*CAlarmLogMgr::instance(), kAlarmCsn, false);
        AddRow(*CEventLogMgr::instance(), kEventCsn, true);
    }

    static void AddRow(CAlarmOperatorBase& log, int32_t csn, bool event) {
        AlmPtr row(new AlmRecord_t);
        row->csn = row->logId = csn;
        row->nefdn = "1001";
        if (event) row->category = ALM_CATEGORY_EVENT;
        log.AddRow(row);
    }
    static host::CCommentStore& Comments() { return *host::CCommentStore::instance(); }
    static std::string StoredComment(bool event, int32_t csn) {
        host::CCommentStore::Comment comment;
        return Comments().Get(event, csn, comment) ? comment.text : "<none>";
    }
    int Change(int32_t csn, int logType, const std::string& comment) {
        return Task().changeAlarmComment(m_client, csn, logType, comment, "right-text");
    }
    int Batch(int32_t batchId, const std::string& comment, const std::string& text, FailMap_t& failMap,
              int logType = 1) {
        return Task().batchChangeAlarmComment(m_client, batchId, logType, comment, "unread", failMap, text);
    }
    static std::vector<CTCBuffMgr::OperateRst> Results() {
        return CTCBuffMgr::Instance()->OperateResults().Recent();
    }

    CUserIDMaintain m_users;
    CAlmQueryTask m_queries;
    ClientOPInfo_t m_client;
};

// --- Length ---

struct LengthCase {
    const char* name;
    std::string comment;
    bool tooLong;
};

class CommentLengthTest : public CommentTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(CommentLengthTest, CountsCharactersNotBytes) {
    const LengthCase& c = GetParam();
    EXPECT_EQ(Task().IsCommentTooLong(c.comment), c.tooLong);
    const int expected = c.tooLong ? FM_COMMENT_TOO_LONG : FM_OK;
    EXPECT_EQ(Change(kAlarmCsn, 1, c.comment), expected);
    FailMap_t failMap;
    EXPECT_EQ(Batch(9, c.comment, "1/1:41", failMap), expected);
    if (!c.tooLong) {
        EXPECT_EQ(StoredComment(false, kAlarmCsn), c.comment);
        return;
    }
    EXPECT_TRUE(Traced(3, "CommonBounder::strIsTooLong is too long size is 256 "));
    const std::string bytes = std::to_string(c.comment.size());
    EXPECT_EQ(TraceCount(
                  3, "CAlmOperateTask::changeAlarmComment(update): comment is too long  size:" + bytes + " "),
              2u)
        << "the byte length, once for each form";
    EXPECT_EQ(Comments().Count(), 0u);
    EXPECT_TRUE(Journal("CAlmQueryTask::").empty());
    EXPECT_TRUE(Journal("CTCBuffMgr::").empty()) << "a refused piece never reaches the buffer";
}

INSTANTIATE_TEST_SUITE_P(
    Comments, CommentLengthTest,
    ::testing::Values(LengthCase{"TwoByteLetters255", Letters(255), false},
                      LengthCase{"TwoByteLetters256", Letters(256), true},
                      LengthCase{"EmbeddedNulCounts", std::string(255, 'a') + std::string(1, '\0'), true},
                      LengthCase{"LeadingNulHidesNothing", std::string(1, '\0') + Letters(255), true}),
    CaseName<LengthCase>);

// --- Single change ---

struct FailingQuery : CAlmQueryTask {
    int32_t queryListAlmEvtsByCsns(const std::list<int32_t>&, int, std::list<AlmRecord_t>&,
                                   FailMap_t&) override {
        return FM_DB_CONNECT_FAIL;
    }
};

struct ChangeCase {
    const char* name;
    void (*arrange)();
    int32_t csn;
    int expected;
    bool stored;
    const char* trace;  // level 5, or nullptr
};

class ChangeCommentTest : public CommentTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeCommentTest, ChecksBeforeItStores) {
    const ChangeCase& c = GetParam();
    if (c.arrange) c.arrange();
    EXPECT_EQ(Change(c.csn, 1, "checked"), c.expected);
    EXPECT_EQ(StoredComment(false, c.csn), c.stored ? "checked" : "<none>");
    if (c.trace) {
        EXPECT_TRUE(Traced(5, c.trace)) << c.trace;
    }
}

FailingQuery g_failingQuery;

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeCommentTest,
    ::testing::Values(
        ChangeCase{"NoUserService", [] { g_UserMaintain = nullptr; }, kAlarmCsn, FM_FAIL, false,
                   "CAlmOperateTask::changeAlarmComment: g_UserMaintain IS NULL"},
        ChangeCase{"NoQueryService", [] { g_AlarmQueryTask = nullptr; }, kAlarmCsn, FM_FAIL, false,
                   "CAlmOperateTask::changeAlarmComment: not exist, lCsn is 41, return is:33002 "},
        ChangeCase{"QueryFails", [] { g_AlarmQueryTask = &g_failingQuery; }, kAlarmCsn, FM_DB_CONNECT_FAIL,
                   false, nullptr},
        ChangeCase{"NoRecord", nullptr, 99, FM_REC_NOT_FOUND, false,
                   "CAlmOperateTask::changeAlarmComment: not exist, lCsn is 99, return is:33051 "},
        ChangeCase{
            "NoRightOnTheNe", [] { host::CUserSecurity::instance()->DenyObject("alice", "1001"); }, kAlarmCsn,
            FM_NO_MO_RIGHT, false,
            "CAlmOperateTask::changeAlarmComment,CheckUserMORight alm[Csn:41, nefdn:1001] has no Mo right."},
        ChangeCase{"CommentStoreRefuses", [] { host::CCommentStore::instance()->SetMoRight(false); },
                   kAlarmCsn, FM_NO_MO_RIGHT, false,
                   "CAlmOperateTask::changeAlarmComment,alm[Csn:41, nefdn:1001] has no Mo right."},
        ChangeCase{"MoAuditOffSkipsTheStoreCheck",
                   [] {
                       host::CCommentStore::instance()->SetMoRight(false);
                       CMOAuditMgr::instance()->SetMOAudit(false);
                   },
                   kAlarmCsn, FM_OK, true, nullptr},
        ChangeCase{"StoreAnswers",
                   [] { host::CCommentStore::instance()->SetScript().Set(FM_DB_CONNECT_FAIL, false); },
                   kAlarmCsn, FM_DB_CONNECT_FAIL, false, nullptr}),
    CaseName<ChangeCase>);

TEST_F(CommentTest, AStoredCommentReadsBack) {
    ASSERT_EQ(Change(kAlarmCsn, 1, "on the alarm"), FM_OK);
    ASSERT_EQ(Change(kEventCsn, 3, "on the event"), FM_OK);
    EXPECT_TRUE(
        Traced(3, "CAlmOperateTask::changeAlarmComment(update), return is:33000 , iMessageType is: 255"));
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::changeAlarmComment, all end , return is:33000"));
    EXPECT_EQ(Comments().RightAsks().Recent(), (std::vector<std::pair<std::string, std::string>>{
                                                   {"1001", "right-text"}, {"1001", "right-text"}}));
    std::string text;
    std::string user;
    int32_t time = 0;
    EXPECT_EQ(Task().getAlarmComment(1, kAlarmCsn, text, user, time), FM_OK);
    EXPECT_EQ(text, "on the alarm");
    EXPECT_EQ(user, "321");
    EXPECT_EQ(time, kNow);
    EXPECT_EQ(Task().getAlarmComment(3, kEventCsn, text, user, time), FM_OK);
    EXPECT_EQ(text, "on the event");
    EXPECT_EQ(Task().getAlarmComment(3, kAlarmCsn, text, user, time), FM_REC_NOT_FOUND) << "not an event";
}

// --- Threads: the log service's mutex ---

struct MutexCase {
    const char* name;
    int logType;
    int32_t csn;
    bool eventLog;  // whose mutex the change takes
};

class CommentMutexTest : public CommentTest, public ::testing::WithParamInterface<MutexCase> {
  protected:
    static ACE_Thread_Mutex& MutexOf(bool eventLog) {
        return eventLog ? CEventLogMgr::instance()->m_mutex : CAlarmLogMgr::instance()->m_mutex;
    }
};

TEST_P(CommentMutexTest, WaitsWhileAnotherThreadHoldsItsLogsMutex) {
    const MutexCase& c = GetParam();
    int result = 0;
    {
        ACE_Guard<ACE_Thread_Mutex> other(MutexOf(!c.eventLog));
        AsyncCall free([&] { result = Change(c.csn, c.logType, "free"); });
        const bool done = free.Wait();
        other.release();  // a change that does wait ends before the call is joined
        ASSERT_TRUE(done) << "the other log's mutex does not hold it";
        EXPECT_EQ(result, FM_OK);
    }
    Latch held(1);
    Latch release(1);
    AsyncCall holder([&] {
        ACE_Guard<ACE_Thread_Mutex> guard(MutexOf(c.eventLog));
        held.CountDown();
        release.Wait();
    });
    ASSERT_TRUE(held.Wait());
    AsyncCall change([&] { result = Change(c.csn, c.logType, "waited"); });
    EXPECT_FALSE(change.Wait(std::chrono::milliseconds(100)));
    EXPECT_EQ(StoredComment(c.eventLog, c.csn), "free") << "nothing stored while the mutex is held";
    release.CountDown();
    ASSERT_TRUE(change.Wait());
    EXPECT_EQ(result, FM_OK);
    EXPECT_EQ(StoredComment(c.eventLog, c.csn), "waited");
}

TEST_P(CommentMutexTest, HoldsItsLogsMutexAcrossTheStore) {
    const MutexCase& c = GetParam();
    HeldCall store;
    Comments().SetHold([&] { store.Hold(); });
    int result = 0;
    AsyncCall change([&] { result = Change(c.csn, c.logType, "held"); });
    ASSERT_TRUE(store.entered.Wait());
    EXPECT_EQ(MutexOf(c.eventLog).tryacquire(), -1);
    ASSERT_EQ(MutexOf(!c.eventLog).tryacquire(), 0);
    MutexOf(!c.eventLog).release();
    store.release.CountDown();
    ASSERT_TRUE(change.Wait());
    EXPECT_EQ(result, FM_OK);
}

TEST_P(CommentMutexTest, AStoreExceptionFreesTheMutex) {
    const MutexCase& c = GetParam();
    Comments().SetScript().Set(FM_OK, true);
    EXPECT_EQ(Change(c.csn, c.logType, "lost"), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::changeAlarmComment exportNeAlm, throw some exception"));
    Comments().SetScript().Set(FM_OK, false);
    int result = 0;
    AsyncCall next([&] { result = Change(c.csn, c.logType, "next"); });
    ASSERT_TRUE(next.Wait());
    EXPECT_EQ(result, FM_OK);
    EXPECT_EQ(StoredComment(c.eventLog, c.csn), "next");
}

INSTANTIATE_TEST_SUITE_P(Logs, CommentMutexTest,
                         ::testing::Values(MutexCase{"AlarmLog", 1, kAlarmCsn, false},
                                           MutexCase{"EventLog", 3, kEventCsn, true}),
                         CaseName<MutexCase>);

// --- Batch ---

struct BatchCase {
    const char* name;
    std::string text;
    bool scripted;
    int32_t storeCode;
    FailMap_t storeFilings;
    FailMap_t preFilled;
    int expected;
    bool resultKept;
    int32_t keptCode;
    uint32_t succeeded;
};

class BatchCommentTest : public CommentTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchCommentTest, CountsTheBatchAndKeepsItsResult) {
    const BatchCase& c = GetParam();
    if (c.scripted) Comments().ScriptBatch(c.storeCode, c.storeFilings);
    FailMap_t failMap = c.preFilled;
    EXPECT_EQ(Batch(9, "batch", c.text, failMap), c.expected);
    const auto results = Results();
    if (!c.resultKept) {
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(Comments().Count(), 0u);
        return;
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].batchId, 9);
    EXPECT_EQ(results[0].sessionId, 7);
    EXPECT_EQ(results[0].result, c.keptCode);
    EXPECT_EQ(results[0].successCount, c.succeeded);
    EXPECT_EQ(results[0].batchText, c.text);
    EXPECT_EQ(results[0].failMap, failMap);
}

const FailMap_t kNone;

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchCommentTest,
    ::testing::Values(
        BatchCase{"PieceHeld", "1/2:41", false, 0, kNone, kNone, FM_OK, true, FM_BATCH_CONTINUE, 0},
        BatchCase{"MalformedPiece", "1/2:41,", false, 0, kNone, kNone, FM_PARA_ERROR, false, 0, 0},
        BatchCase{"AllStored", "1/1:41", false, 0, kNone, kNone, FM_OK, true, FM_OK, 1},
        BatchCase{"UnknownCsnFiled", "1/1:41,99", false, 0, kNone, kNone, FM_HOK, true, FM_HOK, 1},
        BatchCase{"StoreFailsWhateverTheMap",
                  "1/1:1,2,3,4,5",
                  true,
                  FM_FAIL,
                  {{FM_REC_NOT_FOUND, {1}}},
                  kNone,
                  FM_FAIL,
                  true,
                  FM_FAIL,
                  0},
        BatchCase{"StoreFilesTwoOfFive",
                  "1/1:1,2,3,4,5",
                  true,
                  FM_DB_CONNECT_FAIL,
                  {{FM_REC_NOT_FOUND, {1, 2}}},
                  kNone,
                  FM_HOK,
                  true,
                  FM_HOK,
                  3},
        BatchCase{"PreFilledMapLargerThanTheBatch",
                  "1/1:1,2,3,4,5",
                  true,
                  FM_DB_CONNECT_FAIL,
                  kNone,
                  {{FM_NO_MO_RIGHT, {11, 12, 13, 14, 15, 16}}},
                  FM_DB_CONNECT_FAIL,
                  true,
                  FM_DB_CONNECT_FAIL,
                  0}),
    CaseName<BatchCase>);

TEST_F(CommentTest, ABatchInPiecesStoresOnceComplete) {
    FailMap_t failMap;
    EXPECT_EQ(Batch(9, "pieces", "2/2:51", failMap, 3), FM_OK);
    EXPECT_EQ(Comments().Count(), 0u);
    EXPECT_EQ(Batch(9, "pieces", "2/2:51", failMap, 3), FM_PARA_ERROR) << "the place is held already";
    EXPECT_EQ(Batch(9, "pieces", "1/2:52", failMap, 3), FM_HOK);
    EXPECT_EQ(StoredComment(true, kEventCsn), "pieces");
    EXPECT_EQ(failMap, (FailMap_t{{FM_REC_NOT_FOUND, {52}}}));
    EXPECT_TRUE(Traced(3, "CAlmOperateTask::batchChangeAlarmComment, return FM_HOK!"));
    EXPECT_TRUE(
        Traced(3,
               "CAlmOperateTask::batchChangeAlarmComment:lRetVal:33001, uiOriginalCount:2,uiSucNum:1, "
               "uiFailedNum:1 "));
}

TEST_F(CommentTest, ABatchStoreExceptionIsCaught) {
    struct ThrowingBuffer : CTCBuffMgr {
        int32_t BuffMgr(int32_t, int32_t, std::list<int32_t>&, const std::string&) override {
            throw std::runtime_error("buffer down");
        }
    };
    CTCBuffMgr::Install(std::make_unique<ThrowingBuffer>());
    FailMap_t failMap;
    EXPECT_EQ(Batch(9, "x", "1/1:41", failMap), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::batchChangeAlarmComment, throw some exception!"));
}

// The batch's result cannot be kept the first time: the client still gets an answer, the exception.
TEST_F(CommentTest, AJoinedBatchThatThrowsIsAnsweredWithTheException) {
    struct AnswerFailsOnce : CTCBuffMgr {
        int32_t BuffMgr(int32_t, int32_t, std::list<int32_t>& ids, const std::string&) override {
            ids = {41};
            return FM_OK;
        }
        int32_t SetOperateRst(int32_t batchId, int32_t sessionId, int32_t result, const FailMap_t& failMap,
                              uint32_t successCount, std::string batchText) override {
            if (result != FM_EXCEPTION) throw std::runtime_error("result store down");
            return CTCBuffMgr::SetOperateRst(batchId, sessionId, result, failMap, successCount, batchText);
        }
    };
    CTCBuffMgr::Install(std::make_unique<AnswerFailsOnce>());
    FailMap_t failMap;
    EXPECT_EQ(Batch(9, "x", "1/1:41", failMap), FM_EXCEPTION);
    const std::vector<CTCBuffMgr::OperateRst> results = Results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, FM_EXCEPTION);
    EXPECT_EQ(results[0].successCount, 0u);
}

// --- Manual notification ---

struct NotifyCase {
    const char* name;
    char logType;
    std::vector<int32_t> csns;
    bool dumping;
    unsigned int count;
    long expected;
    uint32_t auditFailed;
    std::vector<int32_t> announced;  // csns of the type-3 events, in order
    std::vector<std::string> marks;  // the mark calls, in order
};

class ManualNotifyTest : public CommentTest, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(ManualNotifyTest, MarksAnnouncesAndAudits) {
    const NotifyCase& c = GetParam();
    AddAlarm(1);
    AddAlarm(2);
    Store().SetDumpingLogs(c.dumping);
    std::list<AlmRecord_t> records;
    for (int32_t csn : c.csns) {
        AlmRecord_t record;
        record.csn = csn;
        records.push_back(record);
    }
    EXPECT_EQ(Task().updateLog(m_client, c.logType, records, c.count, L"notify detail"), c.expected);

    std::vector<std::string> marks;
    for (const std::string& call : host::CallJournal::instance()->Calls())
        if (call.find("::modifyAlarmIdentifier") != std::string::npos ||
            call.find("::storeIntoDB") != std::string::npos)
            marks.push_back(call);
    EXPECT_EQ(marks, c.marks);
    std::vector<int32_t> announced;
    for (const SentEvent& sent : CCommonEventSender::instance()->SentEvents()) {
        EXPECT_EQ(sent.caller, "CAlmOperateTask::sendCommentChangeEvent");
        const CCommentChangedEvent event(sent.event);
        EXPECT_EQ(event.getType(), 3);
        EXPECT_EQ(event.getlLogType(), c.logType);
        announced.push_back(event.getlCsn());
    }
    EXPECT_EQ(announced, c.announced);
    const std::vector<AuditRecord> audits = CFMAudit::Instance()->Records();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, "scope");
    EXPECT_EQ(audits[0].key, "Manu_Send_Notify");
    EXPECT_EQ(audits[0].kind, 5);
    EXPECT_EQ(audits[0].detail, L"notify detail");
    EXPECT_EQ(audits[0].itemCount, c.count);
    EXPECT_TRUE(audits[0].resultSet);
    EXPECT_EQ(audits[0].result, c.expected);
    EXPECT_EQ(audits[0].failedCount, c.auditFailed);
}

const std::vector<std::string> kNoMarks;

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualNotifyTest,
    ::testing::Values(
        NotifyCase{"OkThenFail",
                   1,
                   {1, 99},
                   false,
                   2,
                   FM_REC_NOT_FOUND,
                   1,
                   {1},
                   {"CurAlmMgr::modifyAlarmIdentifier 1", "CurAlmMgr::modifyAlarmIdentifier 99",
                    "CAlarmLogMgr::modifyAlarmIdentifier 99"}},
        NotifyCase{"FailThenOk",
                   1,
                   {99, 2},
                   false,
                   2,
                   FM_OK,
                   1,
                   {2},
                   {"CurAlmMgr::modifyAlarmIdentifier 99", "CAlarmLogMgr::modifyAlarmIdentifier 99",
                    "CurAlmMgr::modifyAlarmIdentifier 2"}},
        NotifyCase{"NoLongerCurrentWhileDumping",
                   1,
                   {kAlarmCsn},
                   true,
                   1,
                   FM_OK,
                   0,
                   {kAlarmCsn},
                   {"CurAlmMgr::modifyAlarmIdentifier 41", "CurAlmMgr::storeIntoDB 2",
                    "CAlarmLogMgr::modifyAlarmIdentifier 41"}},
        NotifyCase{"CurrentToo", 3, {2}, true, 1, FM_OK, 0, {2}, {"CurAlmMgr::modifyAlarmIdentifier 2"}},
        NotifyCase{"EventLog",
                   2,
                   {kEventCsn},
                   false,
                   1,
                   FM_OK,
                   0,
                   {kEventCsn},
                   {"CEventLogMgr::modifyAlarmIdentifier 51"}},
        NotifyCase{"UnknownLogType", 4, {1}, false, 1, FM_FAIL, 1, {}, kNoMarks},
        NotifyCase{"NoRecord", 1, {}, false, 3, FM_OK, 3, {}, kNoMarks},
        NotifyCase{"CountShortOfTheRecordsDone",
                   1,
                   {1, 2},
                   false,
                   1,
                   FM_OK,
                   0,
                   {1, 2},
                   {"CurAlmMgr::modifyAlarmIdentifier 1", "CurAlmMgr::modifyAlarmIdentifier 2"}}),
    CaseName<NotifyCase>);

TEST_F(CommentTest, TheMarksLandWhereTheyAreAsked) {
    AddAlarm(1);
    std::list<AlmRecord_t> records(1);
    records.front().csn = 1;
    ASSERT_EQ(Task().updateLog(m_client, 1, records, 1, L""), FM_OK);
    EXPECT_EQ(Store().Identifier(1, 5), 1);
    records.front().csn = kEventCsn;
    ASSERT_EQ(Task().updateLog(m_client, 2, records, 1, L""), FM_OK);
    const auto changes = CEventLogMgr::instance()->IdentifierChanges().Recent();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].csn, kEventCsn);
    EXPECT_EQ(changes[0].identifier, 5);
    EXPECT_EQ(changes[0].value, 1);
    EXPECT_EQ(changes[0].result, FM_OK);
    EXPECT_EQ(Task().updateLog(m_client, 4, records, 1, L""), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::updateLog, error  logType:4"));
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::updateLog, modifyAlarmNotifyFlag  failed,lCsn:51"));
    EXPECT_EQ(CEventLogMgr::instance()->IdentifierChanges().Recent().size(), 1u) << "nothing marked";
}

TEST_F(CommentTest, AMarkExceptionIsAuditedAsAFailure) {
    struct ThrowingMarks : CurAlmMgr {
        int32_t modifyAlarmIdentifier(int32_t, int32_t, int32_t) override {
            throw std::runtime_error("down");
        }
    };
    CurAlmMgr::Install(std::make_unique<ThrowingMarks>());
    std::list<AlmRecord_t> records(2);
    EXPECT_EQ(Task().updateLog(m_client, 1, records, 2, L""), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::updateLog, throw some exception!"));
    const std::vector<AuditRecord> audits = CFMAudit::Instance()->Records();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].result, FM_EXCEPTION);
    EXPECT_EQ(audits[0].failedCount, 2u);
}

// The event of a manual notification, and what it refuses.
TEST_F(CommentTest, TheNotifyEventCarriesItsFields) {
    EXPECT_EQ(CAlmOperateTaskPeer::SendCommentChangeEvent(Task(), 2, 3, 77), FM_OK);
    const std::vector<SentEvent> sent = CCommonEventSender::instance()->SentEvents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].caller, "CAlmOperateTask::sendCommentChangeEvent");
    EXPECT_EQ(sent[0].proxy, CAlmOperateTaskPeer::Supplier(Task()));
    EXPECT_EQ(sent[0].event.getPartition(), 0);
    EXPECT_EQ(sent[0].event.getSourceClass(), "MyCommentChangedSourceClass");
    EXPECT_EQ(sent[0].event.getEventType(), "CommentChangedEvent");
    const CCommentChangedEvent event(sent[0].event);
    EXPECT_EQ(event.getType(), 3);
    EXPECT_EQ(event.getlCsn(), 77);
    EXPECT_EQ(event.getlLogType(), 2);
    EXPECT_TRUE(Traced(2, "CAlmOperateTask::sendCommentChangeEvent, lCsn = 77"));
}

TEST_F(CommentTest, TheNotifyEventRefusesTheListTypesAndNeedsASupplier) {
    for (int type : {4, 5})
        EXPECT_EQ(CAlmOperateTaskPeer::SendCommentChangeEvent(Task(), 1, type, 77), FM_PARA_ERROR);
    EXPECT_EQ(TraceCount(5, "CAlmOperateTask::sendCommentChangeEvent  Parameter Error"), 2u);
    CAlmOperateTask::Destroy();
    EXPECT_EQ(CAlmOperateTaskPeer::SendCommentChangeEvent(Task(), 1, 3, 77), FM_OK);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::sendCommentChangeEvent doPushEvent Error."));
    EXPECT_TRUE(CCommonEventSender::instance()->SentEvents().empty());
}

TEST_F(CommentTest, AFailedNotifyEventFailsItsRecord) {
    CCommonEventSender::Install(std::make_unique<ThrowingEventSender>(std::vector<int>{1}));
    AddAlarm(1);
    std::list<AlmRecord_t> records(1);
    records.front().csn = 1;
    EXPECT_EQ(Task().updateLog(m_client, 1, records, 1, L""), FM_FAIL);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::sendCommentChangeEvent send event, throw some exception!"));
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::updateLog, sendCommentChangeEvent failed , return 33002"));
    EXPECT_EQ(CFMAudit::Instance()->Records().at(0).failedCount, 1u);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
