/*
 * Checks the queue between producers and a consumer thread: order, the maximum per read, skipping
 * of repeats, and how a waiting read ends. GetMsgs and WaitAndFind block on an empty queue until a
 * put or SetExit(), so tests that could block run the read on a Consumer thread. If that thread is
 * still stuck after its bounded wait, the test puts a spare entry before joining, which turns a
 * hang into a failed expectation. GetMsgs removes what it hands out, while WaitAndFind empties the
 * whole queue whether or not it finds the value.
 */
#include "common/task_buff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "fm_common/task_buf_mgr.h"
#include "fm_message/mo_del_info.h"
#include "fmtask/result_codes.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

using IntBuff = CTaskBuff_T<int32_t>;
using Ints = std::list<int32_t>;

// Used where the read is expected not to return, so a passing test waits the full time; a larger
// value slows each such case.
constexpr std::chrono::milliseconds kStillBlocked{30};

// Range(2, 3) gives 2, 3, 4; a count of zero gives an empty list.
Ints Range(int32_t from, int32_t count) {
    Ints out;
    for (int32_t i = 0; i < count; ++i) out.push_back(from + i);
    return out;
}

// A consumer call on a thread of its own. When the call is still blocked at the bound of Wait(),
// a put releases it so the thread can always be joined.
using Consumer = test::AsyncCall;

class TaskBuffTest : public test::HostTest {};

TEST_F(TaskBuffTest, GetMsgsHandsOutTheOldestUpToTheMaximum) {
    struct Case {
        int32_t queued;
        uint32_t maximum;
        int32_t handed;
    };
    // With 250 queued and a maximum of 200, values 0 to 199 come out and 200 to 249 stay. A
    // maximum of 0 takes nothing; TASK_BUFF_GET_ALL is the value for no limit.
    const Case cases[] = {
        {250, 200, 200}, {200, 200, 200},           {199, 200, 199}, {3, 1, 1},
        {1, 1, 1},       {5, TASK_BUFF_GET_ALL, 5}, {3, 0, 0},
    };
    for (const Case& c : cases) {
        IntBuff buff;
        for (int32_t v : Range(0, c.queued)) ASSERT_EQ(buff.PutMsg(v), FM_OK);
        Ints out;
        EXPECT_EQ(buff.GetMsgs(out, c.maximum), FM_OK);
        EXPECT_EQ(out, Range(0, c.handed)) << c.queued << " queued, maximum " << c.maximum;
        EXPECT_EQ(buff.GetSize(), c.queued - c.handed);
        Ints rest;
        // Read again only if something is left: on an empty queue without the exit flag, GetMsgs
        // would block the test thread.
        if (c.queued > c.handed) {
            buff.GetMsgs(rest, TASK_BUFF_GET_ALL);
            EXPECT_EQ(rest, Range(c.handed, c.queued - c.handed)) << "the rest stay queued in order";
        }
    }
}

TEST_F(TaskBuffTest, WaitAndFindReportsAndEmpties) {
    struct Case {
        const char* name;
        Ints queued;
        bool exit;
        int32_t expected;
    };
    // Each case has either entries queued or the exit flag set, so none should wait. With the flag
    // already set, an empty queue answers FM_OK although nothing was found; a stop that arrives
    // during the wait gives FM_FAIL instead, as the blocked test below expects.
    const Case cases[] = {
        {"value among others", {2, 1, 2}, false, FM_OK},
        {"value alone", {1}, false, FM_OK},
        {"value absent", {2}, false, FM_FAIL},
        {"absent, exit set", {2}, true, FM_FAIL},
        {"empty queue, exit set: no wait", {}, true, FM_OK},
    };
    for (const Case& c : cases) {
        IntBuff buff;
        for (int32_t v : c.queued) buff.PutMsg(v);
        if (c.exit) buff.SetExit();
        std::atomic<int32_t> result{0};
        Consumer consumer([&] { result = buff.WaitAndFind(1); });
        if (!consumer.Wait()) buff.PutMsg(0);
        consumer.Join();
        EXPECT_EQ(result, c.expected) << c.name;
        // Holds for a miss as well: searching {2} for 1 fails and still discards the 2.
        EXPECT_EQ(buff.GetSize(), 0) << c.name;
    }
}

