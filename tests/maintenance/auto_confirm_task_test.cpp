/*
 * Drives the automatic confirmation of alarms through the interface its manager uses, and through
 * a test peer where that interface hides a result. Rules, due alarms and texts are put into the
 * host's services, the task is called, and the messages, task information, audits and traces it
 * leaves are compared. Init comes first, since it reads the start time and looks up the result
 * texts that a run needs. A run then looks for a periodic rule, announces its start, acknowledges
 * the due alarms, and leaves its result under the id -1, an end message and an audit record. The
 * task is one shared object, so the fixture makes it forget its past before each test.
 */
#include "fmtask/auto_confirm_task.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common_client/norv_res_string.h"
#include "fm_auto_task_manager/auto_task_mgr.h"
#include "fm_business/auto_ack_alarm.h"
#include "fm_common/fm_audit.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

using Peer = QVFMAutoConfirmTaskImplPeer;

// The text behind this key holds the placeholder %1 for the number of confirmed alarms; the result
// text tests replace it.
const char* const kSuccessKey = "Confirm_fault_alarm_succeeded";

class AutoConfirmTaskTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        // The task keeps its first texts and its task information across calls. What an earlier
        // test left would break expectations such as the empty text before a successful Init.
        Peer::Forget();
    }
    void TearDown() override {
        // Switched off here and not in the test that switches it on, because a failed assertion
        // there leaves the test body early.
        TraceClient::SetFunctionTrace(false);
        HostTest::TearDown();
    }

    static QVFMAutoConfirmTaskImpl& Task() { return *QVFMAutoConfirmTaskImpl::instance(); }
    // The task as the manager sees it.
    static QVFMAutoTaskBase& Managed() { return *getExportObj(); }

    // For tests that need only the outcome of Init; the three records it fills are thrown away.
    static long InitTask() {
        TimerParam timer;
        TaskFlag flag;
        NorvTask::tagTaskInfo info;
        return Managed().Init(timer, flag, info);
    }
    // The id -1 stands for the scheduled run, which is accepted whatever the task flag says.
    static long StartRun() { return Managed().startTask(-1, NorvTask::tagTaskInfo()); }

    static void AddPeriodicRule() {
        // Without a periodic rule a run returns before it announces or stores anything, so tests
        // that expect a trace of a run call this first.
        AutoAckAttr_t rule;
        rule.type = AUTO_ACK_PERIODIC;
        QVFMAutoAckAlarm::instance()->AddAutoAckRule(rule);
    }
    // Current alarms that the periodic acknowledgement takes, all of them.
    static void AddDueAlarms(int count) {
        // The rule answers yes for each alarm, so the number acknowledged equals the number added.
        // With a count of 0 the store simply stays empty.
        QVFMAutoAckAlarm::instance()->SetDelayTimeRule([](const AlmRecord_t&) { return true; });
        for (int32_t id = 1; id <= count; ++id) {
            AlmPtr alarm(new AlmRecord_t);
            alarm->logId = id;
            alarm->csn = id;
            // Goes to the store installed at this moment, so a test with a store of its own
            // installs it before adding alarms.
            CurAlmMgr::instance()->AddAlarm(alarm);
        }
    }
    // Gives the kinds in the order of sending, which lets a test tell two runs in sequence from
    // two that overlap.
    static std::vector<int> MessageKinds() {
        std::vector<int> kinds;
        for (const CFMMessageSendTool::OtherNotify& sent :
             CFMMessageSendTool::instance()->OtherNotifies().Recent())
            kinds.push_back(sent.kind);
        return kinds;
    }
    static ProductTaskInfo Info(long taskId) {
        ProductTaskInfo info;
        // The call gives FM_OK also for an id without stored information and then fills in
        // defaults, among them status 1. A status of 1 therefore means that no run has stored its
        // result yet.
        EXPECT_EQ(Managed().getTaskInfo(taskId, info), FM_OK);
        return info;
    }
    static std::string ErrorText(long code) {
        // Starts with a text that no code has, so a lookup that leaves its output alone is not
        // mistaken for an empty answer.
        std::string text = "stale";
        Managed().getErrorInfo(code, text);
        return text;
    }
};

