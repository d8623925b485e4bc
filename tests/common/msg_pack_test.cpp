/*
 * Checks that a posted pack's argument is freed exactly once, whether the job succeeds, fails,
 * throws or is never queued. Each test keeps a JobLog on its stack, and the jobs and the JobArg
 * count runs and destruction in it, so the log has to outlive the argument. A posted job runs on
 * another thread, which is why the tests call WaitForPacks before they read the counts. Two
 * further tests look at the packs alone: their initial fields, and that deleting one leaves its
 * argument alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "common/asyn_msg_pack.h"
#include "fm_common/fm_task_mgr.h"
#include "fmtask/fm_msg_pack.h"
#include "fmtask/result_codes.h"
#include "support/faults.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace {

// What a job saw, kept by the test; the job argument counts its own destruction.
struct JobLog {
    std::atomic<int> runs{0};
    std::atomic<int> freed{0};
    std::thread::id ranOn;
};

struct JobArg {
    explicit JobArg(JobLog& jobLog) : log(jobLog) {}
    ~JobArg() { ++log.freed; }
    JobLog& log;
};

int32_t RecordJob(void* pArg) {
    // Ownership moves from the raw pointer into a local, so the argument is freed on each way out
    // of a job, including the throw in ThrowingJob.
    std::unique_ptr<JobArg> job = TakeMsgPackArg<JobArg>(pArg);
    job->log.ranOn = std::this_thread::get_id();
    ++job->log.runs;
    return FM_OK;
}

int32_t FailEarlyJob(void* pArg) {
    std::unique_ptr<JobArg> job = TakeMsgPackArg<JobArg>(pArg);
    ++job->log.runs;
    return FM_FAIL;  // gives up before doing anything
}

int32_t ThrowingJob(void* pArg) {
    std::unique_ptr<JobArg> job = TakeMsgPackArg<JobArg>(pArg);
    ++job->log.runs;
    throw std::runtime_error("job failed");
}

class MsgPackTest : public test::HostTest {};

// A task manager that throws on PutMsg has taken nothing: the pack and its argument are freed.
TEST_F(MsgPackTest, AThrowingTaskManagerLeavesNothingBehind) {
    CFMTaskMgr::Install(std::make_unique<test::ThrowingTaskMgr>());
    JobLog log;
    // The last argument is the code the caller wants back on failure, here FM_DATA_ERROR.
    EXPECT_EQ(PostAsynMsgPack(&RecordJob, std::make_unique<JobArg>(log), "MsgPackTest::Post", FM_DATA_ERROR),
              FM_DATA_ERROR);
    EXPECT_EQ(log.freed, 1);
    EXPECT_EQ(log.runs, 0);
    EXPECT_TRUE(Traced(TRACE_ERROR, "MsgPackTest::Post, the task manager refused the message pack!"));
}

TEST_F(MsgPackTest, ConstructionSetsTypeAndNullArgument) {
    CFMMsgPack plain;
    EXPECT_EQ(plain.m_lMsgType, 3);
    CFMAsynMsgPack asyn;
    EXPECT_EQ(asyn.m_lMsgType, 2);
    EXPECT_EQ(asyn.m_pArg, nullptr);
    EXPECT_EQ(asyn.m_pCallback, nullptr);
}

TEST_F(MsgPackTest, DestroyingAPackLeavesItsArgumentAllocated) {
    JobLog log;
    auto* arg = new JobArg(log);
    CFMMsgPack* pack = new CFMAsynMsgPack;
    static_cast<CFMAsynMsgPack*>(pack)->m_pArg = arg;
    delete pack;  // through the base, as the task manager does
    // The pack holds only a raw pointer, so freeing the argument falls to whoever took it, here
    // the test itself.
    EXPECT_EQ(log.freed, 0);
    delete arg;
}

TEST_F(MsgPackTest, PostedPackRunsOnceOnTheWorkerAndFreesItsArgument) {
    struct Case {
        const char* name;
        FMAsynMsgCallback callback;
    };
    const Case cases[] = {
        {"job that succeeds", &RecordJob},
        {"job that fails early", &FailEarlyJob},
        {"job that throws", &ThrowingJob},
    };
    for (const Case& c : cases) {
        JobLog log;
        EXPECT_EQ(
            PostAsynMsgPack(c.callback, std::make_unique<JobArg>(log), "MsgPackTest::Post", FM_DATA_ERROR),
            FM_OK)
            << c.name;
        ASSERT_TRUE(CFMTaskMgr::Instance()->WaitForPacks(10000)) << c.name;
        EXPECT_EQ(log.runs, 1) << c.name;
        EXPECT_EQ(log.freed, 1) << c.name;
    }
    // The thread is checked in a separate post because RecordJob is the only job that stores its
    // thread id.
    JobLog log;
    PostAsynMsgPack(&RecordJob, std::make_unique<JobArg>(log), "MsgPackTest::Post", FM_DATA_ERROR);
    ASSERT_TRUE(CFMTaskMgr::Instance()->WaitForPacks(10000));
    EXPECT_NE(log.ranOn, std::this_thread::get_id()) << "runs on the task manager's worker";
}

TEST_F(MsgPackTest, PackThatCannotBeMadeFreesTheArgumentAndQueuesNothing) {
    JobLog log;
    EXPECT_EQ(PostAsynMsgPack(nullptr, std::make_unique<JobArg>(log), "MsgPackTest::Post", FM_DATA_ERROR),
              FM_DATA_ERROR);
    EXPECT_EQ(log.freed, 1);
    EXPECT_TRUE(Traced(TRACE_ERROR, "MsgPackTest::Post, message pack without callback!"));

    // A null argument with a valid callback is refused too, and this time the caller's code is
    // FM_FAIL.
    EXPECT_EQ(PostAsynMsgPack(&RecordJob, std::unique_ptr<JobArg>(), "MsgPackTest::Post", FM_FAIL), FM_FAIL);
    EXPECT_TRUE(Traced(TRACE_ERROR, "MsgPackTest::Post, fail to allocate the message argument!"));
    // Waiting first gives the zero its meaning: a pack queued by mistake would have run by now.
    ASSERT_TRUE(CFMTaskMgr::Instance()->WaitForPacks(10000));
    EXPECT_EQ(log.runs, 0);
}

}  // namespace
}  // namespace Norvfm
