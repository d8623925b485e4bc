/*
 * Tests the buffer that holds alarms between producers and a consumer, first alone and then
 * through its singleton manager. Records go in as batches with pushAlarms, which empties an
 * accepted list, and come out oldest first with popAlarms, which blocks while nothing is held and
 * no stop was asked for. The manager takes its two limits from the central configuration when it
 * is initialised, so tests set the values first. The later tests run popAlarms on a second thread
 * and check that a push, a stop and a destroy each release it.
 */
#include "intake/alm_persist_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "fm_common/central_cfg.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "intake/persist_test_util.h"
#include "support/peers.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using test::CsnRange;
using test::Csns;
using test::MakeAlarms;

const char* const kSystem = "/norv/tazo/system";
// Must match the text popAlarms traces when it is about to wait; ConsumerWaits() and the count of
// waits depend on it.
const char* const kWaiting = "CAlmPersistBufferMgr::popAlarms, buffer is empty, waiting";
constexpr int kLimit = 100000;

// A consumer thread calling popAlarms once; Finish() is bounded and wakes a consumer still blocked
// so that the thread can always be joined.
class PopThread {
  public:
    explicit PopThread(CAlmPersistBufferMgr* mgr)
        : m_mgr(mgr), m_thread([this] {
              // Stored before the count-down, so a test that saw Returned() give true may read
              // Result() and Alarms() before the join.
              m_result = m_mgr->popAlarms(m_alarms);
              m_done.CountDown();
          }) {}
    // Covers a test that leaves early on a failed ASSERT: destroying a joinable std::thread would
    // end the process.
    ~PopThread() {
        if (m_thread.joinable()) Finish();
    }
    // True when the call returned within the bound. Without `rescue` (the manager is gone) a
    // consumer still blocked is not woken.
    bool Finish(bool rescue = true) {
        // Taken before the rescue, so a consumer that had to be woken by hand still counts as not
        // returned.
        const bool returned = m_done.Wait();
        if (!returned && rescue) m_mgr->wakeUpThread();
        m_thread.join();
        return returned;
    }
    bool Returned(std::chrono::milliseconds bound) { return m_done.Wait(bound); }
    bool Result() const { return m_result; }
    const AlmList& Alarms() const { return m_alarms; }

  private:
    CAlmPersistBufferMgr* m_mgr;
    AlmList m_alarms;
    bool m_result = false;
    test::Latch m_done{1};
    // Declared last because members are built in this order and the thread uses the others as soon
    // as it starts.
    std::thread m_thread;
};

class PersistBufferTest : public test::PersistTest {
  protected:
    // Gives a new manager after destroy(), which the looping tests rely on for each pass.
    CAlmPersistBufferMgr* Mgr() { return CAlmPersistBufferMgr::instance(); }
    CAlmPersistBuffer* Buffer() { return test::CAlmPersistBufferMgrPeer::Buffer(); }
    // Waits (bounded) until a consumer is about to wait or waiting for records.
    static bool ConsumerWaits(size_t waitsSoFar = 0) {
        return test::Eventually([&] { return TraceCount(TRACE_DETAIL, kWaiting) > waitsSoFar; });
    }
};