TEST_F(AutoConfirmTaskTest, TheExportedEntryPointGivesTheTask) {
    // The level 2 trace expected below is written only while function tracing is on.
    TraceClient::SetFunctionTrace(true);
    QVFMAutoTaskBase* exported = getExportObj();
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported, static_cast<QVFMAutoTaskBase*>(QVFMAutoConfirmTaskImpl::instance()));
    EXPECT_EQ(getExportObj(), exported);
    EXPECT_TRUE(Traced(2, "getExportObj* getExportObj"));
    EXPECT_EQ(exported->getTaskStatus(), static_cast<unsigned>(FM_OK));
    // From here on the exported pointer dangles, so the rest of the test asks only the peer.
    QVFMAutoConfirmTaskImpl::destroy();
    EXPECT_FALSE(Peer::Alive());
    QVFMAutoConfirmTaskImpl::destroy();  // nothing left to delete
}

// --- startTask by the task flag and the id ---

struct StartCase {
    const char* name;
    bool flagSet;
    long taskId;
    long result;
    bool runs;
};

class StartTaskTest : public AutoConfirmTaskTest, public ::testing::WithParamInterface<StartCase> {};

// The id and the flag decide together. The id -1 runs with either flag. Another id is refused with
// FM_FAIL when the flag is clear; when it is set the call gives FM_OK, but no run follows, so
// there are no messages and no audit and the status stays 1.
TEST_P(StartTaskTest, RunsOnlyTheScheduledRunOrAFlaggedTask) {
    const StartCase& c = GetParam();
    ASSERT_EQ(InitTask(), FM_OK);
    AddPeriodicRule();
    AddDueAlarms(2);
    // Has to follow Init, which clears the flag.
    Peer::SetTaskFlag(Task(), c.flagSet);

    EXPECT_EQ(Managed().startTask(c.taskId, NorvTask::tagTaskInfo()), c.result);
    EXPECT_TRUE(Traced(3, "QVFMAutoConfirmTaskImpl::startTask..........."));
    // Compares two booleans, so the test fails both when a refusal is not traced and when an
    // accepted call is.
    EXPECT_EQ(Traced(5, "QVFMAutoConfirmTaskImpl::startTask: this task is not an ogv task"),
              c.result == FM_FAIL);
    EXPECT_EQ(MessageKinds(), c.runs ? std::vector<int>({13, 14}) : std::vector<int>());
    EXPECT_EQ(CFMAudit::Instance()->Records().size(), c.runs ? 1u : 0u);
    EXPECT_EQ(Info(-1).status, c.runs ? 4 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartTaskTest,
                         ::testing::Values(StartCase{"ClearFlagOtherId", false, 5, FM_FAIL, false},
                                           StartCase{"ClearFlagScheduledRun", false, -1, FM_OK, true},
                                           StartCase{"SetFlagOtherId", true, 5, FM_OK, false},
                                           StartCase{"SetFlagScheduledRun", true, -1, FM_OK, true}),
                         CaseName<StartCase>);

// --- One run ---

struct RunCase {
    const char* name;
    bool periodicRule;
    int dueAlarms;
    int result;
    std::vector<int> messages;
    int32_t status;  // of the task information of -1 afterwards
    int32_t progress;
    std::string resultText;
    bool audited;  // with the result and the number of alarms acknowledged
};

class RunTest : public AutoConfirmTaskTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunTest, AnnouncesStoresAndAuditsWhatItAcknowledged) {
    const RunCase& c = GetParam();
    ASSERT_EQ(InitTask(), FM_OK);
    if (c.periodicRule) AddPeriodicRule();
    AddDueAlarms(c.dueAlarms);

    // Calls the run directly, because startTask answers FM_OK also when nothing was confirmed and
    // would hide FM_AUTO_CONFIRM_NONE.
    EXPECT_EQ(Peer::Run(Task(), -1), c.result);

