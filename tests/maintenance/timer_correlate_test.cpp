/*
 * Checks the correlation timer against a test host: how many tasks it registers, how the
 * configured period is read, and what one pass does to an engine and its buffer. Recording
 * subclasses of the engine and the buffer note their calls in one shared Trail and then go on to
 * the base behaviour, so a test can compare both the order of the calls and the state of the
 * buffer's lock at each. Record() has to run before the passes it should see. Most tests fire a
 * pass by hand with a timer id, which the timer's map turns into an engine number counted from 0.
 */
#include "fmtask/timer_correlate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fm_common/central_cfg.h"
#include "fm_common/fm_task_mgr.h"
#include "fm_common/lock.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fmtask/result_codes.h"
#include "support/cases.h"
#include "support/host_fixture.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

constexpr const char* kTimerPath = "/norv/tazo/timer";
constexpr const char* kCorrelateKey = "Correlate_Process";

CFMTaskMgr& Manager() {
    return *CFMTaskMgr::Instance();
}

// Whether a thread other than the caller holds the lock now (asked from a thread of its own, so the
// holder may ask too).
bool HeldElsewhere(Lock& lock) {
    bool taken = false;
    std::thread probe([&] {
        taken = lock.tryAcquire();
        // The probe gives back what it took, so asking leaves the lock as it was.
        if (taken) lock.release();
    });
    // The join has to come before the result is read, since the probe thread writes it through a
    // reference.
    probe.join();
    return !taken;
}

// What the engines and buffers were asked, in order, with whether the buffer's lock was held.
struct Trail {
    void Add(const std::string& step) {
        std::lock_guard<std::mutex> guard(mutex);
        steps.push_back(step);
    }
    std::vector<std::string> Steps() {
        std::lock_guard<std::mutex> guard(mutex);
        // Returns a copy, so callers compare the steps without holding the mutex.
        return steps;
    }
    std::mutex mutex;
    std::vector<std::string> steps;
};

// The leading space lets the result be appended straight to a step, giving texts such as
// "TimerProcess 1 locked".
std::string Held(int engineId) {
    return HeldElsewhere(CCorrelateBuff::Instance(engineId)->GetLock()) ? " locked" : " free";
}

class RecordingEngine : public CCorrelateEngine {
  public:
    RecordingEngine(int engineId, Trail& trail, std::atomic<bool>& throws)
        : CCorrelateEngine(engineId), m_trail(trail), m_throws(throws) {}
    int32_t TimerProcess() override {
        // The step is noted before the throw, so a failing pass still leaves one entry, while the
        // base class never runs and its pass count stays as it was.
        m_trail.Add("TimerProcess " + std::to_string(GetEngineId()) + Held(GetEngineId()));
        if (m_throws) throw std::runtime_error("engine failed");
        return CCorrelateEngine::TimerProcess();
    }
    int32_t SetCurrentTime(int32_t now) override {
        m_trail.Add("SetCurrentTime " + std::to_string(now) + Held(GetEngineId()));
        return CCorrelateEngine::SetCurrentTime(now);
    }

  private:
    // Both members refer to objects of the fixture. Changing the flag there therefore takes effect
    // in engines that already exist, and the fixture has to outlive their use.
    Trail& m_trail;
    std::atomic<bool>& m_throws;
};

class RecordingEngines : public host::CCorrelateEnginePool {
  public:
    RecordingEngines(Trail& trail, std::atomic<bool>& throws) : m_trail(trail), m_throws(throws) {}

  protected:
    // Overriding the pool's factory method is enough to make the engines the timer reaches record
    // their calls.
    std::unique_ptr<CCorrelateEngine> CreateEngine(int engineId) override {
        return std::make_unique<RecordingEngine>(engineId, m_trail, m_throws);
    }

  private:
    Trail& m_trail;
    std::atomic<bool>& m_throws;
};

class RecordingBuff : public CCorrelateBuff {
  public:
    RecordingBuff(int engineId, Trail& trail) : CCorrelateBuff(engineId), m_trail(trail) {}
    void WakeUpInThread() override {
        // The lock state is sampled before the base wake-up runs, so it shows what the caller held
        // at the time of the call.
        m_trail.Add("WakeUpInThread " + std::to_string(GetEngineId()) + Held(GetEngineId()));
        CCorrelateBuff::WakeUpInThread();
    }

  private:
    Trail& m_trail;
};

class RecordingBuffs : public host::CCorrelateBuffPool {
  public:
    explicit RecordingBuffs(Trail& trail) : m_trail(trail) {}

  protected:
    std::unique_ptr<CCorrelateBuff> CreateBuff(int engineId) override {
        return std::make_unique<RecordingBuff>(engineId, m_trail);
    }

  private:
    Trail& m_trail;
};

class TimerCorrelateTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        // Long enough that only the test fires the timers.
        CCentralCfg::instance()->SetParamValue(kTimerPath, kCorrelateKey, "3600");
    }
    static CTimerCorrelate& Timer() { return *CTimerCorrelate::instance(); }
    // Records the engines' and buffers' calls from now on.
    void Record() {
        // Both pools are replaced together and write to the same trail, which is what makes the
        // order between engine steps and buffer steps visible.
        host::CCorrelateEnginePool::Install(std::make_unique<RecordingEngines>(m_trail, m_throws));
        host::CCorrelateBuffPool::Install(std::make_unique<RecordingBuffs>(m_trail));
    }

    Trail m_trail;
    std::atomic<bool> m_throws{false};
};

TEST_F(TimerCorrelateTest, NoEngineRegistersNothing) {
    CNorvSettingOP::instance()->setCorEngineNum(0);
    // With no engines the registration still succeeds and still traces the period it read; there
    // is just no task and no map entry.
    EXPECT_EQ(Timer().RegisterTimerTask(), FM_OK);
    EXPECT_EQ(Manager().TimerCount(), 0u);
    EXPECT_TRUE(TimerPeer::EngineMap(Timer()).empty());
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "RegisterTimerTask: timer_task Correlate_Process is: 3600,iCorEngineNum:0"));
    EXPECT_EQ(Timer().UnRegisterTimerTask(), FM_OK);
}

TEST_F(TimerCorrelateTest, ThreeEnginesGetOneTaskEach) {
    CNorvSettingOP::instance()->setCorEngineNum(3);
    EXPECT_EQ(Timer().RegisterTimerTask(), FM_OK);
    // The key is the timer id and the value the engine number. Ids start at 1 and engines at 0, so
    // id 3 serves engine 2.
    EXPECT_EQ(TimerPeer::EngineMap(Timer()), (std::map<int32_t, int32_t>{{1, 0}, {2, 1}, {3, 2}}));
    for (int32_t id = 1; id <= 3; ++id) {
        EXPECT_EQ(Manager().TimerName(id), "CTimerCorrelate::TimeOut");
        EXPECT_EQ(Manager().TimerPeriod(id), 3600);
        EXPECT_TRUE(Traced(TRACE_PROGRESS, "RegisterTimerTask:mapTimerID2EngineID:" + std::to_string(id) +
                                               ":" + std::to_string(id - 1)));
    }
    // The ids are kept in the map, so the single id that the timer object also has stays 0.
    EXPECT_EQ(TimerPeer::TimerId(Timer()), 0);
}

TEST_F(TimerCorrelateTest, UnregisteringCoversEveryIdAndKeepsTheMap) {
    CNorvSettingOP::instance()->setCorEngineNum(3);
    ASSERT_EQ(Timer().RegisterTimerTask(), FM_OK);
    EXPECT_EQ(Timer().UnRegisterTimerTask(), FM_OK);
    EXPECT_EQ(Manager().TimerCount(), 0u);
    // The task manager has no tasks left, yet the timer's map still holds its three pairs. Code
    // reading the map must not take an entry as proof of a live task.
    EXPECT_EQ(TimerPeer::EngineMap(Timer()).size(), 3u);
    for (int32_t id = 1; id <= 3; ++id)
        EXPECT_TRUE(Traced(TRACE_PROGRESS, "UnRegisterTimerTask:mapTimerID2EngineID:" + std::to_string(id) +
                                               ":" + std::to_string(id - 1)));
}

// The period as configured.
struct IntervalCase {
    const char* name;
    const char* value;  // nullptr: no such key
    int32_t interval;   // what the timer keeps
    int32_t period;     // what the task manager runs
    // Expected only where the key is absent; a value without a number does not count as a failure.
    bool failTrace;
};

class CorrelateIntervalTest : public TimerCorrelateTest,
                              public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(CorrelateIntervalTest, TheSettingGivesThePeriod) {
    const IntervalCase& c = GetParam();
    if (c.value)
        CCentralCfg::instance()->SetParamValue(kTimerPath, kCorrelateKey, c.value);
    else
        CCentralCfg::instance()->RemoveParamValue(kTimerPath, kCorrelateKey);
    CNorvSettingOP::instance()->setCorEngineNum(1);
    EXPECT_EQ(Timer().RegisterTimerTask(), FM_OK);
    // The timer keeps the number as it was read, while the task manager's period never drops below
    // 1 in these cases. The two are therefore checked separately.
    EXPECT_EQ(TimerPeer::Interval(Timer()), c.interval);
    EXPECT_EQ(Manager().TimerPeriod(1), c.period);
    EXPECT_EQ(Traced(TRACE_PROGRESS, "RegisterTimerTask: timer_task Correlate_Process fail"), c.failTrace);
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "RegisterTimerTask: timer_task Correlate_Process is: " + std::to_string(c.interval)));
}

// Reading takes a leading number and ignores what follows: " 7s" gives 7 and "fast" gives 0. The
// timer keeps 0 and -4 as they are, but both run with a period of 1. A missing key gives 1 for
// both.
INSTANTIATE_TEST_SUITE_P(Cases, CorrelateIntervalTest,
                         ::testing::Values(IntervalCase{"Missing", nullptr, 1, 1, true},
                                           IntervalCase{"Number", "5", 5, 5, false},
                                           IntervalCase{"NumberWithText", " 7s", 7, 7, false},
                                           IntervalCase{"NoNumber", "fast", 0, 1, false},
                                           IntervalCase{"Negative", "-4", -4, 1, false}),
                         CaseName<IntervalCase>);