TEST_F(TaskBuffTest, GetMsgsAfterExitReturnsEmptyWithoutWaiting) {
    IntBuff buff;
    buff.SetExit();
    EXPECT_TRUE(buff.IsExit());
    Ints out;
    std::atomic<int32_t> result{0};
    Consumer consumer([&] { result = buff.GetMsgs(out, 200); });
    // Kept before the rescue put, because after that put the read would return in any case.
    const bool returned = consumer.Wait();
    if (!returned) buff.PutMsg(0);
    consumer.Join();
    EXPECT_TRUE(returned) << "waited although the exit flag was set";
    EXPECT_EQ(result, FM_OK);
    EXPECT_TRUE(out.empty());
}

TEST_F(TaskBuffTest, PutMsgUniqueSkipsEntriesAlreadyQueued) {
    CTaskBuff_T<std::string> buff;
    // Five puts leave three entries, and a skipped repeat also answers FM_OK, so the result does
    // not tell a caller whether the entry was added.
    for (const char* fdn : {"NE=1", "NE=2", "NE=1", "NE=3", "NE=2"}) EXPECT_EQ(buff.PutMsgUnique(fdn), FM_OK);
    std::list<std::string> out;
    buff.GetMsgs(out, 1);
    EXPECT_EQ(out, (std::list<std::string>{"NE=1"}));
    buff.PutMsgUnique("NE=1");  // no longer queued, so queued again
    out.clear();
    buff.GetMsgs(out, TASK_BUFF_GET_ALL);
    EXPECT_EQ(out, (std::list<std::string>{"NE=2", "NE=3", "NE=1"}));
}

// The index beside the queue follows every way an entry comes and goes.
TEST_F(TaskBuffTest, EqualEntriesAreFoundWhateverWayTheyCameAndWent) {
    CTaskBuff_T<MODelInfo_t> buff;
    auto deletion = [](const char* oid, const char* moc) {
        MODelInfo_t info;
        info.oid = oid;
        info.moc = moc;
        return info;
    };
    buff.PutMsg(deletion("1", "NE"));
    buff.PutMsg(deletion("1", "NE"));          // PutMsg queues repeats
    buff.PutMsgUnique(deletion("1", "NE"));    // equal to a queued one
    buff.PutMsgUnique(deletion("1", "Link"));  // same oid, another class: not equal
    buff.PutMsgUnique(deletion("2", "NE"));
    // Five puts, one skipped: 1/NE, 1/NE, 1/Link, 2/NE.
    EXPECT_EQ(buff.GetSize(), 4);
    std::list<MODelInfo_t> out;
    buff.GetMsgs(out, 1);
    // One of the two equal entries has been taken. An index that forgot the key at its first
    // removal would queue this one and give 4, so repeats have to be counted.
    buff.PutMsgUnique(deletion("1", "NE"));  // its repeat is still queued
    EXPECT_EQ(buff.GetSize(), 3);
    // Takes the second 1/NE, leaving two entries; the put that follows brings the size back to
    // three, with 1/NE now at the tail.
    buff.GetMsgs(out, 1);
    buff.PutMsgUnique(deletion("1", "NE"));  // none left: queued again
    EXPECT_EQ(buff.GetSize(), 3);
    out.clear();
    buff.GetMsgs(out, TASK_BUFF_GET_ALL);
    std::vector<std::string> taken;
    for (const MODelInfo_t& info : out) taken.push_back(info.oid + "/" + info.moc);
    EXPECT_EQ(taken, (std::vector<std::string>{"1/Link", "2/NE", "1/NE"}));
    buff.PutMsgUnique(deletion("2", "NE"));
    EXPECT_EQ(buff.GetSize(), 1) << "taking everything empties the index too";
    EXPECT_EQ(buff.WaitAndFind(deletion("2", "NE")), FM_OK);
    buff.PutMsgUnique(deletion("2", "NE"));
    EXPECT_EQ(buff.GetSize(), 1) << "and so does WaitAndFind";
}