    EXPECT_EQ(MessageKinds(), c.messages);
    const auto sent = CFMMessageSendTool::instance()->OtherNotifies().Recent();
    // The row without a periodic rule sends nothing, and indexing its empty list would be
    // undefined. A wrong number of messages has already failed the comparison above.
    if (sent.size() == 2) {
        EXPECT_EQ(sent[0].code, -1);
        EXPECT_EQ(sent[1].code, FM_OK) << "the end is announced with FM_OK whatever the run gave";
        for (const auto& message : sent) {
            EXPECT_EQ(message.session, -1);
            EXPECT_EQ(message.text, "");
        }
    }
    const ProductTaskInfo info = Info(-1);
    EXPECT_EQ(info.status, c.status);
    EXPECT_EQ(info.progress, c.progress);
    EXPECT_EQ(info.resultText, c.resultText);
    const std::vector<AuditRecord> audits = CFMAudit::Instance()->Records();
    // Stops the test on a wrong number, as the first audit is read next.
    ASSERT_EQ(audits.size(), c.audited ? 1u : 0u);
    if (c.audited) {
        EXPECT_EQ(audits[0].form, "system");
        // Unlike the end message, the audit carries the run's own result, so a run that confirmed
        // nothing can be recognised there.
        EXPECT_EQ(audits[0].result, c.result);
        EXPECT_EQ(audits[0].itemCount, static_cast<uint32_t>(c.dueAlarms));
        EXPECT_EQ(audits[0].failedCount, 0u);
        EXPECT_EQ(audits[0].sysKey, 20002);
        EXPECT_EQ(audits[0].sysLast, 0);
    }
    EXPECT_EQ(Traced(5, "QVFMAutoConfirmTaskImpl::AutoConfirmByTime: no periodical ack rule, return FM_OK."),
              !c.periodicRule);
}

// The second row shows that a run with nothing to confirm is still announced, stored and audited.
// The third has seven due alarms but no rule: they stay untouched and the information of -1 keeps
// its defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunTest,
    ::testing::Values(
        RunCase{"SevenAcknowledged", true, 7, FM_OK, {13, 14}, 4, 100, "7 fault alarms confirmed", true},
        RunCase{"NoneAcknowledged",
                true,
                0,
                FM_AUTO_CONFIRM_NONE,
                {13, 14},
                4,
                100,
                "0 fault alarms confirmed",
                true},
        RunCase{"NoPeriodicRule", false, 7, FM_OK, {}, 1, 0, "", false}),
    CaseName<RunCase>);

TEST_F(AutoConfirmTaskTest, TheScheduledRunGivesOkAlsoWhenItConfirmedNothing) {
    ASSERT_EQ(InitTask(), FM_OK);
    AddPeriodicRule();
    EXPECT_EQ(StartRun(), FM_OK);
    const std::vector<AuditRecord> audits = CFMAudit::Instance()->Records();
    ASSERT_EQ(audits.size(), 1u);
    // The manager was told FM_OK; only the audit still says that no alarm was confirmed.
    EXPECT_EQ(audits[0].result, FM_AUTO_CONFIRM_NONE);
}

// A run that throws ends the call with FM_FAIL and leaves the run mutex free for the next run.
class ThrowingNotify : public CFMMessageSendTool {
  public:
    // Fails on the message that opens a run, so the exception arises while the run mutex is held
    // and before an alarm is acknowledged.
    int32_t sendOtherNotifyMessage(int, int32_t, int32_t, const std::string&) override {
        throw std::runtime_error("message service down");
    }
};

TEST_F(AutoConfirmTaskTest, AThrowingRunReleasesTheRunMutex) {
    ASSERT_EQ(InitTask(), FM_OK);
    AddPeriodicRule();
    CFMMessageSendTool::Install(std::make_unique<ThrowingNotify>());
    EXPECT_EQ(StartRun(), FM_FAIL);
    EXPECT_TRUE(Traced(5, "QVFMAutoConfirmTaskImpl::startTask, throw some exception!"));

    CFMMessageSendTool::Install(nullptr);  // the default service again
    long second = 0;
    // Runs on another thread because a mutex left locked would block this one for good. The
    // bounded wait turns that into a failure.
    AsyncCall run([&second] { second = StartRun(); });
    ASSERT_TRUE(run.Wait()) << "the run mutex was left locked";
    EXPECT_EQ(second, FM_OK);
    // Only the second run is seen here: the first one threw in place of sending.
    EXPECT_EQ(MessageKinds(), std::vector<int>({13, 14}));
}