TEST_F(TimerCorrelateTest, AnUnknownIdTouchesNoEngine) {
    CNorvSettingOP::instance()->setCorEngineNum(2);
    // Recording is on before the pass, so the empty trail at the end shows that neither engine nor
    // buffer was called.
    Record();
    ASSERT_EQ(Timer().RegisterTimerTask(), FM_OK);
    EXPECT_EQ(Timer().TimeOut(999), 0);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CTimerCorrelate::TimeOut: iTimerID(999) not in mapTimerID2EngineID."));
    EXPECT_TRUE(m_trail.Steps().empty());
}

TEST_F(TimerCorrelateTest, APassWorksTheEngineUnderTheBufferLockThenWakesIt) {
    CNorvSettingOP::instance()->setCorEngineNum(3);
    Record();
    // Fixes the clock, so the time handed to the engine can be compared exactly.
    Os().SetNow(1800000000);
    ASSERT_EQ(Timer().RegisterTimerTask(), FM_OK);
    // Timer id 2 maps to engine 1, so the steps below name engine 1 and engine 0 must stay at a
    // count of 0.
    EXPECT_EQ(Manager().FireTimer(2), 0);
    // Both engine calls have to happen under the buffer's lock, and the wake-up only after it is
    // released. A wake-up moved inside the locked part would be recorded as "locked" and fail
    // here.
    EXPECT_EQ(m_trail.Steps(),
              (std::vector<std::string>{"TimerProcess 1 locked", "SetCurrentTime 1800000000 locked",
                                        "WakeUpInThread 1 free"}));
    EXPECT_EQ(CCorrelateEngine::Instance(1)->GetTimerProcessCount(), 1);
    EXPECT_EQ(CCorrelateEngine::Instance(1)->GetCurrentTimeSet(), 1800000000);
    EXPECT_EQ(CCorrelateEngine::Instance(0)->GetTimerProcessCount(), 0);
}

TEST_F(TimerCorrelateTest, AThrowingEngineLeavesTheLockFree) {
    CNorvSettingOP::instance()->setCorEngineNum(1);
    Record();
    m_throws = true;
    ASSERT_EQ(Timer().RegisterTimerTask(), FM_OK);
    // The exception stays inside the pass, which still answers 0.
    EXPECT_EQ(Manager().FireTimer(1), 0);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CTimerCorrelate::TimeOut, throw some exception!"));
    EXPECT_FALSE(HeldElsewhere(CCorrelateBuff::Instance(0)->GetLock()));
    // The throw ends the pass at its first step: no time is set and no wake-up follows.
    EXPECT_EQ(m_trail.Steps(), (std::vector<std::string>{"TimerProcess 0 locked"}));

    m_throws = false;
    EXPECT_EQ(Manager().FireTimer(1), 0);
    // One step from the failed pass and three from the complete one make 4. The engine's own count
    // is 1, because the failed pass never reached the base class.
    EXPECT_EQ(m_trail.Steps().size(), 4u);
    EXPECT_EQ(CCorrelateEngine::Instance(0)->GetTimerProcessCount(), 1);
}

// Passes fire while the registration still fills the map: each is answered, as an unknown id or as
// its engine's pass, and nothing races (the thread build checks).
TEST_F(TimerCorrelateTest, PassesDuringTheRegistrationAreSound) {
    constexpr int kEngines = 8;
    CNorvSettingOP::instance()->setCorEngineNum(kEngines);
    std::atomic<bool> registering{true};
    std::atomic<long> fired{0};
    AsyncCall firing([&] {
        while (registering) {
            // Ids are fired whether or not they are registered yet; only passes answered with 0
            // are counted.
            for (int32_t id = 1; id <= kEngines; ++id)
                if (Manager().FireTimer(id) == 0) ++fired;
        }
    });
    EXPECT_EQ(Timer().RegisterTimerTask(), FM_OK);
    // Has to be cleared before the wait, or the firing loop would not end.
    registering = false;
    ASSERT_TRUE(firing.Wait());
    // With the map complete, this adds exactly one more pass for each engine.
    for (int32_t id = 1; id <= kEngines; ++id) EXPECT_EQ(Manager().FireTimer(id), 0);
    long passes = 0;
    for (int engine = 0; engine < kEngines; ++engine)
        passes += CCorrelateEngine::Instance(engine)->GetTimerProcessCount();
    const size_t unknown = TraceCount(TRACE_ERROR, "not in mapTimerID2EngineID.");
    // Each answered pass ends either in an engine's count or in one unknown-id trace. If 20 were
    // counted during the registration and 3 of them came before their map entry, the engines hold
    // 17 + 8 = 25, and 25 + 3 equals 20 + 8.
    EXPECT_EQ(static_cast<size_t>(passes) + unknown, static_cast<size_t>(fired) + kEngines);
    EXPECT_EQ(TimerPeer::EngineMap(Timer()).size(), static_cast<size_t>(kEngines));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