// Only the size already held counts against the limit, so one batch may overshoot it: 100000 held
// plus 50 is accepted and leaves 100050, while 100001 held refuses a single record. An empty batch
// is accepted even then.
TEST_F(PersistBufferTest, CountLimitIsTestedBeforeTheBatchGoesIn) {
    struct Case {
        const char* name;
        int32_t held;
        int32_t batch;
        bool accepted;
    };
    const Case cases[] = {
        {"exactly at the limit", kLimit, 50, true},
        {"one over the limit", kLimit + 1, 1, false},
        {"one under the limit", kLimit - 1, 10, true},
        {"empty batch on a full buffer", kLimit + 1, 0, true},
    };
    for (const Case& c : cases) {
        CAlmPersistBuffer buffer;
        buffer.initialize(kLimit, 200);
        AlmList held = MakeAlarms(c.held, 1);
        ASSERT_TRUE(buffer.AddRecords(held)) << "an empty buffer takes any batch";
        AlmList batch = MakeAlarms(c.batch, 1000000);
        // Remembers the record's address to prove later that a refusal leaves the same object in
        // the list; front() on an empty list is undefined, hence the check.
        const AlmRecord_t* first = c.batch ? batch.front().get() : nullptr;
        EXPECT_EQ(buffer.AddRecords(batch), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(batch.empty()) << c.name;
            EXPECT_EQ(buffer.getSize(), c.held + c.batch) << c.name;
        } else {
            EXPECT_EQ(Csns(batch), CsnRange(1000000, c.batch)) << "the refused batch stays with the caller";
            EXPECT_EQ(batch.front().get(), first);
            EXPECT_EQ(buffer.getSize(), c.held) << c.name;
        }
    }
    EXPECT_TRUE(Traced(TRACE_PROGRESS,
                       "CAlmPersistBuffer::AddOutRecords, buffer is full, alarm size:1, buffer size:100001"));
    EXPECT_TRUE(
        Traced(TRACE_PROGRESS, "CAlmPersistBuffer::AddOutRecords, cur buffer size :100000, add out:50"));
}

TEST_F(PersistBufferTest, FetchHandsOutTheOldestUpToTheGetOutLimit) {
    struct Case {
        int32_t held;
        int32_t handed;
    };
    // With 250 held the first fetch gives 1 to 200 and the second 201 to 250; with none held both
    // succeed and give an empty list.
    const Case cases[] = {{250, 200}, {200, 200}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        CAlmPersistBuffer buffer;
        buffer.initialize(kLimit, 200);
        AlmList held = MakeAlarms(c.held, 1);
        buffer.AddRecords(held);
        AlmList out = MakeAlarms(3, 900);  // whatever the caller left there goes
        EXPECT_TRUE(buffer.FetchRecords(out));
        EXPECT_EQ(Csns(out), CsnRange(1, c.handed)) << c.held << " held";
        EXPECT_EQ(buffer.getSize(), c.held - c.handed);
        EXPECT_TRUE(buffer.FetchRecords(out));
        EXPECT_EQ(Csns(out), CsnRange(1 + c.handed, c.held - c.handed)) << "the rest, in order";
    }
}