// --- Two runs at once ---

// Holds the first periodic acknowledgement until the test releases it.
class HoldingStore : public CurAlmMgr {
  public:
    explicit HoldingStore(HeldCall& held) : m_held(held) {}
    int32_t autoAckAlarm(AlarmFilter& filter, long& count) override {
        // exchange gives the old value, so exactly one caller sees false and holds, even with two
        // runs at once. The hold comes before the base call, so no alarm is acknowledged
        // meanwhile.
        if (!m_first.exchange(true)) m_held.Hold();
        return CurAlmMgr::autoAckAlarm(filter, count);
    }

  private:
    HeldCall& m_held;
    std::atomic<bool> m_first{false};
};

TEST_F(AutoConfirmTaskTest, TwoScheduledRunsRunOneAfterTheOther) {
    ASSERT_EQ(InitTask(), FM_OK);
    AddPeriodicRule();
    HeldCall held;
    // Installed before the alarms are added, since they go to whatever store is current.
    CurAlmMgr::Install(std::make_unique<HoldingStore>(held));
    AddDueAlarms(4);

    long firstResult = 0;
    long secondResult = 0;
    AsyncCall first([&firstResult] { firstResult = StartRun(); });
    // The first run is now inside the store: past its opening message, not yet past its
    // acknowledgement.
    ASSERT_TRUE(held.entered.Wait());
    AsyncCall second([&secondResult] { secondResult = StartRun(); });
    // The start trace is written before the wait for the other run. Two of them show that the
    // second call is under way, so the single message seen below is due to its waiting and not to
    // a late thread.
    ASSERT_TRUE(
        Eventually([] { return TraceCount(3, "QVFMAutoConfirmTaskImpl::startTask...........") == 2; }));

    // The second run waits for the first; the task information is read meanwhile.
    EXPECT_EQ(MessageKinds(), std::vector<int>({13}));
    // Reading the information must not need the run mutex, which the first run holds here, or this
    // line would hang. Status 1 says that the result is not stored yet.
    EXPECT_EQ(Info(-1).status, 1);
    held.release.CountDown();
    ASSERT_TRUE(first.Wait());
    ASSERT_TRUE(second.Wait());

    EXPECT_EQ(firstResult, FM_OK);
    EXPECT_EQ(secondResult, FM_OK);
    // Runs that overlapped would have given 13, 13 before the first 14.
    EXPECT_EQ(MessageKinds(), std::vector<int>({13, 14, 13, 14}));
    const std::vector<AuditRecord> audits = CFMAudit::Instance()->Records();
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_EQ(audits[0].itemCount, 4u);
    EXPECT_EQ(audits[1].result, FM_AUTO_CONFIRM_NONE) << "the first run acknowledged them all";
    // Both runs store under -1, so the later one replaces the text about the four alarms.
    EXPECT_EQ(Info(-1).resultText, "0 fault alarms confirmed");
}

// --- The result text ---

struct ResultTextCase {
    const char* name;
    std::string format;  // the resource text of the success
    std::string expected;
};

// Repeats bytes, not characters: 1000 times a two-byte character is 2000 bytes.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

class ResultTextTest : public AutoConfirmTaskTest, public ::testing::WithParamInterface<ResultTextCase> {};

// The count goes in first and the cut comes after, at the last whole character within 255 bytes.
// Two-byte characters stop at 127, or 254 bytes, as one more would make 256. After "7 " there is
// room for 84 three-byte characters, 2 + 252 = 254 bytes.
TEST_P(ResultTextTest, IsTheTextWithTheCountInAtMost255BytesOfWholeCharacters) {
    const ResultTextCase& c = GetParam();
    // Must come before Init, which looks the texts up once and keeps them.
    host::CResourceTexts::instance()->SetText(kSuccessKey, c.format);
    ASSERT_EQ(InitTask(), FM_OK);
    AddPeriodicRule();
    AddDueAlarms(7);
    ASSERT_EQ(StartRun(), FM_OK);
    const std::string text = Info(-1).resultText;
    EXPECT_LE(text.size(), 255u);
    EXPECT_EQ(text, c.expected);
}

