/*
 * Checks how CAlmOperateTask acknowledges and unacknowledges alarms: the result code, the map of
 * failed ids, the fields of the alarm, the traces and the audit records. A test puts alarms into
 * the store, calls an operation with a client and a fail map, and then reads these effects back.
 * The parameterised suites run one body over a table of cases, and one of them holds the confirm
 * forms against the right-checked forms. Stores and right checks that misbehave are put in place
 * with Install before the operation is called. The rules for automatic acknowledgement are lambdas
 * set on a shared instance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common_client/norv_msg.h"
#include "fm_business/auto_ack_alarm.h"
#include "fm_common/fm_audit.h"
#include "fm_common/string_convert.h"
#include "fmtask/result_codes.h"
#include "operations/auto_ack_filter.h"
#include "operations/operate_task_auto_ack_condition.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/faults.h"

namespace Norvfm {
namespace test {
namespace {

// One key has two uses here: it names the right that can be refused to a user, and it is the key
// expected in the audit record. confirmAlarmLog and ackAlarmLogWithRightCheck share this one,
// their counterparts share the next.
const char* const kConfirmKey = "Confirm_Current_Active_Alm";
const char* const kUnconfirmKey = "Unconfirm_Current_Active_Alm";

class AckTest : public OperateTaskTest {
  protected:
    // Returned by value, so a test that keeps a reference to a record must also keep the vector in
    // a variable. The records add up over the calls of one test.
    static std::vector<AuditRecord> Audits() { return CFMAudit::Instance()->Records(); }
};

// A store that files every id it cannot handle twice (under its code and under FM_FAIL).
class DoubleFilingStore : public CurAlmMgr {
  public:
    int32_t ackAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& ids,
                            FailMap_t& failMap) override {
        // A separate map keeps the failures of this call apart from entries the caller's map
        // already holds; without it those would be filed a second time too.
        FailMap_t mine;
        CurAlmMgr::ackAlarmByLogId(userId, time, ids, mine);
        return fileTwice(mine, failMap);
    }
    int32_t unackAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& ids,
                              FailMap_t& failMap) override {
        FailMap_t mine;
        CurAlmMgr::unackAlarmByLogId(userId, time, ids, mine);
        return fileTwice(mine, failMap);
    }

  private:
    // An id the base store cannot handle ends up under two codes, so the caller's map gains two
    // entries for one id. The result is FM_FAIL whatever happened; the cases that expect FM_HOK
    // with this store show that the operation works out its result from the ids and not from the
    // store's return value.
    static int32_t fileTwice(const FailMap_t& mine, FailMap_t& failMap) {
        for (const auto& entry : mine) {
            for (int32_t id : entry.second) {
                addFailedId(failMap, id, entry.first);
                addFailedId(failMap, id, FM_FAIL);
            }
        }
        return FM_FAIL;
    }
};

// One row of the counting table. The field before is what the caller's map holds on entry. The
// expected result follows from the distinct ids given: none filed by the call is FM_OK, some is
// FM_HOK, all is FM_FAIL.
struct CountCase {
    const char* name;
    bool unack;
    std::list<int32_t> given;  // the store holds 1, 2 and 3
    FailMap_t before;
    bool doubleFiling;
    int expected;
};

class CountRuleTest : public AckTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountRuleTest, OnlyTheIdsFiledByThisCallCount) {
    const CountCase& c = GetParam();
    // The store is swapped before the alarms are added, because id 1 must be known to the store
    // that handles the call.
    if (c.doubleFiling) CurAlmMgr::Install(std::make_unique<DoubleFilingStore>());
    for (int32_t id : {1, 2, 3}) AddAlarm(id);
    // A copy, since the operation adds to the map and the case itself is const.
    FailMap_t failMap = c.before;
    const ClientOPInfo_t client = MakeClient("alice");
    const int result = c.unack ? Task().unAckAlmLog(client, c.given, failMap)
                               : Task().ackAlarmLog(client, c.given, failMap, 0);
    EXPECT_EQ(result, c.expected);
}

// In AckIdsFiledTwiceCountOnce the map gains four entries for three given ids; counting entries
// would give 4 against 3, while distinct ids give 2 of 3 and so FM_HOK. AckSameIdTwiceUnknown is
// the other side: {9, 9} is one distinct id and it failed, so FM_FAIL. In
// AckEarlierEntryFiledAgain id 9 is listed before the call and fails again, so it counts although
// the map may look unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountRuleTest,
    ::testing::Values(
        CountCase{"AckNoIds", false, {}, {}, false, FM_OK},
        CountCase{"AckAllHandled", false, {1, 2, 3}, {}, false, FM_OK},
        CountCase{"AckOneOfThreeFiled", false, {1, 2, 9}, {}, false, FM_HOK},
        CountCase{"AckAllFiled", false, {7, 8, 9}, {}, false, FM_FAIL},
        CountCase{"AckEarlierEntriesDoNotCount", false, {1, 2, 3}, {{FM_FAIL, {40, 41, 42}}}, false, FM_OK},
        CountCase{"AckEarlierEntriesAndOneNew", false, {1, 2, 9}, {{FM_FAIL, {40}}}, false, FM_HOK},
        CountCase{"AckIdsFiledTwiceCountOnce", false, {1, 8, 9}, {}, true, FM_HOK},
        CountCase{"AckEveryIdFiledTwiceIsAllFailed", false, {8, 9}, {}, true, FM_FAIL},
        CountCase{"AckSameIdTwiceHandled", false, {1, 1}, {}, false, FM_OK},
        CountCase{"AckEarlierEntryFiledAgain", false, {1, 9}, {{FM_REC_NOT_FOUND, {9}}}, false, FM_HOK},
        CountCase{"AckSameIdTwiceUnknown", false, {9, 9}, {}, false, FM_FAIL},
        CountCase{"UnackAllHandled", true, {1, 2}, {}, false, FM_OK},
        CountCase{"UnackOneOfThreeFiled", true, {1, 2, 9}, {}, false, FM_HOK},
        CountCase{"UnackAllFiled", true, {8, 9}, {}, false, FM_FAIL},
        CountCase{"UnackIdsFiledTwiceCountOnce", true, {1, 8, 9}, {}, true, FM_HOK},
        CountCase{"UnackSameIdTwiceOneUnknown", true, {9, 9, 1}, {}, false, FM_HOK}),
    CaseName<CountCase>);

// The alarm is read through the pointer AddAlarm returned, so each step sees what the call before
// it left in the record.
TEST_F(AckTest, TimeZeroIsNowAndUnackIsAlwaysNow) {
    AlmPtr alarm = AddAlarm(5);
    const ClientOPInfo_t client = MakeClient("alice", 7, 321);
    FailMap_t failMap;
    Os().SetNow(1700000100);
    ASSERT_EQ(Task().ackAlarmLog(client, {5}, failMap, 0), FM_OK);
    EXPECT_EQ(alarm->ackFlag, 1);
    EXPECT_EQ(alarm->ackTime, 1700000100);
    // 321 is the last argument of MakeClient: the acknowledging user is taken from the client.
    EXPECT_EQ(alarm->ackUserId, 321);

    // The clock moves on so that the two times can be told apart. unAckAlmLog takes no time
    // argument, and it overwrites ackTime instead of clearing it.
    Os().SetNow(1700000200);
    ASSERT_EQ(Task().unAckAlmLog(client, {5}, failMap), FM_OK);
    EXPECT_EQ(alarm->ackFlag, 0);
    EXPECT_EQ(alarm->ackTime, 1700000200);

    // The clock still stands at 1700000200, so 1234 can only come from the time argument.
    ASSERT_EQ(Task().ackAlarmLog(client, {5}, failMap, 1234), FM_OK);
    EXPECT_EQ(alarm->ackTime, 1234);
    EXPECT_TRUE(failMap.empty());
}

// The audited families side by side: confirm/unconfirm against the right-checked entry points.
struct FamilyCase {
    const char* name;
    std::list<int32_t> given;  // the store holds 1 and 2
    int confirm;               // confirmAlarmLog and unconfirmAlarmLog
    int checked;               // ackAlarmLogWithRightCheck and unAckAlarmLogWithRightCheck
    // How many of the given ids the audit record must count as failed.
    uint32_t failed;
};

class FamilyTest : public AckTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyTest, ConfirmAgainstTheRightCheckedEntryPoints) {
    const FamilyCase& c = GetParam();
    AddAlarm(1);
    AddAlarm(2);
    const ClientOPInfo_t client = MakeClient("alice");
    using Operation = std::function<int(FailMap_t&)>;
    // Acknowledging and unacknowledging operations alternate, and the loop relies on it: an even
    // index expects the confirm key, an odd one the unconfirm key. An operation added here has to
    // keep to that order.
    const std::vector<std::pair<Operation, int>> runs = {
        {[&](FailMap_t& m) { return Task().confirmAlarmLog(client, c.given, m, true); }, c.confirm},
        {[&](FailMap_t& m) { return Task().unconfirmAlarmLog(client, c.given, m, true); }, c.confirm},
        {[&](FailMap_t& m) { return Task().ackAlarmLogWithRightCheck(client, c.given, m); }, c.checked},
        {[&](FailMap_t& m) { return Task().unAckAlarmLogWithRightCheck(client, c.given, m); }, c.checked},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        FailMap_t failMap;
        EXPECT_EQ(runs[i].first(failMap), runs[i].second) << "operation " << i;
        const std::vector<AuditRecord> audits = Audits();
        // The audit records accumulate over the runs while the fail map starts empty each time, so
        // after run i there are i + 1 records and the last one belongs to this run.
        ASSERT_EQ(audits.size(), i + 1);
        const AuditRecord& record = audits.back();
        EXPECT_EQ(record.form, "scope");
        EXPECT_EQ(record.key, i % 2 == 0 ? kConfirmKey : kUnconfirmKey);
        EXPECT_EQ(record.kind, 5);
        // The detail holds the first id only: for {8, 9} it is "8" with an item count of 2.
        // Because of front() a case of this table must not have an empty list.
        EXPECT_EQ(record.detail, std::to_wstring(c.given.front()));
        EXPECT_EQ(record.itemCount, c.given.size());
        EXPECT_EQ(record.result, runs[i].second);
        EXPECT_EQ(record.failedCount, c.failed);
        EXPECT_TRUE(record.resultSet);
        EXPECT_EQ(record.user, "alice");
    }
}

// The families differ where several ids all fail under one code: for {8, 9} the right-checked pair
// hands back that code, FM_REC_NOT_FOUND, while the confirm pair gives FM_FAIL. A single failed id
// gives its own code in both, and a partial failure gives FM_HOK in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, FamilyTest,
    ::testing::Values(FamilyCase{"AllHandled", {1, 2}, FM_OK, FM_OK, 0},
                      FamilyCase{"SingleIdFiled", {9}, FM_REC_NOT_FOUND, FM_REC_NOT_FOUND, 1},
                      FamilyCase{"SeveralIdsOneCode", {8, 9}, FM_FAIL, FM_REC_NOT_FOUND, 2},
                      FamilyCase{"SomeIdsFiled", {1, 9}, FM_HOK, FM_HOK, 1}),
    CaseName<FamilyCase>);

// A refused right: the check's own code, no store call, the refusal audited by the check only.
struct RefusalCase {
    const char* name;
    const char* key;
    // The task is a parameter because the table is built outside the fixture that provides it.
    std::function<int(CAlmOperateTask&, const ClientOPInfo_t&, FailMap_t&)> run;
    const char* trace;
};

class RefusalTest : public AckTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ReturnsTheChecksCodeAndDoesNoWork) {
    const RefusalCase& c = GetParam();
    // One alarm in each state, so that either kind of operation would leave a mark: an
    // acknowledgement on alarm 2, an unacknowledgement on alarm 1.
    AlmPtr acked = AddAlarm(1);
    acked->ackFlag = 1;
    AlmPtr unacked = AddAlarm(2);
    const ClientOPInfo_t client = MakeClient("mallory");
    // The refusal is tied to this user and this key, and the code given here must come back from
    // the operation unchanged.
    host::CUserSecurity::instance()->RefuseOperation("mallory", c.key, 33108);
    FailMap_t failMap;
    EXPECT_EQ(c.run(Task(), client, failMap), 33108);
    EXPECT_EQ(acked->ackFlag, 1);
    EXPECT_EQ(unacked->ackFlag, 0);
    EXPECT_TRUE(failMap.empty());
    EXPECT_TRUE(Traced(4, c.trace)) << c.trace;
    const std::vector<AuditRecord> audits = Audits();
    // The check has written its record of the form "right". An operation that went on to write its
    // own "scope" record would make it two.
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, "right");
    EXPECT_EQ(audits[0].key, c.key);
    EXPECT_EQ(audits[0].result, 33108);
}

// The last two cases expect the same trace text although one of them unacknowledges; the audited
// key is what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"Confirm", kConfirmKey,
                                  [](CAlmOperateTask& task, const ClientOPInfo_t& c, FailMap_t& m) {
                                      return task.confirmAlarmLog(c, {1, 2}, m, true);
                                  },
                                  "CAlmOperateTask::confirmAlarmLog: client mallory has no right"},
                      RefusalCase{"Unconfirm", kUnconfirmKey,
                                  [](CAlmOperateTask& task, const ClientOPInfo_t& c, FailMap_t& m) {
                                      return task.unconfirmAlarmLog(c, {1, 2}, m, true);
                                  },
                                  "CAlmOperateTask::unconfirmAlarmLog: client mallory has no right"},
                      RefusalCase{"AckWithRightCheck", kConfirmKey,
                                  [](CAlmOperateTask& task, const ClientOPInfo_t& c, FailMap_t& m) {
                                      return task.ackAlarmLogWithRightCheck(c, {1, 2}, m);
                                  },
                                  "ConfirmCurAlm Client mallory  no right"},
                      RefusalCase{"UnackWithRightCheck", kUnconfirmKey,
                                  [](CAlmOperateTask& task, const ClientOPInfo_t& c, FailMap_t& m) {
                                      return task.unAckAlarmLogWithRightCheck(c, {1, 2}, m);
                                  },
                                  "ConfirmCurAlm Client mallory  no right"}),
    CaseName<RefusalCase>);

TEST_F(AckTest, WithoutTheFlagNoRightIsChecked) {
    AlmPtr alarm = AddAlarm(1);
    const ClientOPInfo_t client = MakeClient("mallory");
    // Both rights are refused, so the FM_OK results below mean that false as the last argument
    // leaves the check out. The operations are audited all the same, with two "scope" records and
    // no "right" record.
    host::CUserSecurity::instance()->RefuseOperation("mallory", kConfirmKey, 33108);
    host::CUserSecurity::instance()->RefuseOperation("mallory", kUnconfirmKey, 33108);
    FailMap_t failMap;
    EXPECT_EQ(Task().confirmAlarmLog(client, {1}, failMap, false), FM_OK);
    EXPECT_EQ(alarm->ackFlag, 1);
    EXPECT_EQ(Task().unconfirmAlarmLog(client, {1}, failMap, false), FM_OK);
    EXPECT_EQ(alarm->ackFlag, 0);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_EQ(audits[0].form, "scope");
    EXPECT_EQ(audits[1].form, "scope");
}

TEST_F(AckTest, UnknownTokenHasNoRight) {
    AddAlarm(1);
    // Filled by hand instead of by MakeClient, with nothing but the name set: a name alone gives
    // no right.
    ClientOPInfo_t stranger;
    stranger.clientName = "stranger";
    FailMap_t failMap;
    EXPECT_EQ(Task().ackAlarmLogWithRightCheck(stranger, {1}, failMap),
              host::CUserSecurity::UNKNOWN_TOKEN_CODE);
    EXPECT_EQ(Store().FindAlarm(1)->ackFlag, 0);
}

TEST_F(AckTest, NoIdsUnackWritesNoRecordAckWritesOneWithCountZero) {
    const ClientOPInfo_t client = MakeClient("alice");
    FailMap_t failMap;
    // The unacknowledgement has to come first, since it must leave the audit empty and the
    // acknowledgement does not. With no first id to name, the detail of the one record is an empty
    // text.
    EXPECT_EQ(Task().unAckAlarmLogWithRightCheck(client, {}, failMap), FM_OK);
    EXPECT_TRUE(Audits().empty());
    EXPECT_EQ(Task().ackAlarmLogWithRightCheck(client, {}, failMap), FM_OK);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].key, kConfirmKey);
    EXPECT_EQ(audits[0].itemCount, 0u);
    EXPECT_EQ(audits[0].detail, L"");
    EXPECT_EQ(audits[0].result, FM_OK);
}

TEST_F(AckTest, TheRecordBodyNamesTheOperationAndNeverTheToken) {
    // The path of the description ends in the operation's key. Both texts are set before the call
    // that writes the record, and the umlaut tests the conversion to a wide string with a
    // character outside ASCII.
    NorvMsg::instance()->SetMsg("/fmAuditInfo/OperationTypeList/Confirm_Current_Active_Alm",
                                "OperationViewDesc", "Alarme bestätigen");
    NorvMsg::instance()->SetMsg("/log/data/", "targetobject", "Aktuelle Alarme");
    AddAlarm(4);
    const ClientOPInfo_t client = MakeClient("alice");
    FailMap_t failMap;
    // One known and one unknown id, so the search for the token below also covers what a partial
    // failure writes.
    ASSERT_EQ(Task().confirmAlarmLog(client, {4, 9}, failMap, true), FM_HOK);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].description, StringToWstring("Alarme bestätigen"));
    EXPECT_EQ(audits[0].target, StringToWstring("Aktuelle Alarme"));
    EXPECT_EQ(audits[0].source, "tazo_audit");
    EXPECT_EQ(audits[0].detail, L"4");
    // The token's text must turn up in no trace and in none of the text fields of the record. The
    // fields are listed by hand, narrow and wide strings apart, so a new text field of AuditRecord
    // is covered only once it is added to a list.
    const std::string token = TokenText(client.token);
    for (const TraceRecord& trace : TraceClient::Records())
        EXPECT_EQ(trace.text.find(token), std::string::npos);
    for (const AuditRecord& record : audits) {
        for (const std::string& text : {record.form, record.key, record.user, record.source})
            EXPECT_EQ(text.find(token), std::string::npos);
        for (const std::wstring& text : {record.detail, record.description, record.target})
            EXPECT_EQ(WstringToString(text).find(token), std::string::npos);
    }
}

// Exceptions never leave the operations: FM_EXCEPTION and the operation's trace.
TEST_F(AckTest, AStoreExceptionIsCaughtAndAudited) {
    CurAlmMgr::Install(std::make_unique<ThrowingStore>());
    const ClientOPInfo_t client = MakeClient("alice");
    FailMap_t failMap;
    // Each operation has its own trace text, expected exactly as it stands, doubled comma
    // included.
    EXPECT_EQ(Task().ackAlarmLog(client, {1}, failMap, 0), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::ackAlarmLog, throw some exception"));
    EXPECT_EQ(Task().unAckAlmLog(client, {1}, failMap), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::unAckAlmLog,, throw some exception"));
    EXPECT_EQ(Task().confirmAlarmLog(client, {1}, failMap, true), FM_EXCEPTION);
    // Starts at -1 so that the 0 afterwards shows that the operation sets the count even when it
    // ends in an exception.
    long count = -1;
    EXPECT_EQ(Task().periodicalAutoAckAlarm(count), FM_EXCEPTION);
    EXPECT_EQ(count, 0);
    // Four operations met the exception, but only confirmAlarmLog leaves a record; the plain forms
    // and the periodic run write none.
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].result, FM_EXCEPTION);
}

// A store that throws fails every id of the audited forms under FM_EXCEPTION, never a success.
struct StoreDownCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas of the table capture nothing. It takes
    // the task as const, so the four operations have to stay const members.
    int (*call)(const CAlmOperateTask&, const ClientOPInfo_t&, const std::list<int32_t>&, FailMap_t&);
    const char* key;
};

TEST_F(AckTest, AStoreExceptionFailsEveryIdOfTheAuditedForms) {
    const StoreDownCase cases[] = {
        {"ackAlarmLogWithRightCheck",
         [](const CAlmOperateTask& t, const ClientOPInfo_t& c, const std::list<int32_t>& ids, FailMap_t& m) {
             return t.ackAlarmLogWithRightCheck(c, ids, m);
         },
         kConfirmKey},
        {"unAckAlarmLogWithRightCheck",
         [](const CAlmOperateTask& t, const ClientOPInfo_t& c, const std::list<int32_t>& ids, FailMap_t& m) {
             return t.unAckAlarmLogWithRightCheck(c, ids, m);
         },
         kUnconfirmKey},
        {"confirmAlarmLog",
         [](const CAlmOperateTask& t, const ClientOPInfo_t& c, const std::list<int32_t>& ids, FailMap_t& m) {
             return t.confirmAlarmLog(c, ids, m, true);
         },
         kConfirmKey},
        {"unconfirmAlarmLog",
         [](const CAlmOperateTask& t, const ClientOPInfo_t& c, const std::list<int32_t>& ids, FailMap_t& m) {
             // Passes false, so this case shows that the failed ids and the record do not depend
             // on the right check being made.
             return t.unconfirmAlarmLog(c, ids, m, false);
         },
         kUnconfirmKey},
    };
    CurAlmMgr::Install(std::make_unique<ThrowingStore>());
    const ClientOPInfo_t client = MakeClient("alice");
    for (const StoreDownCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The records of the earlier cases remain, so each case is measured from the count it
        // starts with.
        const size_t before = Audits().size();
        FailMap_t failMap;
        // Id 2 is given twice: the record counts 4 items as given but 3 failures, and the fail map
        // lists id 2 once. The confirm pair returns FM_EXCEPTION here, although in FamilyTest
        // several ids under one code gave it FM_FAIL.
        const int result = c.call(Task(), client, {1, 2, 3, 2}, failMap);
        EXPECT_EQ(result, FM_EXCEPTION);
        EXPECT_EQ(failMap, (FailMap_t{{FM_EXCEPTION, {1, 2, 3}}})) << "each distinct id once";
        const std::vector<AuditRecord> audits = Audits();
        ASSERT_EQ(audits.size(), before + 1);
        EXPECT_EQ(audits.back().key, c.key);
        EXPECT_EQ(audits.back().itemCount, 4u);
        EXPECT_EQ(audits.back().failedCount, 3u);
        EXPECT_EQ(audits.back().result, FM_EXCEPTION);
    }
}

TEST_F(AckTest, AnExceptionOfTheRightCheckIsCaught) {
    // The right check belongs to the audit object, so replacing that object makes the check throw.
    CFMAudit::Install(std::make_unique<ThrowingRightCheck>());
    const ClientOPInfo_t client = MakeClient("alice");
    FailMap_t failMap;
    EXPECT_EQ(Task().confirmAlarmLog(client, {1}, failMap, true), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::confirmAlarmLog: unknown exception caught!"));
    EXPECT_EQ(Task().unconfirmAlarmLog(client, {1}, failMap, true), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "CAlmOperateTask::unconfirmAlarmLog: unknown exception caught"));
    EXPECT_EQ(Task().ackAlarmLogWithRightCheck(client, {1}, failMap), FM_EXCEPTION);
    EXPECT_EQ(Task().unAckAlarmLogWithRightCheck(client, {1}, failMap), FM_EXCEPTION);
    // The two right-checked forms share one trace text, hence the count of 2. No record is left in
    // any of the four runs, unlike after an exception from the store.
    EXPECT_EQ(TraceCount(5, "ConfirmCurAlm, throw some exception"), 2u);
    EXPECT_TRUE(CFMAudit::Instance()->Records().empty());
}

TEST_F(AckTest, PeriodicAutoAckAcknowledgesTheDueAlarmsAsTheSystem) {
    // The level equals the id, so the rule level >= 2 below picks alarms 2 and 3 and leaves out 1.
    for (int32_t id : {1, 2, 3}) AddAlarm(id)->level = static_cast<int8_t>(id);
    long count = -1;
    EXPECT_EQ(Task().periodicalAutoAckAlarm(count), FM_OK);
    EXPECT_EQ(count, 0) << "no rule: nothing due";

    QVFMAutoAckAlarm::instance()->SetDelayTimeRule([](const AlmRecord_t& alarm) { return alarm.level >= 2; });
    // This rule accepts every alarm; that alarm 1 stays unacknowledged shows that the periodic run
    // goes by the delay rule.
    QVFMAutoAckAlarm::instance()->SetRealTimeRule([](const AlmRecord_t&) { return true; });
    Os().SetNow(1700000500);
    EXPECT_EQ(Task().periodicalAutoAckAlarm(count), FM_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Store().FindAlarm(1)->ackFlag, 0);
    for (int32_t id : {2, 3}) {
        EXPECT_EQ(Store().FindAlarm(id)->ackFlag, 1);
        EXPECT_EQ(Store().FindAlarm(id)->ackUserId, FM_SYSTEM_USER_ID);
        EXPECT_EQ(Store().FindAlarm(id)->ackTime, 1700000500);
    }
}

TEST_F(AckTest, TheFiltersAskTheirRule) {
    AlmRecord_t low;
    low.level = 1;
    AlmRecord_t high;
    high.level = 4;
    // The two rules give opposite answers for levels 1 and 4, so a filter that asked the wrong
    // rule would fail both of its checks.
    QVFMAutoAckAlarm::instance()->SetDelayTimeRule([](const AlmRecord_t& alarm) { return alarm.level > 3; });
    QVFMAutoAckAlarm::instance()->SetRealTimeRule([](const AlmRecord_t& alarm) { return alarm.level < 3; });
    AutoAckFilter delayed;
    OperateTaskAutoAckCondition atOnce;
    EXPECT_FALSE(delayed.accept(low));
    EXPECT_TRUE(delayed.accept(high));
    EXPECT_TRUE(atOnce.accept(low));
    EXPECT_FALSE(atOnce.accept(high));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
