/*
 * Exercises the alarm reads and the knowledge write reached through Op(), with the store beneath
 * them made to answer, fail, throw or wait. A test prepares stores and faults, makes the call,
 * then reads back the result code, the output lists, the journal, the trace and the audits. The
 * write has two paths: a client with an open batch is audited inside that batch without a status
 * check, while a single call must first get the import and export status, writes its own audit
 * record and frees the status again. The last test holds a write on a second thread to show the
 * exclusion.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/alm_attr_op_fixture.h"
#include "fm_common/batch_oper_audit_mgr.h"
#include "fm_common/fm_audit.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// Must be the kind that UpdateAlmKnowlg itself takes; with another number TakeKind would block
// nothing and the busy test would see a normal write.
constexpr int32_t kKnowlgKind = 1;
// The value has no effect on the expected results; WriteTest checks that it reaches the store
// unchanged.
constexpr int32_t kFlag = 42;

// The helpers return copies taken at the moment of the call, so a test has to fetch them after the
// operation it wants to check.
class KnowlgTest : public AttrOpTest {
  protected:
    static std::vector<AuditRecord> Audits() { return CFMAudit::Instance()->Records(); }
    static std::vector<BatchAuditEntry> BatchEntries(const ClientOPInfo_t& client) {
        // The 1 is the same number the tests give to BeginBatch; entries are looked up by the
        // client id together with it.
        return CBatchOperAuditMgr::Instance()->Entries(client.clientId, 1);
    }
    static bool KindBusy() { return COperStatusInfoMgr::instance()->IsBusy(kKnowlgKind); }
    // A failing ASSERT leaves just this helper, not the test that called it, so the test body
    // would still run on after the reported failure.
    static void TakeKind() { ASSERT_EQ(COperStatusInfoMgr::instance()->getStatus(kKnowlgKind, 1), FM_OK); }
    static std::vector<host::KnowlgCall> Updates() {
        std::vector<host::KnowlgCall> updates;
        // Calls of other operations are left out, so that the size checks count writes alone.
        for (const host::KnowlgCall& call : Knowledge().Calls())
            if (call.operation == "Update") updates.push_back(call);
        return updates;
    }
};

// --- The reads ---

enum class Read { EXP, EXP_BY_TIME, KNOWLG, CLEAR_TYPE };

// One row per read and outcome. The success code is not zero (a trace below prints it as 33000),
// which is why 0 is free to mean that no answer is injected.
struct ReadCase {
    const char* name;
    Read read;
    // Has to match the operation name under which the store asks for faults. It is unused when
    // storeAnswer is 0.
    const char* storeOperation;
    int32_t storeAnswer;  // 0: the stand-in's own result
    int32_t result;
    // True where the read must call applyNewAlarmName exactly once; false means that it must not
    // call it.
    bool namesApplied;
};

class ReadTest : public KnowlgTest, public ::testing::WithParamInterface<ReadCase> {};

// All four reads share one set-up, and the checks after the switch are chosen by the kind of read.
// The store is filled so that both experience reads find kA alone, which lets them share their
// expectations.
TEST_P(ReadTest, PassesTheStoresResult) {
    const ReadCase& c = GetParam();
    AlmExp_t exp = Exp(kA, "old name", 200);
    exp.clearType = 3;
    ExpStore().Put(exp);
    // Lies before the time stamp 150 used below, so the time query returns kA with its 200 and
    // leaves out kB with its 100.
    ExpStore().Put(Exp(kB, "early", 100));
    // The stored experience keeps "old name"; the new one shows up in a result just when the read
    // has applied the names. This is how a skipped renaming is told from a done one.
    ExpStore().SetAlarmName(kA, "new name");
    Knowledge().Put(AlmKnowlg_t{kA, "check the fibre"});
    if (c.storeAnswer != 0) Faults().Answer(c.storeOperation, c.storeAnswer);

    std::list<AlmExp_t> exps;
    std::list<AlmKnowlg_t> entries;
    std::list<int32_t> clearTypes;
    int result = 0;
    switch (c.read) {
        case Read::EXP:
            result = Op().QueryAlmExp({kA}, exps);
            break;
        case Read::EXP_BY_TIME:
            result = Op().QueryAlmExpByTimeStamp(150, exps);
            break;
        case Read::KNOWLG:
            // kC has no knowledge entry. It is simply missing from the answer and does not turn
            // the result into a failure.
            result = Op().QueryAlmKnowlg({kA, kC}, entries);
            break;
        case Read::CLEAR_TYPE:
            result = Op().queryAlarmClearType({kA}, clearTypes);
            break;
    }

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Journal("CAlarmExpOperator::applyNewAlarmName").size(), c.namesApplied ? 1u : 0u);
    if (c.read == Read::EXP || c.read == Read::EXP_BY_TIME) {
        // Stops here on a wrong size, because front() on an empty list is undefined.
        ASSERT_EQ(exps.size(), 1u) << "the store's answer is handed on, also with its failure";
        EXPECT_EQ(exps.front().alarm, kA);
        EXPECT_EQ(exps.front().name, c.namesApplied ? "new name" : "old name");
    }
    if (c.read == Read::KNOWLG) {
        // Expected in the failing case too: the entries are handed on along with the error code.
        EXPECT_EQ(entries, (std::list<AlmKnowlg_t>{{kA, "check the fibre"}}));
    }
    if (c.read == Read::CLEAR_TYPE) {
        EXPECT_EQ(clearTypes, std::list<int32_t>{3});
    }
    if (c.read == Read::EXP && c.storeAnswer != 0) {
        EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmAttrOP::QueryAlmExp: CAlarmExpQueryer::queryFromDB fail!"));
    }
    if (c.read == Read::EXP_BY_TIME && c.storeAnswer != 0) {
        EXPECT_TRUE(Traced(TRACE_ERROR,
                           "CAlmAttrOP::QueryAlmExpByTimeStamp: CAlarmExpQueryer::queryByTimeStamp fail!"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTest,
    ::testing::Values(ReadCase{"QueryAlmExp_Ok", Read::EXP, "CAlarmExpQueryer::queryFromDB", 0, FM_OK, true},
                      ReadCase{"QueryAlmExp_Fails", Read::EXP, "CAlarmExpQueryer::queryFromDB",
                               FM_DB_CONNECT_FAIL, FM_DB_CONNECT_FAIL, false},
                      ReadCase{"QueryAlmExpByTimeStamp_Ok", Read::EXP_BY_TIME,
                               "CAlarmExpQueryer::queryByTimeStamp", 0, FM_OK, true},
                      ReadCase{"QueryAlmExpByTimeStamp_Fails", Read::EXP_BY_TIME,
                               "CAlarmExpQueryer::queryByTimeStamp", FM_DB_CONNECT_FAIL, FM_DB_CONNECT_FAIL,
                               false},
                      ReadCase{"QueryAlmKnowlg_Ok", Read::KNOWLG, "CAlmKnowlgLog::Query", 0, FM_OK, false},
                      ReadCase{"QueryAlmKnowlg_Fails", Read::KNOWLG, "CAlmKnowlgLog::Query",
                               FM_DB_CONNECT_FAIL, FM_DB_CONNECT_FAIL, false},
                      ReadCase{"queryAlarmClearType_Ok", Read::CLEAR_TYPE,
                               "CAlarmExpOperator::queryAlarmClearType", 0, FM_OK, false},
                      ReadCase{"queryAlarmClearType_Fails", Read::CLEAR_TYPE,
                               "CAlarmExpOperator::queryAlarmClearType", FM_DB_CONNECT_FAIL,
                               FM_DB_CONNECT_FAIL, false}),
    CaseName<ReadCase>);

// The two reads differ on an empty answer: the read by type skips the renaming, the read by time
// stamp calls it all the same. The journal grows over the whole test, so the single entry at the
// end can come from the second read alone.
TEST_F(KnowlgTest, QueryAlmExpFindingNothingSucceedsWithoutNames) {
    std::list<AlmExp_t> exps;
    EXPECT_EQ(Op().QueryAlmExp({kC}, exps), FM_OK);
    EXPECT_TRUE(exps.empty());
    EXPECT_TRUE(Journal("CAlarmExpOperator::applyNewAlarmName").empty());
    EXPECT_EQ(Op().QueryAlmExpByTimeStamp(0, exps), FM_OK);
    EXPECT_EQ(Journal("CAlarmExpOperator::applyNewAlarmName").size(), 1u)
        << "the time-stamp read applies the names to whatever it found";
}

// --- The knowledge write ---

enum class Path { BATCH_MEMBER, SINGLE };

// The cases fix how the result is formed: no failure gives FM_OK, one failing entry gives its own
// code, and two entries failing with different codes give FM_FAIL.
struct WriteCase {
    const char* name;
    Path path;
    std::list<AlmKnowlg_t> entries;
    std::vector<std::pair<AlarmInfo_t, int32_t>> failing;  // types the store refuses, with their codes
    int32_t result;
    uint32_t failedCount;
    // Holds the text of one failed alarm even when two fail: "1,1" for kA, "2,7" for kC, and empty
    // without a failure.
    std::wstring detail;
};

class WriteTest : public KnowlgTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, ResultAndAuditOfThePath) {
    const WriteCase& c = GetParam();
    // Opening the batch for this client is all that separates the two paths; the call below is the
    // same for both.
    if (c.path == Path::BATCH_MEMBER) CBatchOperAuditMgr::Instance()->BeginBatch(Client().clientId, 1);
    for (const auto& failing : c.failing) Knowledge().FailUpdate(failing.first, failing.second);
    AlmFailMap_t failMap;

    EXPECT_EQ(Op().UpdateAlmKnowlg(Client(), c.entries, kFlag, failMap), c.result);

    const std::vector<host::KnowlgCall> updates = Updates();
    ASSERT_EQ(updates.size(), 1u) << "the store is called, also with no entries";
    EXPECT_EQ(updates[0].entries, std::vector<AlmKnowlg_t>(c.entries.begin(), c.entries.end()));
    EXPECT_EQ(updates[0].flag, kFlag);
    EXPECT_EQ(getFailedCount(failMap), static_cast<int32_t>(c.failedCount));
    const std::vector<AuditRecord> audits = Audits();
    // Fetched on both paths, so that each can be shown to leave the other's audit untouched.
    const std::vector<BatchAuditEntry> batch = BatchEntries(Client());
    if (c.path == Path::BATCH_MEMBER) {
        EXPECT_TRUE(audits.empty());
        ASSERT_EQ(batch.size(), 1u);
        EXPECT_EQ(batch[0].result, c.result);
        // Counts the entries asked for, not those written: with two entries that both fail, count
        // and failedCount are both 2.
        EXPECT_EQ(batch[0].count, c.entries.size());
        EXPECT_EQ(batch[0].failedCount, c.failedCount);
        EXPECT_EQ(batch[0].detail, c.detail);
        EXPECT_TRUE(Journal("COperStatusInfoMgr::").empty()) << "no status check on this path";
    } else {
        EXPECT_TRUE(batch.empty());
        ASSERT_EQ(audits.size(), 1u);
        EXPECT_EQ(audits[0].form, "scope");
        EXPECT_EQ(audits[0].key, "Update_Alm_Knowlg_DB");
        EXPECT_EQ(audits[0].kind, 11);
        EXPECT_EQ(audits[0].user, "alice");
        EXPECT_EQ(audits[0].itemCount, c.entries.size());
        EXPECT_TRUE(audits[0].resultSet);
        EXPECT_EQ(audits[0].result, c.result);
        EXPECT_EQ(audits[0].failedCount, c.failedCount);
        EXPECT_EQ(audits[0].detail, c.detail);
        // The status must be free again, also after failed entries, or the next single write would
        // be turned away as busy.
        EXPECT_FALSE(KindBusy());
        EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmAttrOP::UpdateAlmKnowlg, single call Update() return is: "));
    }
}

// Both paths run through the same three shapes: no entries, one failing, and two failing with
// different codes. The one failing entry of the single path is kC, so its detail differs from the
// batch case.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTest,
    ::testing::Values(WriteCase{"BatchMember_NoEntries", Path::BATCH_MEMBER, {}, {}, FM_OK, 0, L""},
                      WriteCase{"BatchMember_OneFailingWithItsCode",
                                Path::BATCH_MEMBER,
                                {{kA, "text"}},
                                {{kA, FM_REC_NOT_FOUND}},
                                FM_REC_NOT_FOUND,
                                1,
                                L"1,1"},
                      WriteCase{"BatchMember_TwoFailingWithTwoCodes",
                                Path::BATCH_MEMBER,
                                {{kA, "a"}, {kB, "b"}},
                                {{kA, FM_REC_NOT_FOUND}, {kB, FM_PARA_ERROR}},
                                FM_FAIL,
                                2,
                                L"1,1"},
                      WriteCase{"Single_NoEntries", Path::SINGLE, {}, {}, FM_OK, 0, L""},
                      WriteCase{"Single_OneFailingWithItsCode",
                                Path::SINGLE,
                                {{kC, "text"}},
                                {{kC, FM_REC_NOT_FOUND}},
                                FM_REC_NOT_FOUND,
                                1,
                                L"2,7"},
                      WriteCase{"Single_TwoFailingWithTwoCodes",
                                Path::SINGLE,
                                {{kA, "a"}, {kB, "b"}},
                                {{kA, FM_REC_NOT_FOUND}, {kB, FM_PARA_ERROR}},
                                FM_FAIL,
                                2,
                                L"1,1"}),
    CaseName<WriteCase>);

TEST_F(KnowlgTest, AWrittenEntryIsStored) {
    // The fail map is taken by non-const reference, to which a temporary map cannot bind.
    // Dereferencing the temporary pointer gives an lvalue that lives until the full expression
    // ends.
    EXPECT_EQ(
        Op().UpdateAlmKnowlg(Client(), {{kA, "swap the fan"}}, kFlag, *std::make_unique<AlmFailMap_t>()),
        FM_OK);
    EXPECT_EQ(Knowledge().Stored(), (std::vector<AlmKnowlg_t>{{kA, "swap the fan"}}));
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmAttrOP::UpdateAlmKnowlg, single call Update() return is: 33000"));
}

// The write of kA succeeds, yet the call returns the code that the caller's map already held for
// kC, and the audit counts that old entry as one failure. Callers therefore need to pass an empty
// map if the result is to speak of this write alone.
TEST_F(KnowlgTest, TheOneEntryRuleReadsTheCallersWholeMap) {
    CBatchOperAuditMgr::Instance()->BeginBatch(Client().clientId, 1);
    AlmFailMap_t failMap = {{FM_REDEFINE_NOT_FOUND, {kC}}};
    EXPECT_EQ(Op().UpdateAlmKnowlg(Client(), {{kA, "text"}}, kFlag, failMap), FM_REDEFINE_NOT_FOUND);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmAttrOP::UpdateAlmKnowlg , return:33043"));
    ASSERT_EQ(BatchEntries(Client()).size(), 1u);
    EXPECT_EQ(BatchEntries(Client())[0].failedCount, 1u);
}

TEST_F(KnowlgTest, ABusySingleCallWritesNothing) {
    TakeKind();
    // Filled beforehand to show that a call refused as busy neither clears the map nor adds to it.
    AlmFailMap_t failMap = {{FM_PARA_ERROR, {kC}}};
    EXPECT_EQ(Op().UpdateAlmKnowlg(Client(), {{kA, "text"}}, kFlag, failMap), FM_IMPORT_EXPORT_BUSY);
    EXPECT_TRUE(Updates().empty());
    EXPECT_TRUE(Audits().empty());
    EXPECT_EQ(failMap, (AlmFailMap_t{{FM_PARA_ERROR, {kC}}}));
    EXPECT_TRUE(KindBusy()) << "the running import keeps its status";
    EXPECT_TRUE(
        Traced(TRACE_WARNING,
               " CAlmAttrOP::UpdateAlmKnowlg , Fail: The last importing or exporting is not end yet"));
}

// Same busy status as in the test before, but with an open batch: the write goes through, since
// that path does not look at the status.
TEST_F(KnowlgTest, ABatchMemberIsWrittenWhileAnImportRuns) {
    TakeKind();
    CBatchOperAuditMgr::Instance()->BeginBatch(Client().clientId, 1);
    AlmFailMap_t failMap;
    EXPECT_EQ(Op().UpdateAlmKnowlg(Client(), {{kA, "text"}}, kFlag, failMap), FM_OK);
    EXPECT_EQ(Knowledge().Stored(), (std::vector<AlmKnowlg_t>{{kA, "text"}}));
    EXPECT_EQ(BatchEntries(Client()).size(), 1u);
}

// The exception does not reach the caller; it becomes FM_EXCEPTION, and the audit record is still
// written.
TEST_F(KnowlgTest, AThrowingSingleWriteIsAuditedAsFailedAndFreesTheStatus) {
    Faults().Throw("CAlmKnowlgLog::Update");
    AlmFailMap_t failMap;
    EXPECT_EQ(Op().UpdateAlmKnowlg(Client(), {{kA, "a"}, {kB, "b"}}, kFlag, failMap), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "UpdateAlmKnowlg, throw some exception!"));
    EXPECT_FALSE(KindBusy());
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].key, "Update_Alm_Knowlg_DB");
    EXPECT_EQ(audits[0].result, FM_EXCEPTION);
    // Both entries count as failed, although the store threw before it could report a single one.
    EXPECT_EQ(audits[0].failedCount, 2u);
    // Exactly one release: none would leave the kind busy.
    EXPECT_EQ(Journal("COperStatusInfoMgr::setStatusIdle").size(), 1u);
}

// A knowledge store whose Update waits until the test lets it go on.
class HeldKnowlgLog : public CAlmKnowlgLog {
  public:
    int32_t Update(const std::list<AlmKnowlg_t>& entries, int32_t flag, AlmFailMap_t& failMap) override {
        // The exchange returns true to the first caller alone, so later writes pass straight
        // through. The flag is atomic because the test calls Update from two threads.
        if (m_holdNext.exchange(false)) {
            // Signalled before the wait, so the test knows the writer is inside the store. Nothing
            // is stored until the release, as the base Update runs last.
            m_entered.CountDown();
            m_release.Wait();
        }
        return CAlmKnowlgLog::Update(entries, flag, failMap);
    }
    Latch& Entered() { return m_entered; }
    Latch& Release() { return m_release; }

  private:
    std::atomic<bool> m_holdNext{true};
    Latch m_entered{1};
    Latch m_release{1};
};

TEST_F(KnowlgTest, ASingleWriteHeldInTheStoreKeepsOthersOutUntilItEnds) {
    auto held = std::make_unique<HeldKnowlgLog>();
    // Taken before the move, after which held is null. It stays usable as long as the installed
    // store lives.
    HeldKnowlgLog& store = *held;
    CAlmKnowlgLog::Install(std::move(held));
    const ClientOPInfo_t other = MakeClient("bob", 8, 322);

    int first = 0;
    AlmFailMap_t firstMap;
    // The lambda writes to first and firstMap by reference, so they are declared before the writer
    // and read after its Wait.
    AsyncCall writer([&] { first = Op().UpdateAlmKnowlg(Client(), {{kA, "first"}}, kFlag, firstMap); });
    // Without this wait the second client could get the status first, and the write expected to be
    // refused would succeed.
    ASSERT_TRUE(store.Entered().Wait());
    AlmFailMap_t secondMap;
    EXPECT_EQ(Op().UpdateAlmKnowlg(other, {{kB, "second"}}, kFlag, secondMap), FM_IMPORT_EXPORT_BUSY);
    store.Release().CountDown();
    ASSERT_TRUE(writer.Wait());
    EXPECT_EQ(first, FM_OK);

    AlmFailMap_t thirdMap;
    EXPECT_EQ(Op().UpdateAlmKnowlg(other, {{kB, "third"}}, kFlag, thirdMap), FM_OK);
    // "second" is absent, so the refused call left no trace in the store, while the third one
    // shows that the status was freed.
    EXPECT_EQ(Knowledge().Stored(), (std::vector<AlmKnowlg_t>{{kA, "first"}, {kB, "third"}}));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