// The printf rows show that %1 alone is replaced. Other conversions, even the doubled percent
// sign, come out as they went in, so the resource text is not used as a printf format.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultTextTest,
    ::testing::Values(
        ResultTextCase{"Ordinary", "Confirmed: %1 alarms", "Confirmed: 7 alarms"},
        ResultTextCase{"PrintfConversionsStayText", "%s%n%s", "%s%n%s"},
        ResultTextCase{"PrintfConversionsBesideTheCount", "%d%1%n%%", "%d7%n%%"},
        ResultTextCase{"LongAscii", Repeat("a", 1000), Repeat("a", 255)},
        ResultTextCase{"LongTwoByteCharacters", Repeat("\xC3\xA9", 1000), Repeat("\xC3\xA9", 127)},
        ResultTextCase{"LongThreeByteCharactersAfterTheCount", "%1 " + Repeat("\xE4\xB8\xAD", 1000),
                       "7 " + Repeat("\xE4\xB8\xAD", 84)}),
    CaseName<ResultTextCase>);

// --- Init ---

TEST_F(AutoConfirmTaskTest, InitFillsTheManagersRecordsForADailyRun) {
    QVFMAutoAckAlarm::instance()->SetAutoAckStartTime("02:30");
    // Set beforehand so that the refused start at the end of the test can only come from Init
    // clearing the flag.
    Peer::SetTaskFlag(Task(), true);
    TimerParam timer;
    TaskFlag flag;
    NorvTask::tagTaskInfo info;
    // The records start with values that Init has to overwrite; with zeros and empty strings an
    // Init that skipped a field would go unnoticed.
    info.manualStart = 1;
    info.suspended = 1;
    // A CORBA string member takes over the char pointer assigned to it and frees it on the next
    // assignment, so it needs a copy from string_dup and not a literal.
    info.taskName = CORBA::string_dup("old name");
    info.startTime = CORBA::string_dup("00:00");

    EXPECT_EQ(Managed().Init(timer, flag, info), FM_OK);
    EXPECT_EQ(timer.name, "AutoConfirmTask");
    EXPECT_EQ(timer.hour, 2);
    EXPECT_EQ(timer.minute, 30);
    EXPECT_EQ(timer.cycleDays, 1);
    EXPECT_EQ(timer.enabled, 1);
    EXPECT_EQ(flag.productTask, 1);
    EXPECT_EQ(info.manualStart, 0);
    EXPECT_EQ(info.suspended, 0);
    EXPECT_STREQ(info.taskName, "AutoConfirmTask");
    EXPECT_STREQ(info.startTime, "02:30");
    // One day in seconds, 24 * 3600, in line with the cycle of one day in the timer.
    EXPECT_EQ(info.period, 86400);
    EXPECT_TRUE(Traced(3, "QVFMAutoConfirmTaskImpl::Init, strAutoAckStartTime:02:30"));
    // A second Init replaces the CORBA strings it wrote (the sanitizer build sees a leak).
    EXPECT_EQ(Managed().Init(timer, flag, info), FM_OK);
    EXPECT_STREQ(info.taskName, "AutoConfirmTask");
    EXPECT_EQ(Managed().startTask(5, info), FM_FAIL) << "Init clears the task flag";
}

TEST_F(AutoConfirmTaskTest, InitLooksUpTheResultTexts) {
    // Taken out before Init, whose lookup then answers with the key itself; that is the text
    // expected for code 1 below.
    host::CResourceTexts::instance()->RemoveText("Fault_alarm");
    ASSERT_EQ(InitTask(), FM_OK);
    EXPECT_EQ(ErrorText(FM_AUTOTASK_PARA_INVALID), "Invalid parameters");
    // The stored text still has its placeholder; the count is filled in only for the result text
    // of a run.
    EXPECT_EQ(ErrorText(FM_OK), "%1 fault alarms confirmed");
    EXPECT_EQ(ErrorText(FM_HOK), "Fault alarms partly confirmed");
    EXPECT_EQ(ErrorText(FM_FAIL), "Confirmation failed");
    EXPECT_EQ(ErrorText(FM_AUTOTASK_DB_FAIL), "Database operation failed");
    EXPECT_EQ(ErrorText(FM_AUTOTASK_UNKNOWN_REASON), "Unknown reason");
    EXPECT_EQ(ErrorText(1), "Fault_alarm") << "a missing text is what the lookup gives for it";
    // Codes without a text of their own give an empty string and so overwrite the "stale" that
    // ErrorText starts with.
    EXPECT_EQ(ErrorText(42), "");
    EXPECT_EQ(ErrorText(FM_AUTO_CONFIRM_NONE), "");
}

