/*
 * Tests operations of CAlmOperateTask that work through shared host services: statistics, alarm
 * look-ups, NE renewal, synchronisation and settings. Five of those services are replaced by
 * subclasses that forward to their base through one FaultPlan, so a test can make a named
 * operation answer a code or throw. The StatTest fixture installs them in SetUp, before a test
 * adds data, plans faults and calls the task. Results are then judged by the return code and
 * output lists, and by what the services kept: audit records, trace lines, journal entries and
 * stored values. Tables of cases drive the parameterised tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common_client/norv_msg.h"
#include "common_client/norv_res_string.h"
#include "fm_business/alm_statistic.h"
#include "fm_business/alm_syn_operator_wrapper.h"
#include "fm_business/ne_auto_syn_attr_mgr.h"
#include "fm_common/fm_audit.h"
#include "fm_common/norv_setting_op.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fmtask/ne_syn_task.h"
#include "fmtask/result_codes.h"
#include "operations/operate_task_fixture.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

using Ids = std::list<int32_t>;
using Attrs = std::list<FMNameValue_t>;

// Serves both as the operation name that a right can be refused for and as the key of the audit's
// description text, so the two must stay equal.
const char* const kStatisticKey = "Alm_Statistic";
// Given to the security service as its refusal code and expected back unchanged, both as the
// return value and as the audited result.
constexpr int32_t kRefused = 33108;
constexpr int32_t kStoreCode = 33010;  // a store's own failure code

// Host services whose operations follow the test's fault plan (by "Class::method").
class PlannedSettings : public CNorvSettingOP {
  public:
    // The plan is held by reference: a fault that a test adds after SetUp still takes effect, and
    // the plan must outlive the calls made on this object.
    explicit PlannedSettings(const FaultPlan& plan) : m_plan(plan) {}
    int32_t setAlmListExpireTime(int32_t expireTime) override {
        return m_plan.Play("CNorvSettingOP::setAlmListExpireTime",
                           [&] { return CNorvSettingOP::setAlmListExpireTime(expireTime); });
    }
    int32_t setNESynAttr(const Attrs& attrs) override {
        return m_plan.Play("CNorvSettingOP::setNESynAttr",
                           [&] { return CNorvSettingOP::setNESynAttr(attrs); });
    }
    int32_t getNESynAttr(Attrs& attrs) override {
        return m_plan.Play("CNorvSettingOP::getNESynAttr",
                           [&] { return CNorvSettingOP::getNESynAttr(attrs); });
    }
    int32_t setLctSyncSwitch(int on) override {
        return m_plan.Play("CNorvSettingOP::setLctSyncSwitch",
                           [&] { return CNorvSettingOP::setLctSyncSwitch(on); });
    }
    // A planned failure still writes the stored value: the reader must not trust it.
    int32_t getLctSyncSwitch(int& on) override {
        return m_plan.Play("CNorvSettingOP::getLctSyncSwitch",
                           [&] { return CNorvSettingOP::getLctSyncSwitch(on); });
    }

  private:
    const FaultPlan& m_plan;
};

// Separate from the settings store, so that a test can let the database write succeed and fail
// only the write to memory that follows it.
class PlannedSynAttrs : public CNEAutoSynAttrMgr {
  public:
    explicit PlannedSynAttrs(const FaultPlan& plan) : m_plan(plan) {}
    int32_t setNESynAttr(const Attrs& attrs) override {
        return m_plan.Play("CNEAutoSynAttrMgr::setNESynAttr",
                           [&] { return CNEAutoSynAttrMgr::setNESynAttr(attrs); });
    }

  private:
    const FaultPlan& m_plan;
};

// Both overloads play under the same name, so one planned fault hits whichever form of the
// statistic the case runs.
class PlannedStatistic : public CAlmStatistic {
  public:
    explicit PlannedStatistic(const FaultPlan& plan) : m_plan(plan) {}
    int32_t Statistic(int32_t userId, const StatItem_t& item, const TargetConditionCode& condition,
                      StatRlt_t& result, int first, int second) override {
        return m_plan.Play("CAlmStatistic::Statistic", [&] {
            return CAlmStatistic::Statistic(userId, item, condition, result, first, second);
        });
    }
    int32_t Statistic(int32_t userId, const StatItem_t& item, const TargetConditionCode& condition,
                      StatItemRec_t& result, std::list<char> flags, int last) override {
        return m_plan.Play("CAlmStatistic::Statistic", [&] {
            return CAlmStatistic::Statistic(userId, item, condition, result, flags, last);
        });
    }

  private:
    const FaultPlan& m_plan;
};

class PlannedCurAlmMgr : public CurAlmMgr {
  public:
    explicit PlannedCurAlmMgr(const FaultPlan& plan) : m_plan(plan) {}
    // A planned code replaces the answer but not the walk: in the FailedVisitStillAsksTheLog case
    // number 11 is still found although the visit reports FM_FAIL.
    int32_t visitCurrentAlarm(AlarmVisitor& visitor) override {
        return m_plan.Play("CurAlmMgr::visitCurrentAlarm",
                           [&] { return CurAlmMgr::visitCurrentAlarm(visitor); });
    }
    void delNEAlarms(const std::string& oid, bool& found) override {
        // This operation has no return value to replace, so the tests make it fail by throwing.
        // The same goes for getLogIDByFdn.
        m_plan.PlayVoid("CurAlmMgr::delNEAlarms", [&] { CurAlmMgr::delNEAlarms(oid, found); });
    }
    void getLogIDByFdn(const std::string& fdn, bool flag, Ids& logIds) override {
        m_plan.PlayVoid("CurAlmMgr::getLogIDByFdn", [&] { CurAlmMgr::getLogIDByFdn(fdn, flag, logIds); });
    }

  private:
    const FaultPlan& m_plan;
};

// Also keeps the numbers each look-up was asked for.
class PlannedAlarmLog : public CAlarmLogMgr {
  public:
    explicit PlannedAlarmLog(const FaultPlan& plan) : m_plan(plan) {}
    int32_t getAlarmsByDevCsn(const std::string& neFdn, const Ids& devCsns, std::list<AlmRecord_t>& found,
                              Ids& notFound) override {
        {
            // Recorded before the plan is played, so a look-up that is made to fail or throw still
            // counts as asked; the LogFailure case relies on this. The inner block frees the mutex
            // before the base look-up runs.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_asked.push_back(devCsns);
        }
        return m_plan.Play("CAlarmLogMgr::getAlarmsByDevCsn",
                           [&] { return CAlarmLogMgr::getAlarmsByDevCsn(neFdn, devCsns, found, notFound); });
    }
    // Returns a copy taken under the lock, so the caller can compare it without holding the mutex.
    std::vector<Ids> Asked() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_asked;
    }

  private:
    const FaultPlan& m_plan;
    std::mutex m_mutex;
    std::vector<Ids> m_asked;
};

// Common ground for the tests below: it installs the planned services, sets the texts that audit
// details are built from, and offers short ways to add alarms and read what was recorded.
class StatTest : public OperateTaskTest {
  protected:
    void SetUp() override {
        OperateTaskTest::SetUp();
        // Every planned service gets the same plan, and ownership passes to the installed
        // instance.
        CNorvSettingOP::Install(std::make_unique<PlannedSettings>(faults));
        CNEAutoSynAttrMgr::Install(std::make_unique<PlannedSynAttrs>(faults));
        CAlmStatistic::Install(std::make_unique<PlannedStatistic>(faults));
        CurAlmMgr::Install(std::make_unique<PlannedCurAlmMgr>(faults));
        auto log = std::make_unique<PlannedAlarmLog>(faults);
        // The raw pointer has to be taken before the move, because the unique_ptr is empty
        // afterwards. It gives access to Asked(), which the base class does not declare as an
        // override.
        m_log = log.get();
        CAlarmLogMgr::Install(std::move(log));
        host::CResourceTexts& texts = *host::CResourceTexts::instance();
        // The labels end in a space because a detail joins label, state and "; " directly: "At
        // start-up " with "on" gives "At start-up on; ".
        texts.SetText("Synchronize_alarms_NMS_start", "At start-up ");
        texts.SetText("Synchronize_alarms_after_interruption", "After interruption ");
        texts.SetText("Synchronize_alarms_logout", "At LCT log-out ");
        texts.SetText("Enable", "on");
        texts.SetText("Disable", "off");
        // Each audit's description is its key, so a record tells which operation wrote it.
        for (const char* key :
             {kStatisticKey, "Update_AlmList_Lifecycle", "Update_AutoSynchronized_Attribute"})
            NorvMsg::instance()->SetMsg(std::string("/fmAuditInfo/OperationTypeList/") + key,
                                        "OperationViewDesc", key);
        client = MakeClient("alice");
    }

    static std::vector<AuditRecord> Audits() { return CFMAudit::Instance()->Records(); }
    // This is the planned subclass, so calls that a test makes through it also follow the fault
    // plan and show up in the journal, just like those made by the task.
    static CNorvSettingOP& Settings() { return *CNorvSettingOP::instance(); }
    PlannedAlarmLog& Log() { return *m_log; }

    // A current alarm of the NE (by NE FDN) with the device serial number.
    static void AddDevAlarm(int32_t logId, const std::string& neFdn, int32_t devCsn) {
        // The fields are set after the alarm has been added, which works because the returned
        // pointer refers to the stored alarm itself.
        AlmPtr alarm = AddAlarm(logId);
        alarm->neFdn = neFdn;
        alarm->devCsn = devCsn;
    }
    static void AddLogRow(int32_t logId, const std::string& neFdn, int32_t devCsn) {
        AlmPtr row(new AlmRecord_t);
        row->logId = logId;
        // The log id doubles as the serial number csn, which is separate from devCsn, the number
        // that the look-ups search for.
        row->csn = logId;
        row->neFdn = neFdn;
        row->devCsn = devCsn;
        CAlarmLogMgr::instance()->AddRow(row);
    }

    // The installed services keep references to this plan. Plan a fault before the task is called,
    // and after any set-up call that must not be hit by it.
    FaultPlan faults;
    ClientOPInfo_t client;

  private:
    // Not owned: the installed alarm log holds the object, so the pointer is valid only while that
    // instance stays installed.
    PlannedAlarmLog* m_log = nullptr;
};

// --- Statistics ---

struct StatisticCase {
    const char* name;
    bool itemForm;  // the second form (StatItemRec_t)
    // Decides only whether an allowed run is audited; a refusal is on record even with 0.
    int audit;
    bool refused;
};

class StatisticTest : public StatTest, public ::testing::WithParamInterface<StatisticCase> {};

// The right is checked first. A refusal must leave the statistic uncalled and both results empty,
// and write one record of form "right", whatever the audit flag says. An allowed run must hand the
// arguments on unchanged and copy out the scripted answer.
TEST_P(StatisticTest, RightFirstThenTheStatisticAuditedOnlyWithTheFlag) {
    const StatisticCase& c = GetParam();
    // The last number is the one that must arrive at the statistic as the user id, so it differs
    // from the other values in the call.
    const ClientOPInfo_t asker = MakeClient("mallory", 7, 321);
    if (c.refused) host::CUserSecurity::instance()->RefuseOperation("mallory", kStatisticKey, kRefused);
    StatRlt_t scripted;
    scripted.counts = {4, 0, 9};
    StatItemRec_t scriptedItems;
    scriptedItems.values = {"critical", "major"};
    scriptedItems.counts = {3, 5};
    // Both forms are scripted in one call, and the case picks the one that is read. The counts
    // differ, so an answer taken from the wrong form would show.
    CAlmStatistic::Instance()->Script(FM_HOK, scripted, scriptedItems);
    StatItem_t item;
    item.itemType = 6;
    item.field = "level";
    TargetConditionCode condition;
    condition.terms.push_back({TargetConditionCode::FIELD_NE, "1001"});

    StatRlt_t result;
    StatItemRec_t itemResult;
    // Only the counts form takes a range. 11 and 22 differ so that swapped bounds would be
    // noticed.
    const int code = c.itemForm ? Task().Statistic(asker, item, condition, itemResult, c.audit)
                                : Task().Statistic(asker, item, condition, result, 11, 22, c.audit);

    const std::vector<CAlmStatistic::Call> calls = CAlmStatistic::Instance()->Calls();
    const std::vector<AuditRecord> audits = Audits();
    if (c.refused) {
        EXPECT_EQ(code, kRefused);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(result.counts.empty());
        EXPECT_TRUE(itemResult.counts.empty());
        ASSERT_EQ(audits.size(), 1u);
        EXPECT_EQ(audits[0].form, "right");
        EXPECT_EQ(audits[0].key, kStatisticKey);
        EXPECT_EQ(audits[0].result, kRefused);
        // The two forms word the refusal differently, and both have two spaces after the client
        // name, so the texts must match to the character.
        EXPECT_TRUE(Traced(TRACE_WARNING, c.itemForm ? "Statistic failed! Client mallory  no right"
                                                     : "Statistic Client mallory  no right"));
        return;
    }
    EXPECT_EQ(code, FM_HOK);
    // An assertion, not an expectation, because the lines below index the first call and would
    // read past an empty vector.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].form, c.itemForm ? 2 : 1);
    EXPECT_EQ(calls[0].userId, 321);
    EXPECT_EQ(calls[0].item.itemType, 6);
    EXPECT_EQ(calls[0].item.field, "level");
    ASSERT_EQ(calls[0].condition.terms.size(), 1u);
    EXPECT_EQ(calls[0].condition.terms[0].value, "1001");
    if (c.itemForm) {
        // A caller of this form gives neither flags nor a range; the statistic must still see an
        // empty list and -1.
        EXPECT_TRUE(calls[0].flags.empty());
        EXPECT_EQ(calls[0].second, -1);
        EXPECT_EQ(itemResult.values, scriptedItems.values);
        EXPECT_EQ(itemResult.counts, scriptedItems.counts);
    } else {
        EXPECT_EQ(calls[0].first, 11);
        EXPECT_EQ(calls[0].second, 22);
        EXPECT_EQ(result.counts, scripted.counts);
    }
    // The flag is compared with 1 and not merely tested for non-zero: the CountsOtherFlagGiven
    // case passes 2 and must leave no record.
    if (c.audit == 1) {
        ASSERT_EQ(audits.size(), 1u);
        EXPECT_EQ(audits[0].form, "single");
        EXPECT_EQ(audits[0].kind, 10);
        EXPECT_EQ(audits[0].result, FM_HOK);
        EXPECT_EQ(audits[0].detail, L"");
        EXPECT_EQ(audits[0].description, L"Alm_Statistic");
        EXPECT_EQ(audits[0].user, "mallory");
    } else {
        EXPECT_TRUE(audits.empty());
    }
    // An allowed run must not write the caller's token to the trace.
    EXPECT_FALSE(Traced(0, TokenText(asker.token)));
}

INSTANTIATE_TEST_SUITE_P(Cases, StatisticTest,
                         ::testing::Values(StatisticCase{"CountsNoAuditGiven", false, 0, false},
                                           StatisticCase{"CountsNoAuditRefused", false, 0, true},
                                           StatisticCase{"CountsAuditGiven", false, 1, false},
                                           StatisticCase{"CountsAuditRefused", false, 1, true},
                                           StatisticCase{"ItemsNoAuditGiven", true, 0, false},
                                           StatisticCase{"ItemsNoAuditRefused", true, 0, true},
                                           StatisticCase{"ItemsAuditGiven", true, 1, false},
                                           StatisticCase{"ItemsAuditRefused", true, 1, true},
                                           // Only 1 switches the audit on.
                                           StatisticCase{"CountsOtherFlagGiven", false, 2, false}),
                         CaseName<StatisticCase>);

struct StatisticThrowCase {
    const char* name;
    bool itemForm;
    // Matters only when the statistic throws: with 1 the failed attempt is audited, with 0 it is
    // not.
    int audit;
    bool checkThrows;  // else the statistic throws
};

class StatisticThrowTest : public StatTest, public ::testing::WithParamInterface<StatisticThrowCase> {};

// An exception must not leave the operation, wherever it starts. Both sources give the same code
// and trace line; they differ in whether the statistic was reached and whether a record exists.
TEST_P(StatisticThrowTest, GivesTheExceptionCode) {
    const StatisticThrowCase& c = GetParam();
    if (c.checkThrows)
        CFMAudit::Install(std::make_unique<ThrowingRightCheck>());
    else
        faults.Throw("CAlmStatistic::Statistic");
    StatRlt_t result;
    StatItemRec_t itemResult;
    const int code =
        c.itemForm ? Task().Statistic(client, StatItem_t(), TargetConditionCode(), itemResult, c.audit)
                   : Task().Statistic(client, StatItem_t(), TargetConditionCode(), result, 0, 0, c.audit);
    EXPECT_EQ(code, FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "Statistic, throw some exception"));
    const std::vector<AuditRecord> audits = Audits();
    if (c.checkThrows) {
        // An empty journal shows that the check comes before the statistic. No record is expected
        // here even with the flag at 1, as in CountsCheckThrows.
        EXPECT_TRUE(Journal("CAlmStatistic::Statistic").empty());
        EXPECT_TRUE(audits.empty());
    } else if (c.audit == 1) {
        // The attempt is on record, as a failure.
        ASSERT_EQ(audits.size(), 1u);
        // Same kind as the record of a successful run, so only the result tells the two apart.
        EXPECT_EQ(audits[0].kind, 10);
        EXPECT_EQ(audits[0].result, FM_EXCEPTION);
    } else {
        EXPECT_TRUE(audits.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StatisticThrowTest,
                         ::testing::Values(StatisticThrowCase{"CountsCheckThrows", false, 1, true},
                                           StatisticThrowCase{"ItemsCheckThrows", true, 0, true},
                                           StatisticThrowCase{"CountsStatisticThrows", false, 0, false},
                                           StatisticThrowCase{"CountsStatisticThrowsAudited", false, 1,
                                                              false},
                                           StatisticThrowCase{"ItemsStatisticThrowsAudited", true, 1, false}),
                         CaseName<StatisticThrowCase>);

// --- Alarms by device serial number ---

struct DevCsnCase {
    const char* name;
    Ids asked;
    Ids preFilled;      // what the caller's not-found list holds already
    int32_t visitCode;  // 0: the walk's own answer
    int32_t logCode;    // 0: the log's own answer
    // FM_OK when no number is missing, FM_HOK when some were found and some not, FM_FAIL when none
    // was found. A failing log puts its own code here instead, even if current alarms were found.
    long result;
    std::vector<int32_t> foundDevCsns;
    Ids notFound;  // after the pre-filled ones
    // One inner list for each look-up in the alarm log. An empty outer list means that the log
    // must not be asked at all, as when the current alarms cover every number.
    std::vector<Ids> logAsked;
    const char* trace;  // level 5, or empty
};

class DevCsnTest : public StatTest, public ::testing::WithParamInterface<DevCsnCase> {};

// Numbers are matched among the NE's current alarms first, and only the rest go to the log. Asked
// for {22, 11, 21, 13}, the walk finds 11, the log is asked for {13, 21, 22} and has 21 for this
// NE, so 13 and 22 end up as not found.
TEST_P(DevCsnTest, CurrentAlarmsFirstThenTheAlarmLog) {
    const DevCsnCase& c = GetParam();
    AddDevAlarm(1, "NE=1", 11);
    AddDevAlarm(2, "NE=1", 12);
    AddDevAlarm(3, "NE=2", 13);  // another NE's number
    AddLogRow(4, "NE=1", 21);
    AddLogRow(5, "NE=2", 22);
    // Zero means that no fault is planned, so the real walk and the real log answer.
    if (c.visitCode) faults.Answer("CurAlmMgr::visitCurrentAlarm", c.visitCode);
    if (c.logCode) faults.Answer("CAlarmLogMgr::getAlarmsByDevCsn", c.logCode);

    std::list<AlmRecord_t> found;
    // The caller's entries must survive: with {99, 98} in the list and 31 missing, the expected
    // result is {99, 98, 31}.
    Ids notFound = c.preFilled;
    EXPECT_EQ(Task().GetAlmsByNefdnDevcsns(client, "NE=1", c.asked, found, notFound), c.result);

    std::vector<int32_t> foundDevCsns;
    // The order is checked too. Current alarms come ahead of log rows, and asking for {12, 11}
    // still gives {11, 12}, so the caller's order is not kept.
    for (const AlmRecord_t& alarm : found) {
        EXPECT_EQ(alarm.neFdn, "NE=1");
        foundDevCsns.push_back(alarm.devCsn);
    }
    EXPECT_EQ(foundDevCsns, c.foundDevCsns);
    Ids expectedNotFound = c.preFilled;
    expectedNotFound.insert(expectedNotFound.end(), c.notFound.begin(), c.notFound.end());
    EXPECT_EQ(notFound, expectedNotFound);
    EXPECT_EQ(Log().Asked(), c.logAsked);
    // A row without an expected message must cause no error trace at all, so an ordinary miss is
    // not reported as an error.
    if (*c.trace)
        EXPECT_TRUE(Traced(TRACE_ERROR, c.trace)) << c.trace;
    else
        EXPECT_EQ(TraceCount(TRACE_ERROR, ""), 0u);
}

// A repeated number counts once: {31, 32, 31} is asked of the log as {31, 32} and listed as
// missing once. A failed visit is traced, but what it found is kept and does not spoil the result.
// When the log fails, the number that it was asked for is still listed as not found. With no
// numbers the log is left alone and the answer is FM_OK.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevCsnTest,
    ::testing::Values(
        DevCsnCase{"AllCurrent", {12, 11}, {}, 0, 0, FM_OK, {11, 12}, {}, {}, ""},
        DevCsnCase{"NoneAnywhere", {32, 31}, {}, 0, 0, FM_FAIL, {}, {31, 32}, {{31, 32}}, ""},
        DevCsnCase{"NoneWithARepeatedNumber", {31, 32, 31}, {}, 0, 0, FM_FAIL, {}, {31, 32}, {{31, 32}}, ""},
        DevCsnCase{"NoneWithAPreFilledList", {31}, {99, 98}, 0, 0, FM_FAIL, {}, {31}, {{31}}, ""},
        DevCsnCase{"AllInTheLog", {21}, {}, 0, 0, FM_OK, {21}, {}, {{21}}, ""},
        // 13 and 22 belong to another NE; the log is asked in ascending order.
        DevCsnCase{"SomeInTheLogSomeNowhere",
                   {22, 11, 21, 13},
                   {},
                   0,
                   0,
                   FM_HOK,
                   {11, 21},
                   {13, 22},
                   {{13, 21, 22}},
                   ""},
        DevCsnCase{"FailedVisitStillAsksTheLog",
                   {11, 21},
                   {},
                   FM_FAIL,
                   0,
                   FM_OK,
                   {11, 21},
                   {},
                   {{21}},
                   "GetAlmsByNefdnDevcsns fail  is: 33002"},
        DevCsnCase{"LogFailure",
                   {11, 31},
                   {},
                   0,
                   kStoreCode,
                   kStoreCode,
                   {11},
                   {31},
                   {{31}},
                   "CAlmOperateTask::GetAlmsByNefdnDevcsns, getAlarmsByDevCsn fail is: 33010"},
        DevCsnCase{"NoNumbers", {}, {}, 0, 0, FM_OK, {}, {}, {}, ""}),
    CaseName<DevCsnCase>);

// --- Renewed NEs and log ids ---

TEST_F(StatTest, NeRenewDeletesTheNesCurrentAlarms) {
    AddAlarm(1, "1001");
    // A second NE, to show that the deletion is limited to the oid that was passed.
    AddAlarm(2, "1002");
    EXPECT_EQ(Task().neRenew("1001"), FM_OK);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmOperateTask::neRenew neoid:1001"));
    EXPECT_FALSE(Store().FindAlarm(1));
    EXPECT_TRUE(Store().FindAlarm(2));
}

TEST_F(StatTest, NeRenewOfAnEmptyOidDeletesNothing) {
    // This alarm carries the same empty oid, so it would be a match if the call went through. Its
    // survival and the empty journal show that the operation stops before the delete.
    AddAlarm(1, "");
    EXPECT_EQ(Task().neRenew(""), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CAlmOperateTask::neRenew neoid is NULL"));
    EXPECT_TRUE(Journal("CurAlmMgr::delNEAlarms").empty());
    EXPECT_TRUE(Store().FindAlarm(1));
}

TEST_F(StatTest, LogIdsOfAnFdnAreAppendedAndTheFlagHandedOn) {
    // Added as 5 and then 3, while {3, 5} is expected, so the ids must come in ascending order and
    // not in the order of adding. The 77 already in the list stays in front.
    AddDevAlarm(5, "NE=1", 0);
    AddDevAlarm(3, "NE=1", 0);
    AddDevAlarm(4, "NE=2", 0);
    Ids logIds{77};
    EXPECT_EQ(Task().getLogIDByFdn("NE=1", logIds, true), FM_OK);
    EXPECT_EQ(logIds, (Ids{77, 3, 5}));
    // The flag does not change the ids here, so the store's own record is needed to see that it
    // was passed on.
    EXPECT_EQ(Store().LogIdByFdnFlags().Recent(), (std::vector<bool>{true}));
}

TEST_F(StatTest, LogIdsOfAnEmptyFdnReadNothing) {
    // The alarm has an empty FDN as well, so an unguarded read could return its id.
    AddDevAlarm(3, "", 0);
    Ids logIds;
    EXPECT_EQ(Task().getLogIDByFdn("", logIds, false), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::getLogIDByFdn, szFdn is empty."));
    EXPECT_TRUE(logIds.empty());
    EXPECT_TRUE(Journal("CurAlmMgr::getLogIDByFdn").empty());
}

// --- Synchronisation hand-over ---

TEST_F(StatTest, WithoutASynchronisationTaskNothingIsQueued) {
    // A precondition: with a task published, the NE could be handed over and the check below would
    // mean nothing. Having no task is not an error for the caller, who still gets FM_OK.
    ASSERT_EQ(g_NESynTask, nullptr);
    EXPECT_EQ(Task().addSyncNEFdn("NE=1"), FM_OK);
    EXPECT_TRUE(QVFMAlmSynOperatorWrapper::instance()->Calls().empty());
}

TEST_F(StatTest, ThePublishedTaskSynchronisesTheNe) {
    g_NESynTask = new CNESynTask();  // deleted by the library's shutdown at the end of the test
    EXPECT_EQ(Task().addSyncNEFdn("NE=1"), FM_OK);
    // The NE may be synchronised after addSyncNEFdn has returned, so the test polls. It has to
    // stop here on failure, because the next line indexes the first call.
    ASSERT_TRUE(Eventually([] { return !QVFMAlmSynOperatorWrapper::instance()->Calls().empty(); }));
    EXPECT_EQ(QVFMAlmSynOperatorWrapper::instance()->Calls()[0].neFdn, "NE=1");
}

// --- Alarm-list lifetime ---

TEST_F(StatTest, ExpireTimeIsStoredAndAuditedInDecimal) {
    EXPECT_EQ(Task().setAlmListExpireTime(client, 86400), FM_OK);
    EXPECT_EQ(Settings().AlmListExpireTime(), 86400);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, "single");
    EXPECT_EQ(audits[0].kind, 18);
    // The detail is the plain number as text, with no unit or label.
    EXPECT_EQ(audits[0].detail, L"86400");
    EXPECT_EQ(audits[0].result, FM_OK);
    EXPECT_EQ(audits[0].description, L"Update_AlmList_Lifecycle");
}

TEST_F(StatTest, ExpireTimeStoreFailureIsAuditedWithItsCodeAndReportedAsFailure) {
    faults.Answer("CNorvSettingOP::setAlmListExpireTime", kStoreCode);
    // The store's code 33010 goes to the trace and the audit, while the caller gets only FM_FAIL.
    // The negative value shows that the sign is kept in the detail.
    EXPECT_EQ(Task().setAlmListExpireTime(client, -5), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setAlmListExpireTime sdwRet is: 33010 , "));
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].result, kStoreCode);
    EXPECT_EQ(audits[0].detail, L"-5");
}

TEST_F(StatTest, ExpireTimeStoreThatThrowsIsAuditedAsFailure) {
    faults.Throw("CNorvSettingOP::setAlmListExpireTime");
    EXPECT_EQ(Task().setAlmListExpireTime(client, 60), FM_EXCEPTION);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setAlmListExpireTime, throw some exception!"));
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    // The exception is turned into a code before the audit is written, so the attempt is recorded
    // and not lost.
    EXPECT_EQ(audits[0].result, FM_EXCEPTION);
}

// --- NE automatic-synchronisation attributes ---

const Attrs kAllThree{{"ne_startsvc_syn", "1"}, {"ne_recover_syn", "0"}, {"LCT_user_logout_syn", "1"}};

TEST_F(StatTest, SynAttrsGoToTheDatabaseThenMemoryAndAreAudited) {
    // Set through the planned settings, so it is the first entry of the journal checked below.
    Settings().setLctSyncSwitch(1);
    EXPECT_EQ(Task().setNESynAttr(client, kAllThree), FM_OK);
    EXPECT_EQ(Settings().NESynAttrs(), kAllThree);
    EXPECT_EQ(CNEAutoSynAttrMgr::instance()->Table(),
              (std::map<std::string, std::string>{
                  {"ne_startsvc_syn", "1"}, {"ne_recover_syn", "0"}, {"LCT_user_logout_syn", "1"}}));
    // The prefix matches both classes, which makes the order between them visible: database, then
    // memory, then the switch read that the audit detail needs. The 3 is the number of attributes
    // passed.
    EXPECT_EQ(Journal("CN"), (std::vector<std::string>{
                                 "CNorvSettingOP::setLctSyncSwitch 1", "CNorvSettingOP::setNESynAttr 3",
                                 "CNEAutoSynAttrMgr::setNESynAttr 3", "CNorvSettingOP::getLctSyncSwitch"}));
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].form, "single");
    EXPECT_EQ(audits[0].kind, 24);
    EXPECT_EQ(audits[0].result, FM_OK);
    EXPECT_EQ(audits[0].description, L"Update_AutoSynchronized_Attribute");
}

TEST_F(StatTest, SynAttrsDatabaseFailureWritesNothingElse) {
    faults.Answer("CNorvSettingOP::setNESynAttr", kStoreCode);
    // The store's code is returned as it is, unlike in setAlmListExpireTime, which answers
    // FM_FAIL. Since nothing was committed, the table in memory stays empty and no audit is
    // written.
    EXPECT_EQ(Task().setNESynAttr(client, kAllThree), kStoreCode);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CAlmOperateTask::setNESynAttr to DB failed, lRet:33010"));
    EXPECT_TRUE(CNEAutoSynAttrMgr::instance()->Table().empty());
    EXPECT_TRUE(Journal("CNEAutoSynAttrMgr::setNESynAttr").empty());
    EXPECT_TRUE(Audits().empty());
}

// The change is committed before the detail is read: a switch read that throws still audits it and
// returns its result.
TEST_F(StatTest, SynAttrsAreAuditedWhenTheDetailCannotBeRead) {
    faults.Throw("CNorvSettingOP::getLctSyncSwitch");
    EXPECT_EQ(Task().setNESynAttr(client, kAllThree), FM_OK);
    EXPECT_EQ(Settings().NESynAttrs(), kAllThree);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].result, FM_OK);
    // The detail is left out as a whole; the parts that do not depend on the switch are not
    // written alone.
    EXPECT_TRUE(audits[0].detail.empty());
}

struct MemoryFailureCase {
    const char* name;
    bool raise;  // else the table answers kStoreCode
    // A code from the table is returned unchanged, while an exception becomes FM_EXCEPTION.
    int32_t result;
};

class SynAttrMemoryFailureTest : public StatTest, public ::testing::WithParamInterface<MemoryFailureCase> {};

// The database keeps the attributes, so the failure is on record.
TEST_P(SynAttrMemoryFailureTest, IsAuditedAndReturned) {
    const MemoryFailureCase& c = GetParam();
    if (c.raise)
        faults.Throw("CNEAutoSynAttrMgr::setNESynAttr");
    else
        faults.Answer("CNEAutoSynAttrMgr::setNESynAttr", kStoreCode);
    // The write to memory fails after the one to the database, which is not rolled back: the
    // checks below expect the stored attributes, a failure code and an audit record with that same
    // code.
    EXPECT_EQ(Task().setNESynAttr(client, kAllThree), c.result);
    EXPECT_TRUE(Traced(TRACE_ERROR,
                       "CAlmOperateTask::setNESynAttr to Memery failed, lRet:" + std::to_string(c.result)));
    EXPECT_EQ(Settings().NESynAttrs(), kAllThree);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].kind, 24);
    EXPECT_EQ(audits[0].result, c.result);
    // The log-out attribute is missing although kAllThree holds it, because this test never turns
    // the LCT switch on.
    EXPECT_EQ(audits[0].detail, L"At start-up on; After interruption off; ");
}

INSTANTIATE_TEST_SUITE_P(Cases, SynAttrMemoryFailureTest,
                         ::testing::Values(MemoryFailureCase{"Code", false, kStoreCode},
                                           MemoryFailureCase{"Throws", true, FM_EXCEPTION}),
                         CaseName<MemoryFailureCase>);

struct DetailCase {
    const char* name;
    Attrs attrs;
    int lctSwitch;    // as stored
    bool unreadable;  // the switch's read fails
    std::wstring detail;
};

class SynAttrDetailTest : public StatTest, public ::testing::WithParamInterface<DetailCase> {};

// Each attribute adds its label, its state and "; " in list order. The log-out attribute is shown
// only if the LCT switch was read successfully and is on.
TEST_P(SynAttrDetailTest, NamesEachShownAttributeAndItsState) {
    const DetailCase& c = GetParam();
    Settings().setLctSyncSwitch(c.lctSwitch);
    if (c.unreadable) faults.Answer("CNorvSettingOP::getLctSyncSwitch", kStoreCode);
    // Replaces the label from SetUp with text outside ASCII, since the detail is a wide string:
    // the UTF-8 bytes have to be decoded, not widened one by one.
    host::CResourceTexts::instance()->SetText("Synchronize_alarms_after_interruption",
                                              u8"Nach Unterbrechung – 中断后 ");
    EXPECT_EQ(Task().setNESynAttr(client, c.attrs), FM_OK);
    const std::vector<AuditRecord> audits = Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].detail, c.detail);
}

// Only the value "1" counts as on, so "true" is shown as off. A name without a label still adds
// its state, which gives the bare "on; ". An empty list is audited too, with an empty detail.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynAttrDetailTest,
    ::testing::Values(DetailCase{"SwitchOn", kAllThree, 1, false,
                                 L"At start-up on; Nach Unterbrechung – 中断后 off; At LCT log-out on; "},
                      DetailCase{"SwitchOff", kAllThree, 0, false,
                                 L"At start-up on; Nach Unterbrechung – 中断后 off; "},
                      // A failed read never counts as on, whatever it left behind.
                      DetailCase{"SwitchUnreadable", kAllThree, 1, true,
                                 L"At start-up on; Nach Unterbrechung – 中断后 off; "},
                      // The example: one entry.
                      DetailCase{"StartUpOnlyWhileSwitchOff",
                                 {{"ne_startsvc_syn", "1"}, {"LCT_user_logout_syn", "0"}},
                                 0,
                                 false,
                                 L"At start-up on; "},
                      DetailCase{"UnknownNameAndValueOtherThanOne",
                                 {{"ne_other_syn", "1"}, {"ne_startsvc_syn", "true"}},
                                 0,
                                 false,
                                 L"on; At start-up off; "},
                      DetailCase{"NoAttributes", {}, 1, false, L""}),
    CaseName<DetailCase>);

// --- Pass-through settings and the LCT switch ---

TEST_F(StatTest, SettingsPassThroughWithTheirCodes) {
    // Stored directly and not through the task, whose setNESynAttr writes an audit; the test ends
    // by checking that there are none.
    Settings().setNESynAttr(kAllThree);
    // The old entry must be gone after the call: the list is replaced, not added to.
    Attrs attrs{{"stale", "x"}};
    EXPECT_EQ(Task().getNESynAttr(client, attrs), FM_OK);
    EXPECT_EQ(attrs, kAllThree);
    EXPECT_EQ(Task().setLCTSyncSwitch(client, 1), FM_OK);
    // Starts at a value that is neither on nor off, so the 1 must come from the read.
    int on = -1;
    EXPECT_EQ(Task().getLCTSyncSwitch(client, on), FM_OK);
    EXPECT_EQ(on, 1);
    // Three different codes, 33010 to 33012, so that each operation is seen to return its own
    // failure and not that of another.
    faults.Answer("CNorvSettingOP::setLctSyncSwitch", kStoreCode);
    faults.Answer("CNorvSettingOP::getLctSyncSwitch", kStoreCode + 1);
    faults.Answer("CNorvSettingOP::getNESynAttr", kStoreCode + 2);
    EXPECT_EQ(Task().setLCTSyncSwitch(client, 0), kStoreCode);
    EXPECT_EQ(Task().getLCTSyncSwitch(client, on), kStoreCode + 1);
    EXPECT_EQ(Task().getNESynAttr(client, attrs), kStoreCode + 2);
    EXPECT_TRUE(Audits().empty());
}

struct SwitchCase {
    const char* name;
    // The values other than 0 and 1 matter: 2 must read as off.
    int stored;
    bool unreadable;
    bool on;
};

class LctSwitchTest : public StatTest, public ::testing::WithParamInterface<SwitchCase> {};

// The answer is a plain yes or no, so a failed read has to count as off. In the FailedRead case
// the stored 1 is still written by the read, and only a check of the returned code gives the right
// answer.
TEST_P(LctSwitchTest, IsOnOnlyWhenItReadsOne) {
    const SwitchCase& c = GetParam();
    Settings().setLctSyncSwitch(c.stored);
    if (c.unreadable) faults.Answer("CNorvSettingOP::getLctSyncSwitch", kStoreCode);
    EXPECT_EQ(Task().isLCTSyncSwitchOn(), c.on);
    // Compared in both directions: the error line must appear when the read fails and must be
    // absent when it succeeds.
    EXPECT_EQ(
        Traced(TRACE_ERROR,
               "CAlmOperateTask::isLCTSyncSwitchOn: CNorvSettingOP::instance()->getLctSyncSwitch() Failed"),
        c.unreadable);
}

INSTANTIATE_TEST_SUITE_P(Cases, LctSwitchTest,
                         ::testing::Values(SwitchCase{"One", 1, false, true},
                                           SwitchCase{"Zero", 0, false, false},
                                           SwitchCase{"Two", 2, false, false},
                                           SwitchCase{"FailedRead", 1, true, false}),
                         CaseName<SwitchCase>);

// --- No exception leaves an operation ---

struct ThrowCase {
    const char* name;
    const char* fault;  // the host operation that throws
    // Returns long so that operations answering a code and the one answering a bool fit into the
    // same table.
    std::function<long(CAlmOperateTask&, const ClientOPInfo_t&)> run;
    long result;
    const char* trace;
};

class StatThrowTest : public StatTest, public ::testing::WithParamInterface<ThrowCase> {};

// The fault is planned for one host operation, and the task must turn the exception into an answer
// and an error trace that names the task's operation. An exception that got through would fail the
// test.
TEST_P(StatThrowTest, IsCaughtTracedAndAnswered) {
    const ThrowCase& c = GetParam();
    AddDevAlarm(1, "NE=1", 11);
    faults.Throw(c.fault);
    EXPECT_EQ(c.run(Task(), client), c.result);
    EXPECT_TRUE(Traced(TRACE_ERROR, c.trace)) << c.trace;
}

// The lists are dropped because the throw cases look only at the code and the trace.
long Lookup(CAlmOperateTask& task, const ClientOPInfo_t& client, const Ids& asked) {
    std::list<AlmRecord_t> found;
    Ids notFound;
    return task.GetAlmsByNefdnDevcsns(client, "NE=1", asked, found, notFound);
}

// AlarmLog asks for 31, which no current alarm has, so the look-up goes on to the log and meets
// the fault there. GetSwitch and IsSwitchOn share one fault but answer differently: the first
// returns FM_EXCEPTION, while the second has no code to give and answers 0, which means off.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatThrowTest,
    ::testing::Values(
        ThrowCase{"Visit", "CurAlmMgr::visitCurrentAlarm",
                  [](CAlmOperateTask& task, const ClientOPInfo_t& c) { return Lookup(task, c, {11}); },
                  FM_EXCEPTION, "CAlmOperateTask::GetAlmsByNefdnDevcsns, throw some exception!"},
        ThrowCase{"AlarmLog", "CAlarmLogMgr::getAlarmsByDevCsn",
                  [](CAlmOperateTask& task, const ClientOPInfo_t& c) { return Lookup(task, c, {31}); },
                  FM_EXCEPTION, "CAlmOperateTask::GetAlmsByNefdnDevcsns, throw some exception!"},
        ThrowCase{"NeRenew", "CurAlmMgr::delNEAlarms",
                  [](CAlmOperateTask& task, const ClientOPInfo_t&) { return long{task.neRenew("1001")}; },
                  FM_EXCEPTION, "CAlmOperateTask::neRenew, throw some exception!"},
        ThrowCase{"LogIds", "CurAlmMgr::getLogIDByFdn",
                  [](CAlmOperateTask& task, const ClientOPInfo_t&) {
                      Ids ids;
                      return task.getLogIDByFdn("NE=1", ids, false);
                  },
                  FM_EXCEPTION, "CAlmOperateTask::getLogIDByFdn, throw some exception!"},
        ThrowCase{
            "SynAttrsDatabase", "CNorvSettingOP::setNESynAttr",
            [](CAlmOperateTask& task, const ClientOPInfo_t& c) { return task.setNESynAttr(c, kAllThree); },
            FM_EXCEPTION, "CAlmOperateTask::setNESynAttr, throw some exception!"},
        ThrowCase{"GetSynAttrs", "CNorvSettingOP::getNESynAttr",
                  [](CAlmOperateTask& task, const ClientOPInfo_t& c) {
                      Attrs attrs;
                      return task.getNESynAttr(c, attrs);
                  },
                  FM_EXCEPTION, "CAlmOperateTask::getNESynAttr, throw some exception!"},
        ThrowCase{"SetSwitch", "CNorvSettingOP::setLctSyncSwitch",
                  [](CAlmOperateTask& task, const ClientOPInfo_t& c) { return task.setLCTSyncSwitch(c, 1); },
                  FM_EXCEPTION, "CAlmOperateTask::setLCTSyncSwitch, throw some exception!"},
        ThrowCase{"GetSwitch", "CNorvSettingOP::getLctSyncSwitch",
                  [](CAlmOperateTask& task, const ClientOPInfo_t& c) {
                      int on = 0;
                      return task.getLCTSyncSwitch(c, on);
                  },
                  FM_EXCEPTION, "CAlmOperateTask::getLCTSyncSwitch, throw some exception!"},
        ThrowCase{"IsSwitchOn", "CNorvSettingOP::getLctSyncSwitch",
                  [](CAlmOperateTask& task, const ClientOPInfo_t&) { return long{task.isLCTSyncSwitchOn()}; },
                  0, "CAlmOperateTask::isLCTSyncSwitchOn, throw some exception!"}),
    CaseName<ThrowCase>);

}  // namespace
}  // namespace test
}  // namespace Norvfm