TEST_F(TaskBuffTest, BlockedGetMsgsIsReleasedByAPutAndByTheStop) {
    for (bool byStop : {false, true}) {
        IntBuff buff;
        Ints out;
        Consumer consumer([&] { buff.GetMsgs(out, 200); });
        // Shows that the read is really waiting before the release; otherwise the put or stop
        // could come first and the wake-up would go untested.
        EXPECT_FALSE(consumer.Wait(kStillBlocked)) << "returned from an empty queue";
        if (byStop)
            buff.SetExit();
        else
            buff.PutMsgUnique(7);
        EXPECT_TRUE(consumer.Wait());
        if (!consumer.Done()) buff.PutMsg(0);
        consumer.Join();
        // The put hands over its entry, while the stop ends the wait with nothing.
        EXPECT_EQ(out, byStop ? Ints{} : Ints{7});
    }
}

TEST_F(TaskBuffTest, BlockedWaitAndFindIsReleasedByAPutAndByTheStop) {
    struct Case {
        const char* name;
        std::function<void(IntBuff&)> release;
        int32_t expected;
    };
    // Any put ends the wait, but only the wanted value gives FM_OK; a different value is discarded
    // with FM_FAIL.
    const Case cases[] = {
        {"put of the value", [](IntBuff& b) { b.PutMsgUnique(1); }, FM_OK},
        {"put of another value", [](IntBuff& b) { b.PutMsg(2); }, FM_FAIL},
        {"stop", [](IntBuff& b) { b.SetExit(); }, FM_FAIL},
    };
    for (const Case& c : cases) {
        IntBuff buff;
        std::atomic<int32_t> result{0};
        Consumer consumer([&] { result = buff.WaitAndFind(1); });
        EXPECT_FALSE(consumer.Wait(kStillBlocked)) << c.name;
        c.release(buff);
        EXPECT_TRUE(consumer.Wait()) << c.name;
        if (!consumer.Done()) buff.PutMsg(0);
        consumer.Join();
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(buff.GetSize(), 0) << c.name;
    }
}

// Starts a read and a stop as close together as possible, to catch a stop that falls between the
// consumer's check of the flag and its wait. Odd rounds use GetMsgs, even rounds WaitAndFind. The
// loop ends at the first hang, since each one costs the full bound of Wait().
TEST_F(TaskBuffTest, StopRacingAWaitNeverHangs) {
    constexpr int kRounds = 500;
    int hung = 0;
    for (int round = 0; round < kRounds && hung == 0; ++round) {
        IntBuff buff;
        test::Latch go(1);
        Ints out;
        // Stored but not compared, because both results are valid: FM_OK if the stop came before
        // the call, FM_FAIL if it came during the wait.
        std::atomic<int32_t> found{0};
        Consumer consumer([&] {
            go.Wait();
            if (round % 2)
                buff.GetMsgs(out, 200);
            else
                found = buff.WaitAndFind(1);
        });
        go.CountDown();
        buff.SetExit();
        if (!consumer.Wait()) {
            ++hung;
            buff.PutMsg(0);
        }
        // The lambda refers to this round's locals and to the loop counter, so the thread must end
        // before the next round.
        consumer.Join();
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(hung, 0) << "a consumer missed the stop";
}

// Notes each removal, then passes it on to the base so that the registry still does its work.
class RecordingBufMgr : public CFMTaskBufMgr {
  public:
    void unRegiste(const std::string& name) override {
        ++calls;
        lastName = name;
        CFMTaskBufMgr::unRegiste(name);
    }
    int calls = 0;
    std::string lastName = "unset";
};

TEST_F(TaskBuffTest, DestructorTakesItsEmptyNameOutOfTheRegistry) {
    auto mgr = std::make_unique<RecordingBufMgr>();
    // Install takes the ownership, so this plain pointer is the way to read the counters
    // afterwards.
    RecordingBufMgr* recording = mgr.get();
    CFMTaskBufMgr::Install(std::move(mgr));
    {
        // The inner scope makes the destructor run before the counters are checked.
        IntBuff buff;
        buff.PutMsg(1);
        // The buffer holds one entry, yet the registry's total is 0 because it sums only buffers
        // registered with it.
        EXPECT_EQ(CFMTaskBufMgr::instance()->GetAllTaskBuffSize(), 0) << "never registered";
    }
    EXPECT_EQ(recording->calls, 1);
    EXPECT_EQ(recording->lastName, "");
}

}  // namespace
}  // namespace Norvfm