TEST_F(AutoConfirmTaskTest, ALaterInitKeepsTheFirstTexts) {
    ASSERT_EQ(InitTask(), FM_OK);
    // Changed between the two calls, so the old text afterwards proves that the second Init kept
    // what the first had looked up.
    host::CResourceTexts::instance()->SetText("Parameters_invalid", "changed");
    EXPECT_EQ(InitTask(), FM_OK);
    EXPECT_EQ(ErrorText(FM_AUTOTASK_PARA_INVALID), "Invalid parameters");
}

struct FailedInitCase {
    const char* name;
    std::string startTime;
};

class FailedInitTest : public AutoConfirmTaskTest, public ::testing::WithParamInterface<FailedInitCase> {};

// Fails Init twice with the same start time: once on a fresh task, which must stay without texts,
// and once after a success, whose texts must survive.
TEST_P(FailedInitTest, AStartTimeWithoutTimerParametersFailsAndKeepsTheTexts) {
    QVFMAutoAckAlarm::instance()->SetAutoAckStartTime(GetParam().startTime);
    EXPECT_EQ(InitTask(), FM_FAIL);
    EXPECT_TRUE(Traced(5, "QVFMAutoConfirmTaskImpl::init, GetTimeParam fail."));
    EXPECT_EQ(ErrorText(FM_AUTOTASK_PARA_INVALID), "") << "no text before a successful Init";

    QVFMAutoAckAlarm::instance()->SetAutoAckStartTime("01:00");
    ASSERT_EQ(InitTask(), FM_OK);
    // Makes a reload visible: if the failing Init looked the texts up again, the last line would
    // read "changed".
    host::CResourceTexts::instance()->SetText("Parameters_invalid", "changed");
    QVFMAutoAckAlarm::instance()->SetAutoAckStartTime(GetParam().startTime);
    EXPECT_EQ(InitTask(), FM_FAIL);
    EXPECT_EQ(ErrorText(FM_AUTOTASK_PARA_INVALID), "Invalid parameters");
}

// Each row breaks the hh:mm form in another way: nothing at all, the right digits without a colon,
// an hour above 23, and no digits.
INSTANTIATE_TEST_SUITE_P(Cases, FailedInitTest,
                         ::testing::Values(FailedInitCase{"Empty", ""}, FailedInitCase{"NoColon", "0100"},
                                           FailedInitCase{"HourOutOfRange", "24:00"},
                                           FailedInitCase{"Words", "one o'clock"}),
                         CaseName<FailedInitCase>);

class ThrowingAutoAck : public QVFMAutoAckAlarm {
  public:
    void getAutoAckStartTime(std::string&) override { throw std::runtime_error("rules unavailable"); }
};

TEST_F(AutoConfirmTaskTest, AnExceptionInInitIsItsFailure) {
    // The exception must not reach the manager, which knows only the return code, so Init answers
    // FM_FAIL.
    QVFMAutoAckAlarm::Install(std::make_unique<ThrowingAutoAck>());
    EXPECT_EQ(InitTask(), FM_FAIL);
    EXPECT_TRUE(Traced(5, "QVFMAutoConfirmTaskImpl::init,caught unknown exception"));
}

// --- Task information ---

ProductTaskInfo Record(uint32_t number, int32_t progress, int32_t status, const std::string& text,
                       const std::string& resultText, const std::string& operatorName) {
    ProductTaskInfo info;
    info.number = number;
    info.progress = progress;
    info.status = status;
    info.text = text;
    info.resultText = resultText;
    info.operatorName = operatorName;
    return info;
}

