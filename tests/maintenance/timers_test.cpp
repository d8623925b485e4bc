/*
 * Drives the periodic timers against a test host and checks what they register, what a pass does,
 * and how passes cope with overlap, failure, settings and shutdown. A table describes eleven
 * timers through type-free operations, so one parameterised suite can take each through the same
 * cycle of applying settings, registering, firing by id and unregistering. Results are read from
 * the call journal for host calls, from the trace for library operations, and from the task
 * manager for the tasks it holds. Settings and replaced host services have to be in place before
 * the timer that depends on them is created or registered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fm_business/alarm_shield_manager.h"
#include "fm_common/central_cfg.h"
#include "fm_common/fm_counter.h"
#include "fm_common/fm_task_mgr.h"
#include "fm_common/norv_setting_op.h"
#include "fm_common/param_flag.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/deleted_mo_buffer.h"
#include "fmtask/fm_info_timer.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/mo_delete_timer.h"
#include "fmtask/result_codes.h"
#include "fmtask/timer_alarm_list_delete.h"
#include "fmtask/timer_alm_duration.h"
#include "fmtask/timer_alm_gid_ino_db.h"
#include "fmtask/timer_correlate.h"
#include "fmtask/timer_correlate_fresh_buff.h"
#include "fmtask/timer_cur_alm_dump.h"
#include "fmtask/timer_raise_cor_alarm.h"
#include "fmtask/timer_refresh_all_ne_filt_data.h"
#include "fmtask/timer_refresh_deleted_mos.h"
#include "fmtask/timer_refresh_ne_stat_data.h"
#include "maintenance/timer_pass.h"
#include "support/cases.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

// The host calls a timer pass may make; the journal lines of other services are left out.
const char* const kPassCalls[] = {"CurAlmMgr::storeIntoDB",
                                  "CCorrelateBuff::FreshBufferSize",
                                  "CurAlmMgr::autoDelAlmListByTime",
                                  "CurAlmMgr::autoVerifyCurAlmTableByMem",
                                  "CProcessAlmCorrId::",
                                  "RealStatProcess::",
                                  "QVFMAlarmShieldManager::isExistAllNeFilterCond",
                                  "CAlarmLogMgr::getAllAlarmLogTableInfos",
                                  "CEventLogMgr::getAllEventLogTableInfos"};

std::vector<std::string> PassCalls() {
    std::vector<std::string> calls;
    // Keeps the journal's order, which the tests compare. Matching is by prefix because an entry
    // may carry arguments, as in "CurAlmMgr::storeIntoDB 0", and because two of the prefixes admit
    // a whole class. No prefix in the list begins another, so a call is added once at most.
    for (const std::string& call : host::CallJournal::instance()->Calls())
        for (const char* prefix : kPassCalls)
            if (call.rfind(prefix, 0) == 0) calls.push_back(call);
    return calls;
}

CFMTaskMgr& Manager() {
    return *CFMTaskMgr::Instance();
}

// One timer class, reached without naming it.
struct TimerOps {
    std::function<int()> registerTask;
    std::function<int()> unregisterTask;
    std::function<int32_t()> timerId;
};

template <class Timer>
TimerOps Ops() {
    // Each function fetches the instance only when it is called, so building the static table
    // creates no timer. That matters for a timer that reads its settings in its creation.
    return TimerOps{[] { return Timer::instance()->RegisterTimerTask(); },
                    [] { return Timer::instance()->UnRegisterTimerTask(); },
                    [] { return TimerPeer::TimerId(*Timer::instance()); }};
}

// The eleven timers with the repeat rule: what makes each register, its interval, the trace of
// its registration, the host calls of one pass in order, and the library operation the pass runs
// (a trace of it, with function traces on).
struct GuardedCase {
    const char* name;
    const char* task;
    TimerOps ops;
    std::function<void()> settings;
    int32_t interval;
    const char* registered;
    // Each row gives either host calls here or a library operation below, so a pass that does
    // nothing cannot satisfy its case.
    std::vector<std::string> calls;
    // Null when the work of the pass already shows in the journal.
    const char* libraryCall;
};

// Rows without settings need a callable all the same, because invoking an empty std::function
// throws.
void NoSettings() {}

// The registration texts with "timerid:1" hold because the first task registered in a test gets id
// 1.
const GuardedCase kGuarded[] = {
    {"CurAlmDump",
     "CTimerCurAlmDump::TimeOut",
     Ops<CTimerCurAlmDump>(),
     NoSettings,
     3,
     "CTimerCurAlmDump::RegisterTimerTask: timerid:1",
     {"CurAlmMgr::storeIntoDB 0"},
     nullptr},
    {"AlmDuration",
     "CTimerAlmDuration::TimeOut",
     Ops<CTimerAlmDuration>(),
     [] { CNorvSettingOP::instance()->setSupportDynamicDuration(true); },
     60,
     "CTimerAlmDuration::RegisterTimerTask interval:60,timerid:1",
     {},
     "CAlmOperateTask::checkDurationAlm, handled"},
    {"AlmGIdInoDB",
     "CTimerAlmGIdInoDB::TimeOut",
     Ops<CTimerAlmGIdInoDB>(),
     NoSettings,
     3,
     "CTimerAlmGIdInoDB::RegisterTimerTask: timerid:1",
     {"CProcessAlmCorrId::storeIntoDBAlmGId"},
     nullptr},
    {"CorrelateFreshBuff",
     "CTimerCorrelateFreshBuff::TimeOut",
     Ops<CTimerCorrelateFreshBuff>(),
     NoSettings,
     5,
     "CTimerCorrelateFreshBuff::RegisterTimerTask: timerid:1",
     {"CCorrelateBuff::FreshBufferSize"},
     nullptr},
    {"AlarmListDelete",
     "CTimerAlarmListDelete::TimeOut",
     Ops<CTimerAlarmListDelete>(),
     NoSettings,
     3600,
     "task_init: timer_task CTimerAlarmListDelete is: 3600",
     {"CurAlmMgr::autoDelAlmListByTime", "CurAlmMgr::autoVerifyCurAlmTableByMem",
      "CProcessAlmCorrId::refreshAlmGIdByTime", "CProcessAlmCorrId::verifyAlmGIdByMem"},
     nullptr},
    {"RefreshDeletedMOs",
     "CTimerRefreshDeletedMOs::TimeOut",
     Ops<CTimerRefreshDeletedMOs>(),
     NoSettings,
     60,
     "RegisterTimerTask: timer_task refreshDeletedMOs is: 60",
     {},
     "CMODeleteProcess::refreshDeletedMOs enter"},
    {"RefreshNEStatData",
     "CTimerRefreshNEStatData::TimeOut",
     Ops<CTimerRefreshNEStatData>(),
     NoSettings,
     3600,
     "RegisterTimerTask: timer_task CTimerRefreshNEStatData is: 3600",
     {"RealStatProcess::refreshRTStatDataTime"},
     nullptr},
    {"RefreshAllNeFiltData",
     "CTimerRefreshAllNeFiltData::TimeOut",
     Ops<CTimerRefreshAllNeFiltData>(),
     NoSettings,
     600,
     "RegisterTimerTask: timer_task CTimerRefreshAllNeFiltData is: 600",
     {"QVFMAlarmShieldManager::isExistAllNeFilterCond"},
     nullptr},
    {"RaiseCorAlarm",
     "CTimerRaiseCorAlarm::TimeOut",
     Ops<CTimerRaiseCorAlarm>(),
     [] {
         // Without the flag the registration succeeds but creates no task. The interval of 45
         // differs from the 60 a new object starts with, so finding it shows that the setting was
         // read.
         CNorvSettingOP::instance()->setRaiseCorAlmFlag(true);
         CNorvSettingOP::instance()->setRaiseCorAlmChkInterval(45);
     },
     45,
     "RegisterTimerTask: timer_task CTimerRaiseCorAlarm is: 45",
     {},
     "CAlmOperateTask::RaiseCorAlarm enter"},
    {"MoDeleteTimer",
     "CMoDeleteTimer::TimeOut",
     Ops<CMoDeleteTimer>(),
     [] {
         // Both values have to be set before the first call to instance(), since this timer takes
         // them over when it is made.
         CNorvSettingOP::instance()->setNeedFilterByNE(true);
         CNorvSettingOP::instance()->setFilterNECycle(120);
     },
     120,
     "task_init: timer_task CMoDeleteTimer is: 120",
     {},
     "CDeletedMoConcreteBuffer::FlushDeletedModInfo enter"},
    {"FMInfoTimer",
     "CFMInfoTimer::TimeOut",
     Ops<CFMInfoTimer>(),
     [] {
         // Whatever the settings hold, the information timer runs hourly.
         CNorvSettingOP::instance()->setFilterNECycle(7);
         // Were either of these settings used for the interval, the case would see 7 or 9 instead
         // of 3600.
         CNorvSettingOP::instance()->setRaiseCorAlmChkInterval(9);
     },
     3600,
     "CFMInfoTimer::RegisterTimerTask: timerid:1 ",
     {"CAlarmLogMgr::getAllAlarmLogTableInfos", "CEventLogMgr::getAllEventLogTableInfos"},
     nullptr},
};

class TimersTest : public HostTest {
  protected:
    void TearDown() override {
        // The switch is set through a static call and does not belong to the fixture, so it is
        // turned off here to keep it from reaching the next test.
        TraceClient::SetFunctionTrace(false);
        HostTest::TearDown();
    }
};

class GuardedTimerTest : public TimersTest, public ::testing::WithParamInterface<GuardedCase> {
  protected:
    // Registers the case's timer: its one task, with the case's interval and name.
    int32_t Register() {
        const GuardedCase& c = GetParam();
        // Comes before any of the case's operations, because those create the timer and the timer
        // may read its settings at that moment.
        c.settings();
        EXPECT_EQ(c.ops.registerTask(), FM_OK);
        // The id exists only once the registration has run, and it is what FireTimer needs.
        const int32_t id = c.ops.timerId();
        EXPECT_EQ(Manager().TimerCount(), 1u);
        EXPECT_EQ(Manager().TimerPeriod(id), c.interval);
        EXPECT_EQ(Manager().TimerName(id), c.task);
        return id;
    }
    size_t LibraryCalls() const {
        const char* call = GetParam().libraryCall;
        // Gives 0 for rows without a library operation, so the test of a refused pass can expect 0
        // in every case.
        return call ? TraceCount(TRACE_DETAIL, call) : 0;
    }
};

TEST_P(GuardedTimerTest, APassMakesItsCallsInOrder) {
    const GuardedCase& c = GetParam();
    const int32_t id = Register();
    EXPECT_TRUE(Traced(0, c.registered));
    // The library operations are recognised by their function traces, so these have to be on
    // before the pass fires.
    TraceClient::SetFunctionTrace(true);

    EXPECT_EQ(Manager().FireTimer(id), 0);
    EXPECT_EQ(PassCalls(), c.calls);
    if (c.libraryCall) {
        EXPECT_EQ(LibraryCalls(), 1u);
    }
    // A lone pass must not take itself for a repeat.
    EXPECT_FALSE(Traced(TRACE_PROGRESS, "CHECK_COUNT_REPEAT_RET"));
    EXPECT_EQ(CFMCounter::Total(c.task), 0);  // the pass gave its count back

    EXPECT_EQ(c.ops.unregisterTask(), FM_OK);
    EXPECT_EQ(Manager().TimerCount(), 0u);
}

TEST_P(GuardedTimerTest, APassWhileAnotherRunsUnderItsNameDoesNothing) {
    const GuardedCase& c = GetParam();
    const int32_t id = Register();
    TraceClient::SetFunctionTrace(true);
    {
        CFMCounter running(c.task, 0);
        // Stands in for a pass in progress: counters of the same name share one total, now 1. The
        // fired pass adds its own 1, finds 2 and leaves without working, which is the number in
        // the trace below.
        running.addCount(1);
        EXPECT_EQ(Manager().FireTimer(id), 0);
        EXPECT_TRUE(PassCalls().empty());
        EXPECT_EQ(LibraryCalls(), 0u);
        EXPECT_TRUE(
            Traced(TRACE_PROGRESS, std::string("CHECK_COUNT_REPEAT_RET:") + c.task + ":lTotalNum(2) > 0 "));
        // The refused pass took back only its own count. Had it kept it, the total would be 2 and
        // later passes would be refused as well.
        EXPECT_EQ(CFMCounter::Total(c.task), 1);
    }
    // The next pass tries again.
    EXPECT_EQ(Manager().FireTimer(id), 0);
    EXPECT_EQ(PassCalls(), c.calls);
    if (c.libraryCall) {
        EXPECT_EQ(LibraryCalls(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardedTimerTest, ::testing::ValuesIn(kGuarded), CaseName<GuardedCase>);

// A current-alarm store whose writes to the database are held or throw.
class HeldStore : public CurAlmMgr {
  public:
    void storeIntoDB(int32_t mode, const int32_t* time) override {
        // Holding comes first, so a test can keep a pass inside the store for as long as it needs.
        if (hold) hold->Hold();
        // The exchange clears the flag as it reads it, so one write throws and the next goes
        // through. The throw comes before the base call, so the failed write leaves no journal
        // line.
        if (throws.exchange(false)) throw std::runtime_error("database down");
        CurAlmMgr::storeIntoDB(mode, time);
    }
    // Borrowed from the test, and null when writes should not be held. It has to be set before a
    // pass can reach the store.
    HeldCall* hold = nullptr;
    std::atomic<bool> throws{false};
};

TEST_F(TimersTest, TwoTasksOfOneTimerEnteringAtOnceWorkOnce) {
    auto store = std::make_unique<HeldStore>();
    HeldCall held;
    store->hold = &held;
    CurAlmMgr::Install(std::move(store));
    CTimerCurAlmDump* timer = CTimerCurAlmDump::instance();
    ASSERT_EQ(timer->RegisterTimerTask(), FM_OK);
    const int32_t first = TimerPeer::TimerId(*timer);
    // Registering again does not replace the first task: the manager then holds two, and the timer
    // remembers only the newer id.
    ASSERT_EQ(timer->RegisterTimerTask(), FM_OK);
    const int32_t second = TimerPeer::TimerId(*timer);
    ASSERT_NE(first, second);

    // This pass blocks inside the store until it is released, so it needs a thread of its own.
    AsyncCall pass([&] { Manager().FireTimer(first); });
    // Waiting until the first pass is inside the store makes the overlap certain rather than a
    // matter of timing.
    ASSERT_TRUE(held.entered.Wait());
    // The second task has another id but the same name, and the guard goes by name, so this
    // returns at once without touching the store.
    EXPECT_EQ(Manager().FireTimer(second), 0);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CHECK_COUNT_REPEAT_RET:CTimerCurAlmDump::TimeOut:lTotalNum(2) > 0 "));
    held.release.CountDown();
    // The pass has to be finished before the journal is read and before the local objects it uses
    // go away.
    ASSERT_TRUE(pass.Wait());
    EXPECT_EQ(PassCalls(), (std::vector<std::string>{"CurAlmMgr::storeIntoDB 0"}));

    // The newer registration is the one the timer knows: the first task stays registered.
    EXPECT_EQ(timer->UnRegisterTimerTask(), FM_OK);
    EXPECT_FALSE(Manager().HasTimer(second));
    EXPECT_TRUE(Manager().HasTimer(first));
}

TEST_F(TimersTest, AThrowingPassIsTracedAndTheNextPassRuns) {
    auto store = std::make_unique<HeldStore>();
    store->throws = true;
    CurAlmMgr::Install(std::move(store));
    CTimerCurAlmDump* timer = CTimerCurAlmDump::instance();
    ASSERT_EQ(timer->RegisterTimerTask(), FM_OK);
    const int32_t id = TimerPeer::TimerId(*timer);

    // Calls TimeOut directly rather than through the task manager, which shows that the exception
    // is caught in the timer itself.
    EXPECT_EQ(timer->TimeOut(id), 0);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CTimerCurAlmDump::TimeOut, throw some exception!"));
    // The count has to be given back on the throwing path too; a leftover 1 would make the next
    // pass look like a repeat.
    EXPECT_EQ(CFMCounter::Total("CTimerCurAlmDump::TimeOut"), 0);
    EXPECT_EQ(Manager().FireTimer(id), 0);
    // Two passes but one line, since the first threw before it reached the base store.
    EXPECT_EQ(PassCalls(), (std::vector<std::string>{"CurAlmMgr::storeIntoDB 0"}));
}

// A refresh pass in a shutdown, after the host destroyed the MO-delete task, does not make it again.
TEST_F(TimersTest, ARefreshPassWhileStoppingDoesNotBringBackTheMoDeleteTask) {
    // Creating and then destroying the object puts the pass in front of a task that is gone, not
    // one that was never made.
    CMODeleteProcess::instance();
    CMODeleteProcess::destroy();
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    CTimerRefreshDeletedMOs* timer = CTimerRefreshDeletedMOs::instance();
    ASSERT_EQ(timer->RegisterTimerTask(), FM_OK);
    EXPECT_EQ(timer->TimeOut(TimerPeer::TimerId(*timer)), 0);
    EXPECT_FALSE(CMODeleteProcessPeer::Alive());
}

TEST_F(TimersTest, AFailedBufferRefreshIsTracedAndTheNextPassRuns) {
    host::CCorrelateBuffPool* buffers = host::CCorrelateBuffPool::instance();
    // The result stays in force until it is set again, so it is put back to FM_OK before the
    // second pass.
    buffers->SetFreshBufferSizeResult(FM_FAIL);
    CTimerCorrelateFreshBuff* timer = CTimerCorrelateFreshBuff::instance();
    ASSERT_EQ(timer->RegisterTimerTask(), FM_OK);
    const int32_t id = TimerPeer::TimerId(*timer);

    EXPECT_EQ(Manager().FireTimer(id), 0);
    EXPECT_EQ(TraceCount(TRACE_ERROR, "CTimerCorrelate::TimeOut: FreshBufferSize fail."), 1u);
    buffers->SetFreshBufferSizeResult(FM_OK);
    EXPECT_EQ(Manager().FireTimer(id), 0);
    // The unchanged error count alone could also mean that the second pass did nothing; the call
    // count of 2 shows that it ran.
    EXPECT_EQ(buffers->GetFreshBufferSizeCount(), 2);
    EXPECT_EQ(TraceCount(TRACE_ERROR, "CTimerCorrelate::TimeOut: FreshBufferSize fail."), 1u);
}

// A task manager that records the ids it is asked to unregister.
class CountingTaskMgr : public CFMTaskMgr {
  public:
    int32_t UnRegisteTimerTask(int32_t timerId) override {
        {
            // The id is noted before the base class answers, so ids that it refuses are recorded
            // too. The inner block releases the mutex before the base call, which therefore runs
            // without it.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_unregistered.push_back(timerId);
        }
        return CFMTaskMgr::UnRegisteTimerTask(timerId);
    }
    std::vector<int32_t> Unregistered() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_unregistered;
    }

  private:
    std::mutex m_mutex;
    std::vector<int32_t> m_unregistered;
};

class ConditionTest : public TimersTest {
  protected:
    void SetUp() override {
        TimersTest::SetUp();
        auto manager = std::make_unique<CountingTaskMgr>();
        // The raw pointer is taken before ownership moves to the host, and is valid only while
        // this manager stays installed.
        m_manager = manager.get();
        CFMTaskMgr::Install(std::move(manager));
    }
    CountingTaskMgr& Counting() { return *m_manager; }

  private:
    CountingTaskMgr* m_manager = nullptr;
};

TEST_F(ConditionTest, DurationWithoutDynamicDurationRegistersNothing) {
    CTimerAlmDuration* timer = CTimerAlmDuration::instance();
    // Unlike the raise timer, which answers FM_OK when it is switched off, this one answers
    // FM_FAIL.
    EXPECT_EQ(timer->RegisterTimerTask(), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CTimerAlmDuration::RegisterTimerTask task not support"));
    EXPECT_EQ(Manager().TimerCount(), 0u);
    EXPECT_EQ(timer->UnRegisterTimerTask(), FM_OK);
    // The unregistration succeeded without asking the task manager at all.
    EXPECT_TRUE(Counting().Unregistered().empty());
}

TEST_F(ConditionTest, RaiseSwitchedOffRegistersNothingAndUnregistersIdZero) {
    CTimerRaiseCorAlarm* timer = CTimerRaiseCorAlarm::instance();
    EXPECT_EQ(timer->RegisterTimerTask(), FM_OK);
    EXPECT_TRUE(Traced(TRACE_DETAIL, "CTimerRaiseCorAlarm::RegisterTimerTask,timer not start!"));
    EXPECT_EQ(Manager().TimerCount(), 0u);
    // The clear period is not taken over either when the registration stops at the switch.
    EXPECT_EQ(TimerPeer::ClearPeriod(*timer), 0);
    // The task manager refuses the id it never handed out.
    EXPECT_EQ(timer->UnRegisterTimerTask(), FM_FAIL);
    // The request did reach the task manager, with the id 0 that the timer has held since it was
    // made.
    EXPECT_EQ(Counting().Unregistered(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(Traced(TRACE_DETAIL, "CTimerRaiseCorAlarm::UnRegisterTimerTask"));
}

TEST_F(ConditionTest, NeFilteringOffLeavesTheMoDeleteTimerUnregistered) {
    CMoDeleteTimer* timer = CMoDeleteTimer::instance();
    // The trace is there as soon as the object exists: whether this timer is valid is decided on
    // creation, not at registration.
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CMoDeleteTimer::Init m_bTimerValid : 0"));
    EXPECT_EQ(timer->RegisterTimerTask(), FM_OK);
    EXPECT_EQ(Manager().TimerCount(), 0u);
    EXPECT_FALSE(Traced(0, "task_init: timer_task CMoDeleteTimer"));
    EXPECT_EQ(timer->UnRegisterTimerTask(), 0);
    // An invalid timer skips the task manager in both directions and still reports success.
    EXPECT_TRUE(Counting().Unregistered().empty());
}

TEST_F(ConditionTest, NeFilteringOnFlushesTheDeletedMoBufferEachPass) {
    CNorvSettingOP::instance()->setNeedFilterByNE(true);
    CNorvSettingOP::instance()->setFilterNECycle(120);
    CMoDeleteTimer* timer = CMoDeleteTimer::instance();
    EXPECT_TRUE(Traced(TRACE_PROGRESS, "CMoDeleteTimer::Init m_bTimerValid : 1"));
    ASSERT_EQ(timer->RegisterTimerTask(), FM_OK);
    const int32_t id = TimerPeer::TimerId(*timer);
    EXPECT_EQ(Manager().TimerPeriod(id), 120);
    // Added once, before both passes.
    CDeletedMoBufferMgr::Instance()->AddDeletedMoInfo("NE=7", "NE");

    // Flushing does not empty the buffer: the one entry is sent again by each pass, so the number
    // of traces equals the pass number.
    for (size_t pass = 1; pass <= 2; ++pass) {
        EXPECT_EQ(Manager().FireTimer(id), 0);
        EXPECT_EQ(TraceCount(
                      TRACE_PROGRESS,
                      "CDeletedMoConcreteBuffer::FlushDeletedModInfo send del ne event. fdn: NE=7, MOC: NE "),
                  pass);
    }
    EXPECT_EQ(timer->UnRegisterTimerTask(), FM_OK);
    EXPECT_EQ(Counting().Unregistered(), (std::vector<int32_t>{id}));
}

// The clear period of the settings reaches the raise: a root cleared 500 s ago holds its alarm
// back under a longer period only.
struct ClearPeriodCase {
    const char* name;
    int32_t clearPeriod;
    bool raised;
};

class RaiseClearPeriodTest : public TimersTest, public ::testing::WithParamInterface<ClearPeriodCase> {};

TEST_P(RaiseClearPeriodTest, TheSettingsClearPeriodReachesTheRaise) {
    const ClearPeriodCase& c = GetParam();
    constexpr int32_t kNow = 1700000000;
    Os().SetNow(kNow);
    AlmPtr root(new AlmRecord_t);
    root->csn = root->logId = 10;
    root->cleared = 1;
    // Cleared 500 s ago: a clear period of 300 has run out by then, one of 1000 has not.
    root->clearUtcTime = kNow - 500;
    AlmPtr alarm(new AlmRecord_t);
    alarm->csn = alarm->logId = 20;
    // The root is named by its number as text and matches the csn of 10 above.
    alarm->rootId = "10";
    // Sets bit 6, the value 64. A raise has to clear this bit as well as the root id, and the last
    // check looks at both.
    alarm->para8 = 1u << 6;
    alarm->arrivedUtcTime = kNow - 5000;
    CurAlmMgr::instance()->AddAlarm(root);
    CurAlmMgr::instance()->AddAlarm(alarm);
    // The switch has to be on before the registration, or there would be no task to fire.
    CNorvSettingOP::instance()->setRaiseCorAlmFlag(true);
    CNorvSettingOP::instance()->setRaiseCorAlmClearPeriod(c.clearPeriod);

    CTimerRaiseCorAlarm* timer = CTimerRaiseCorAlarm::instance();
    ASSERT_EQ(timer->RegisterTimerTask(), FM_OK);
    // The period is already in the timer after the registration, before any pass has run.
    EXPECT_EQ(TimerPeer::ClearPeriod(*timer), c.clearPeriod);
    EXPECT_EQ(Manager().FireTimer(TimerPeer::TimerId(*timer)), 0);
    const AlmPtr stored = CurAlmMgr::instance()->FindAlarm(20);
    // Raised means that the root id is empty and bit 6 is clear. In the held-back case the
    // expression is false as soon as one of the two is unchanged.
    EXPECT_EQ(stored->getRootId().empty() && !getParamFlag(stored->para8, 6), c.raised);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaiseClearPeriodTest,
                         ::testing::Values(ClearPeriodCase{"ShorterThanTheClearedRoot", 300, true},
                                           ClearPeriodCase{"LongerThanTheClearedRoot", 1000, false}),
                         CaseName<ClearPeriodCase>);

struct AllNeCase {
    const char* name;
    bool exists;
};

class AllNeFilterTest : public TimersTest, public ::testing::WithParamInterface<AllNeCase> {};

TEST_P(AllNeFilterTest, MessageNinetyOnlyWhenAFilterCoversAllNes) {
    const AllNeCase& c = GetParam();
    QVFMAlarmShieldManager::instance()->SetAllNeFilterCond(c.exists);
    CTimerRefreshAllNeFiltData* timer = CTimerRefreshAllNeFiltData::instance();
    ASSERT_EQ(timer->RegisterTimerTask(), FM_OK);
    EXPECT_EQ(Manager().FireTimer(TimerPeer::TimerId(*timer)), 0);

    const auto sent = CFMMessageSendTool::instance()->OtherNotifies().Recent();
    // An ASSERT rather than an EXPECT, because the lines below read the first element and must not
    // do so on an empty list.
    ASSERT_EQ(sent.size(), c.exists ? 1u : 0u);
    if (c.exists) {
        EXPECT_EQ(sent[0].kind, 90);
        EXPECT_EQ(sent[0].code, -1);
        EXPECT_EQ(sent[0].session, -1);
        EXPECT_EQ(sent[0].text, "");
    }
    // The trace is written in both cases and ends in 1 or 0, so a pass that sends nothing can
    // still be told from one that never ran.
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS,
               std::string("CTimerRefreshAllNeFiltData OTHER_EVT_OP_ID_EVENT_FIND_ALL_NE_FILT_RULE.....") +
                   (c.exists ? "1" : "0")));
}

INSTANTIATE_TEST_SUITE_P(Cases, AllNeFilterTest,
                         ::testing::Values(AllNeCase{"FilterCoversAllNes", true},
                                           AllNeCase{"NoSuchFilter", false}),
                         CaseName<AllNeCase>);

// A task manager that takes no task: it leaves each in the caller's pointer and answers 0.
class RefusingTaskMgr : public CFMTaskMgr {
  public:
    int32_t RegisteTimerTask(std::unique_ptr<TimerTask>&, int, int32_t) override { return 0; }
};

// A task that says when it is freed.
class WatchedTask : public TimerTask {
  public:
    // Only a reference is kept, so the flag has to outlive the task, whose destructor writes to
    // it.
    explicit WatchedTask(bool& freed) : TimerTask("WatchedTask"), m_freed(freed) {}
    ~WatchedTask() override { m_freed = true; }
    int run(int) override { return 0; }

  private:
    bool& m_freed;
};

TEST_F(TimersTest, ATaskTheManagerDidNotTakeIsFreedByTheRegistration) {
    bool freed = false;
    CFMTaskMgr::Install(std::make_unique<RefusingTaskMgr>());
    // The manager left the task in the pointer it was given, so ownership ends within this call
    // and the flag is set by the next line.
    EXPECT_EQ(timers::RegisterTask(std::make_unique<WatchedTask>(freed), 60), 0);
    EXPECT_TRUE(freed);

    // A timer registered with such a manager keeps the id 0.
    EXPECT_EQ(CTimerCurAlmDump::instance()->RegisterTimerTask(), FM_OK);
    EXPECT_EQ(TimerPeer::TimerId(*CTimerCurAlmDump::instance()), 0);
}

TEST_F(TimersTest, ATakenTaskLivesUntilItIsUnregistered) {
    bool freed = false;
    // The long period keeps the task from running by itself during the test.
    const int32_t id = timers::RegisterTask(std::make_unique<WatchedTask>(freed), 3600);
    // A task that was taken gets an id above 0, so 0 can stand for a refusal.
    ASSERT_GT(id, 0);
    EXPECT_FALSE(freed);
    EXPECT_EQ(timers::UnRegisterTask(id), FM_OK);
    // The task is gone by the time the unregistration returns.
    EXPECT_TRUE(freed);
}

// The timers on the task manager's own threads: passes run while the shutdown unregisters them.
TEST_F(TimersTest, TimersRunOnTheTimerThreadsAndStopWithTheShutdown) {
    CNorvSettingOP* settings = CNorvSettingOP::instance();
    settings->setCorEngineNum(2);
    settings->setRaiseCorAlmFlag(true);
    settings->setRaiseCorAlmChkInterval(1);
    settings->setNeedFilterByNE(true);
    settings->setFilterNECycle(1);
    // A period of 1 lets the task manager's own threads fire the passes soon, without FireTimer.
    CCentralCfg::instance()->SetParamValue("/norv/tazo/timer", "Correlate_Process", "1");
    ASSERT_EQ(CTimerCorrelate::instance()->RegisterTimerTask(), FM_OK);
    ASSERT_EQ(CTimerRaiseCorAlarm::instance()->RegisterTimerTask(), FM_OK);
    ASSERT_EQ(CMoDeleteTimer::instance()->RegisterTimerTask(), FM_OK);
    ASSERT_EQ(CFMInfoTimer::instance()->RegisterTimerTask(), FM_OK);
    // Two correlation tasks, one for each engine, plus the raise, MO-delete and information timers
    // make 5.
    EXPECT_EQ(Manager().TimerCount(), 5u);
    // Waits until both engines have had a pass, so the shutdown meets timers that are really
    // running.
    EXPECT_TRUE(Eventually([] {
        return CCorrelateEngine::Instance(0)->GetTimerProcessCount() > 0 &&
               CCorrelateEngine::Instance(1)->GetTimerProcessCount() > 0;
    }));
    ShutDownLibrary(TestShutDownSteps());
    EXPECT_EQ(Manager().TimerCount(), 0u);
    // Reads the published pointer directly, because instance() would create the object again.
    EXPECT_EQ(CTimerCorrelate::_instance.load(), nullptr);
    EXPECT_EQ(CFMInfoTimer::m_FMInfoInstance.load(), nullptr);
}

// --- Singletons ---

template <class Timer>
void ExpectFreshAfterDestroy(const std::atomic<Timer*>& published, int32_t interval) {
    Timer::destroy();  // none yet: nothing happens
    EXPECT_EQ(published.load(), nullptr);
    Timer* timer = Timer::instance();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(Timer::instance(), timer);
    // Registering changes the interval and the id, so anything carried over into the next object
    // would show in the last two checks. CTimerCurAlmDump, for example, registers with 3, while a
    // new object reports 60.
    timer->RegisterTimerTask();
    timer->UnRegisterTimerTask();
    Timer::destroy();
    EXPECT_EQ(published.load(), nullptr);
    Timer::destroy();
    timer = Timer::instance();
    // This is the value an object starts with, not the one its registration sets.
    EXPECT_EQ(TimerPeer::Interval(*timer), interval);
    EXPECT_EQ(TimerPeer::TimerId(*timer), 0);
}

TEST_F(TimersTest, DestroyWithoutAnObjectDoesNothingAndANewObjectStartsAfresh) {
    // These switches let the duration and raise timers go through a real registration instead of
    // stopping early.
    CNorvSettingOP::instance()->setSupportDynamicDuration(true);
    CNorvSettingOP::instance()->setRaiseCorAlmFlag(true);
    CNorvSettingOP::instance()->setRaiseCorAlmChkInterval(45);
    ExpectFreshAfterDestroy(CTimerCurAlmDump::_instance, 60);
    ExpectFreshAfterDestroy(CTimerAlmDuration::_instance, 60);
    // The setting is on, yet a new object says false: this timer takes it over at registration,
    // not on creation.
    EXPECT_FALSE(TimerPeer::SupportDynamicDuration(*CTimerAlmDuration::instance()));
    ExpectFreshAfterDestroy(CTimerAlmGIdInoDB::_instance, 60);
    ExpectFreshAfterDestroy(CTimerCorrelate::_instance, 60);
    // Unregistering alone keeps the map's entries; a new object starts without any.
    EXPECT_TRUE(TimerPeer::EngineMap(*CTimerCorrelate::instance()).empty());
    ExpectFreshAfterDestroy(CTimerCorrelateFreshBuff::_instance, 60);
    ExpectFreshAfterDestroy(CTimerAlarmListDelete::_instance, 60);
    ExpectFreshAfterDestroy(CTimerRefreshDeletedMOs::_instance, 60);
    ExpectFreshAfterDestroy(CTimerRefreshNEStatData::_instance, 60);
    ExpectFreshAfterDestroy(CTimerRefreshAllNeFiltData::_instance, 60);
    ExpectFreshAfterDestroy(CTimerRaiseCorAlarm::_instance, 60);
    // The clear period, too, is 0 until a registration reads it.
    EXPECT_EQ(TimerPeer::ClearPeriod(*CTimerRaiseCorAlarm::instance()), 0);
    // The information timer is the one here that starts with its final interval instead of 60.
    ExpectFreshAfterDestroy(CFMInfoTimer::m_FMInfoInstance, 3600);
}

TEST_F(TimersTest, TheMoDeleteTimerReadsItsSettingsWhenItIsMade) {
    CNorvSettingOP* settings = CNorvSettingOP::instance();
    settings->setNeedFilterByNE(true);
    settings->setFilterNECycle(120);
    CMoDeleteTimer* timer = CMoDeleteTimer::instance();
    // Both settings change after the object was made, and the checks below still find 120 and a
    // valid timer.
    settings->setFilterNECycle(300);
    settings->setNeedFilterByNE(false);
    EXPECT_EQ(TimerPeer::Interval(*timer), 120);
    EXPECT_TRUE(TimerPeer::TimerValid(*timer));

    CMoDeleteTimer::destroy();
    // A second destroy finds no object and must do nothing.
    CMoDeleteTimer::destroy();
    EXPECT_EQ(CMoDeleteTimer::m_Instance.load(), nullptr);
    // Only a new object picks up the changed settings: 300, and no longer valid. A running host
    // therefore has to remake this timer before a change to them takes effect.
    timer = CMoDeleteTimer::instance();
    EXPECT_EQ(TimerPeer::Interval(*timer), 300);
    EXPECT_FALSE(TimerPeer::TimerValid(*timer));
    EXPECT_EQ(TimerPeer::TimerId(*timer), 0);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