TEST_F(PersistBufferTest, LimitsFallBackToTheirDefaults) {
    struct Case {
        const char* name;
        const char* countText;  // nullptr: key missing
        const char* getOutText;
        uint32_t countLimit;
        uint32_t getOutLimit;
        const char* trace;  // level-5 trace expected, or nullptr for none
    };
    // Zero, negative and non-numeric texts fall back to the default, and each limit falls back on
    // its own. A number past 32 bits gives 4294967295 rather than the 1215752191 that dropping the
    // high bits would leave.
    const Case cases[] = {
        {"both missing", nullptr, nullptr, 100000, 200,
         "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxBuffCount. Using default 100000!"},
        {"get-out missing", "5000", nullptr, 5000, 200,
         "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxGetOutBuff. Using default 200!"},
        {"count zero", "0", "50", 100000, 50,
         "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxBuffCount. is too small"},
        {"count not a number", "abc", "50", 100000, 50,
         "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxBuffCount. is too small"},
        {"count negative", "-7", "50", 100000, 50,
         "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxBuffCount. is too small"},
        {"get-out zero", "5000", "0", 5000, 200,
         "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxGetOutBuff. is too small!"},
        {"get-out empty text", "5000", "", 5000, 200,
         "CAlmPersistBufferMgr::GetMaxBuffOutLimit,Fail to get MaxGetOutBuff. is too small!"},
        {"leading number read as atoi reads it", "12abc", " 30", 12, 30, nullptr},
        {"beyond 32 bits", "99999999999", "1", 0xFFFFFFFFu, 1, nullptr},
        {"both set", "1", "1", 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        // Without this, messages from earlier rows could satisfy or spoil this row's check.
        TraceClient::ClearSink();
        CCentralCfg* cfg = CCentralCfg::instance();
        cfg->RemoveParamValue(kSystem, "BuffCntLimit");
        cfg->RemoveParamValue(kSystem, "GetOutBuffLimit");
        if (c.countText) cfg->SetParamValue(kSystem, "BuffCntLimit", c.countText);
        if (c.getOutText) cfg->SetParamValue(kSystem, "GetOutBuffLimit", c.getOutText);
        // The first Mgr() call after a destroy picks up the limits, so it has to follow the
        // settings above.
        ASSERT_NE(Mgr(), nullptr);
        EXPECT_EQ(Buffer()->getCountLimit(), c.countLimit) << c.name;
        EXPECT_EQ(Buffer()->getGetOutLimit(), c.getOutLimit) << c.name;
        if (c.trace)
            EXPECT_TRUE(Traced(TRACE_ERROR, c.trace)) << c.name;
        else
            EXPECT_EQ(TraceCount(TRACE_ERROR, "GetMaxBuffOutLimit"), 0u) << c.name;
        CAlmPersistBufferMgr::destroy();
    }
}

TEST_F(PersistBufferTest, ManagerPushesAndPopsThroughTheBuffer) {
    CCentralCfg::instance()->SetParamValue(kSystem, "BuffCntLimit", "10");
    // Eleven go in despite the limit of 10 because the buffer is empty when tested; only the next
    // push is refused.
    AlmList first = MakeAlarms(11, 1);
    EXPECT_TRUE(Mgr()->pushAlarms(first));
    EXPECT_TRUE(first.empty());
    AlmList refused = MakeAlarms(2, 100);
    EXPECT_FALSE(Mgr()->pushAlarms(refused)) << "11 held, over the limit of 10";
    EXPECT_EQ(Csns(refused), CsnRange(100, 2));
    EXPECT_EQ(Mgr()->getAlarmSize(), 11);
    AlmList out;
    EXPECT_TRUE(Mgr()->popAlarms(out));
    EXPECT_EQ(Csns(out), CsnRange(1, 11));
    EXPECT_EQ(Mgr()->getAlarmSize(), 0);
    EXPECT_FALSE(Mgr()->isExit());
}

TEST_F(PersistBufferTest, SecondInitializeKeepsTheRecordsHeld) {
    AlmList alarms = MakeAlarms(5);
    Mgr()->pushAlarms(alarms);
    CAlmPersistBuffer* buffer = Buffer();
    CCentralCfg::instance()->SetParamValue(kSystem, "GetOutBuffLimit", "2");
    // Picks up the limits again but keeps the buffer object: 5 records stay and the next pop hands
    // out 2.
    EXPECT_TRUE(Mgr()->initialize());
    EXPECT_EQ(Buffer(), buffer);
    EXPECT_EQ(Mgr()->getAlarmSize(), 5);
    AlmList out;
    Mgr()->popAlarms(out);
    EXPECT_EQ(Csns(out), CsnRange(1, 2)) << "the new get-out limit applies";
}

TEST_F(PersistBufferTest, BlockedConsumerIsReleasedByAPushWithTheRecords) {
    PopThread consumer(Mgr());
    // Makes sure the push meets a consumer at its wait, not one that has yet to start and would
    // find the records there.
    ASSERT_TRUE(ConsumerWaits());
    AlmList alarms = MakeAlarms(3, 7);
    EXPECT_TRUE(Mgr()->pushAlarms(alarms));
    ASSERT_TRUE(consumer.Finish());
    EXPECT_TRUE(consumer.Result());
    EXPECT_EQ(Csns(consumer.Alarms()), CsnRange(7, 3));
}

TEST_F(PersistBufferTest, BlockedConsumerIsReleasedByAnEmptyPush) {
    PopThread consumer(Mgr());
    ASSERT_TRUE(ConsumerWaits());
    AlmList none;
    EXPECT_TRUE(Mgr()->pushAlarms(none));
    ASSERT_TRUE(consumer.Finish());
    // True with no records: a true result alone does not mean there is anything to process.
    EXPECT_TRUE(consumer.Result());
    EXPECT_TRUE(consumer.Alarms().empty());
}

TEST_F(PersistBufferTest, WakeUpReleasesTheConsumerForGood) {
    {
        PopThread consumer(Mgr());
        ASSERT_TRUE(ConsumerWaits());
        EXPECT_TRUE(Mgr()->wakeUpThread());
        ASSERT_TRUE(consumer.Finish());
        EXPECT_TRUE(consumer.Result());
        EXPECT_TRUE(consumer.Alarms().empty());
    }
    EXPECT_TRUE(Mgr()->isExit());
    // The stop stays in force: later consumers return with nothing, and the wait trace stays at
    // the one from the first consumer.
    for (int i = 0; i < 3; ++i) {
        PopThread later(Mgr());
        EXPECT_TRUE(later.Finish()) << "waited after the stop";
        EXPECT_TRUE(later.Alarms().empty());
    }
    EXPECT_EQ(TraceCount(TRACE_DETAIL, kWaiting), 1u);
    // The stop ends waiting only; a push is still taken and its records can still be popped.
    AlmList rest = MakeAlarms(2);
    Mgr()->pushAlarms(rest);
    AlmList out;
    EXPECT_TRUE(Mgr()->popAlarms(out));
    EXPECT_EQ(Csns(out), CsnRange(1, 2)) << "what is left can still be drained";
}

TEST_F(PersistBufferTest, DestroyReleasesAWaitingConsumerBeforeDeleting) {
    PopThread consumer(Mgr());
    ASSERT_TRUE(ConsumerWaits());
    CAlmPersistBufferMgr::destroy();
    EXPECT_TRUE(consumer.Returned(test::kBound));
    // wakeUpThread() gives true for the same empty result, so the return value is what sets a
    // destroy apart from a stop.
    EXPECT_FALSE(consumer.Result()) << "a consumer woken by destroy is told to stop";
    EXPECT_TRUE(consumer.Alarms().empty());
    EXPECT_FALSE(test::CAlmPersistBufferMgrPeer::Alive());
    EXPECT_EQ(Buffer(), nullptr);
    // The manager is deleted by now, so the rescue that would call wakeUpThread() on it is turned
    // off.
    consumer.Finish(false);
}

// Nothing here waits for the consumer to block first, so the push or stop may land before, during
// or after its check of the empty buffer. Even rounds push, odd rounds stop.
TEST_F(PersistBufferTest, StopOrPushRacingAWaitNeverHangs) {
    constexpr int kRounds = 300;
    int hung = 0;
    for (int round = 0; round < kRounds && hung == 0; ++round) {
        CAlmPersistBufferMgr* mgr = Mgr();
        ASSERT_NE(mgr, nullptr);
        test::Latch go(1);
        AlmList out;
        test::Latch done(1);
        std::thread consumer([&] {
            go.Wait();
            mgr->popAlarms(out);
            done.CountDown();
        });
        go.CountDown();
        const bool byPush = round % 2 == 0;
        if (byPush) {
            // The round number goes into the record, so one left from another round would show up
            // in the check below.
            AlmList one = MakeAlarms(1, round);
            mgr->pushAlarms(one);
        } else {
            mgr->wakeUpThread();
        }
        if (!done.Wait()) ++hung;
        // destroy wakes a consumer that is still waiting, so the join below always ends.
        CAlmPersistBufferMgr::destroy();
        // The consumer thread writes to out, so it is read only after this join.
        consumer.join();
        if (byPush) {
            EXPECT_EQ(Csns(out), CsnRange(round, 1)) << "round " << round;
        }
    }
    EXPECT_EQ(hung, 0) << "a consumer missed the push or the stop";
}

}  // namespace
}  // namespace Norvfm