TEST_F(AutoConfirmTaskTest, TaskInformationByIdTouchesOnlyItsFiveFields) {
    // Each field starts with a value other than its default, so one that the call resets can be
    // told from one that it leaves alone. Nothing is stored for 77 at this point.
    ProductTaskInfo read = Record(3, 50, 2, "x", "y", "kept");
    EXPECT_EQ(Managed().getTaskInfo(77, read), FM_OK);
    EXPECT_EQ(read.number, 0u);
    EXPECT_EQ(read.progress, 0);
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.text, "");
    EXPECT_EQ(read.resultText, "");
    EXPECT_EQ(read.operatorName, "kept");

    // The first call creates the record and takes the operator name too; the second updates five
    // fields and leaves that name as it was.
    EXPECT_EQ(Managed().setTaskInfo(77, Record(1, 0, 0, "", "", "first")), FM_OK);
    EXPECT_EQ(Managed().setTaskInfo(77, Record(2, 60, 3, "text", "result", "second")), FM_OK);

    ProductTaskInfo stored;
    ASSERT_TRUE(Peer::Stored(77, stored));
    EXPECT_EQ(stored.number, 2u);
    EXPECT_EQ(stored.progress, 60);
    EXPECT_EQ(stored.status, 3);
    EXPECT_EQ(stored.text, "text");
    EXPECT_EQ(stored.resultText, "result");
    EXPECT_EQ(stored.operatorName, "first") << "a stored record keeps its other fields";
    read = ProductTaskInfo();
    EXPECT_EQ(Managed().getTaskInfo(77, read), FM_OK);
    EXPECT_EQ(read.status, 3);
    EXPECT_EQ(read.resultText, "result");
    // The stored name is "first", but getTaskInfo does not hand it out, so the caller's own empty
    // value stays.
    EXPECT_EQ(read.operatorName, "");

    // Drops the stored record, after which 77 answers with the defaults again.
    Task().cleanup();
    EXPECT_FALSE(Peer::Stored(77, stored));
    EXPECT_EQ(Info(77).status, 1);
}

// --- The task parameter as an auto-acknowledge rule ---

struct Condition {
    // Expected both as the field name and as the display name of the condition.
    std::string name;
    std::list<std::string> values;
};

struct TransformCase {
    const char* name;
    std::string param;
    long result;
    std::vector<Condition> conditions;  // of the rule appended; none appended when result is not FM_OK
    const char* trace;                  // level 5, or null
};

// Names(3) gives "ALARMCATEGORY=1;ALARMNAME=1,2,3"; the comma is put before each name but the
// first.
std::string Names(int count) {
    std::string names = "ALARMCATEGORY=1;ALARMNAME=";
    for (int i = 1; i <= count; ++i) names += (i > 1 ? "," : "") + std::to_string(i);
    return names;
}

// Each alarm name becomes an INFO condition of its own, so 250 names and the category make 251
// conditions.
std::vector<Condition> CategoryAndNames(int count) {
    std::vector<Condition> conditions{{"CATEGORY", {"1"}}};
    for (int i = 1; i <= count; ++i) conditions.push_back({"INFO", {std::to_string(i)}});
    return conditions;
}

class TransformInfoTest : public AutoConfirmTaskTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformInfoTest, TurnsTheParameterIntoOnePeriodicRule) {
    const TransformCase& c = GetParam();
    // The list is not empty at the start, so that appending can be told from replacing, and a
    // failure must leave just this one rule.
    std::list<AutoAckAttr_t> rules(1);  // a rule already in the list stays first
    EXPECT_EQ(Peer::TransformInfo(Task(), c.param, rules), c.result);
    // Checked for failed parameters too: conditions parsed before an error was found have to be
    // freed as well.
    EXPECT_EQ(QVFMAutoTaskMgr::Instance()->LiveConditions(), 0) << "every parsed condition freed";
    if (c.trace) {
        EXPECT_TRUE(Traced(5, c.trace));
    } else {
        EXPECT_EQ(TraceCount(5, "QVFMAutoConfirmTaskImpl::transformInfo"), 0u);
    }
    ASSERT_EQ(rules.size(), c.result == FM_OK ? 2u : 1u);
    EXPECT_TRUE(rules.front().conditions.empty());
    if (c.result != FM_OK) return;
    const AutoAckAttr_t& rule = rules.back();
    // Must hold before the loop, which moves the iterator along with the expected list and would
    // otherwise run past the end.
    ASSERT_EQ(rule.conditions.size(), c.conditions.size());
    auto condition = rule.conditions.begin();
    for (const Condition& expected : c.conditions) {
        EXPECT_EQ(condition->fieldName, expected.name);
        EXPECT_EQ(condition->displayName, expected.name);
        EXPECT_EQ(condition->mode, 1);
        EXPECT_EQ(condition->valueList, expected.values);
        ++condition;
    }
}

// A comma separates the values of one condition, but for ALARMNAME it starts a new INFO condition,
// with the colon between its values: "Power:Board,Fan" gives {Power, Board} and {Fan}. The order
// of the result is fixed, with CATEGORY first, whatever the order in the parameter. Unknown keys
// such as OTHER are dropped, and "NEFDN=NE=1" keeps "NE=1" as its value. The limit of 250 names is
// inclusive.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformInfoTest,
    ::testing::Values(
        TransformCase{"NoCategory",
                      "FAULTALARMLEVEL=1,2;ALARMNAME=Power:Board",
                      FM_FAIL,
                      {},
                      "QVFMAutoConfirmTaskImpl::transformInfo ALARMCATEGORY not found!"},
        TransformCase{"Malformed",
                      "ALARMCATEGORY=1;broken",
                      FM_FAIL,
                      {},
                      "QVFMAutoConfirmTaskImpl::transformInfo parseTaskParam FL!"},
        TransformCase{"CategoryAndTwoNames",
                      "ALARMCATEGORY=1,2;ALARMNAME=Power:Board,Fan",
                      FM_OK,
                      {{"CATEGORY", {"1", "2"}}, {"INFO", {"Power", "Board"}}, {"INFO", {"Fan"}}},
                      nullptr},
        TransformCase{
            "EveryConditionInItsOrder",
            "ALARMTYPE=t;NEFDN=NE=1;FAULTALARMSTATUS=s1,s2;FAULTALARMLEVEL=l;ALARMCATEGORY=c;OTHER=o",
            FM_OK,
            {{"CATEGORY", {"c"}},
             {"LEVEL", {"l"}},
             {"STATUS", {"s1", "s2"}},
             {"NE", {"NE=1"}},
             {"TYPE", {"t"}}},
            nullptr},
        TransformCase{"TwoHundredFiftyNames", Names(250), FM_OK, CategoryAndNames(250), nullptr},
        TransformCase{"TwoHundredFiftyOneNames",
                      Names(251),
                      FM_FAIL,
                      {},
                      "QVFMAutoConfirmTaskImpl::transformInfo alarmname is more than 250!"}),
    CaseName<TransformCase>);

TEST_F(AutoConfirmTaskTest, TheRuleIsPeriodicWithANewIdAtTheStartTime) {
    // The rule holds the start time as seconds since midnight, so "02:30" becomes 7200 + 1800 =
    // 9000.
    QVFMAutoAckAlarm::instance()->SetAutoAckStartTime("02:30");
    std::list<AutoAckAttr_t> rules;
    ASSERT_EQ(Peer::TransformInfo(Task(), "ALARMCATEGORY=1", rules), FM_OK);
    ASSERT_EQ(Peer::TransformInfo(Task(), "ALARMCATEGORY=2", rules), FM_OK);
    ASSERT_EQ(rules.size(), 2u);
    int32_t expectedId = 1;
    for (const AutoAckAttr_t& rule : rules) {
        EXPECT_EQ(rule.type, AUTO_ACK_PERIODIC);
        // The ids go on from call to call, 1 and then 2, so rules made from separate parameters
        // can be told apart.
        EXPECT_EQ(rule.ruleId, expectedId++);
        EXPECT_EQ(rule.delayTime, 0);
        EXPECT_EQ(rule.enabled, 1);
        EXPECT_EQ(rule.startTime, 2 * 3600 + 30 * 60);
        EXPECT_EQ(rule.remark, "");
    }
    // The second parameter's rule is at the back, so each call appends and the list keeps the
    // order of the calls.
    EXPECT_EQ(rules.back().conditions.front().valueList, std::list<std::string>({"2"}));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
