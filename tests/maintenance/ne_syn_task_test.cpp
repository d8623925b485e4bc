/*
 * Runs a CNESynTask on its worker thread and checks what it does with the NE FDNs handed to it.
 * Add() queues an FDN; a pass of the thread takes one, calls OnlyOneNeSyn on the operator wrapper
 * and brackets that call with a start and an end notification. The tests watch from outside
 * through shared singletons: the operator's recorded calls and holds, the message tool, the
 * delay-counter log and the traces. As the work is asynchronous, a test first waits for a
 * notification count, a pass, a trace or a held synchronisation, and only then compares.
 */
#include "fmtask/ne_syn_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "call_journal.h"
#include "fm_business/alm_syn_operator_wrapper.h"
#include "fm_common/delay_counter.h"
#include "fm_common/rec_string_map.h"
#include "fm_common/sys_attr.h"
#include "fm_message/message_send_tool.h"
#include "fm_mrbinvoker/call_sm_impl.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/result_codes.h"
#include "maintenance/worker_task_fixture.h"
#include "support/cases.h"

namespace Norvfm {
namespace test {
namespace {

using Texts_t = std::vector<std::string>;
using SynReply = QVFMAlmSynOperatorWrapper::SynReply;

// Traced by Add() when one entry is queued after the call, so counting it shows whether a repeated
// FDN made the queue grow.
const char* const kSizeOne = "CNESynTask::Add: fdn list size is: 1";

class NESynTaskTest : public WorkerTaskTest<CNESynTask> {
  protected:
    NESynTaskTest() : WorkerTaskTest("CNESynTask::ProcessTask enter") {}

    // The failing cases expect "1:Beijing-1" in the end notification, so the names must be in the
    // map before the task serves a request.
    void SetUp() override {
        WorkerTaskTest::SetUp();
        // The NE names are looked up by FDN.
        CRecStringMap::Instance()->setnefdnOIDName("NE=1", "Beijing-1");
        CRecStringMap::Instance()->setnefdnOIDName("NE=2", "Shanghai-2");
    }

    // A worker blocked in a held synchronisation cannot be joined, so the holds are freed
    // whichever FDN they were placed on.
    void ReleaseHolds() override { Operator().Holds().ReleaseAll(); }

    static QVFMAlmSynOperatorWrapper& Operator() { return *QVFMAlmSynOperatorWrapper::instance(); }
    // The other-notify messages sent, as "kind code session text".
    static Texts_t Notifies() {
        Texts_t texts;
        for (const auto& n : CFMMessageSendTool::instance()->OtherNotifies().Recent())
            texts.push_back(std::to_string(n.kind) + " " + std::to_string(n.code) + " " +
                            std::to_string(n.session) + " " + n.text);
        return texts;
    }
    // Waits for at least this many messages. Callers compare the full list afterwards, which is
    // what catches a surplus one.
    static bool NotifiesReach(size_t count) {
        return Eventually([count] { return Notifies().size() >= count; });
    }
    static Texts_t SynFdns() {
        Texts_t fdns;
        for (const auto& call : Operator().Calls()) fdns.push_back(call.neFdn);
        return fdns;
    }
    // The trailing blank matters: Notifies() puts one before the text, and the text of a start
    // message is empty.
    static std::string Started() { return "69 -1 -1 "; }
    // Ended(5, "x") gives "70 5 -1 x"; without a text the result ends in a blank, as in Started().
    static std::string Ended(int32_t code, const std::string& text = "") {
        return "70 " + std::to_string(code) + " -1 " + text;
    }
};

struct AnswerCase {
    const char* name;
    SynReply reply;
    int32_t code;  // of the end notification
    std::string text;
    int increases;  // of the rate counter
};

class NESynAnswerTest : public NESynTaskTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(NESynAnswerTest, EndNotificationCarriesTheOutcome) {
    const AnswerCase& c = GetParam();
    // The answer and the rate must be in place before Add(), since the worker may serve the
    // request at once.
    Operator().Script("NE=1", c.reply);
    CSysAttr::instance()->SetSyncNenumPerSecond(7);
    CNESynTask& task = Start();
    EXPECT_EQ(task.GetTaskName(), "CNESynTask");
    EXPECT_EQ(task.Add("NE=1"), FM_OK);
    ASSERT_TRUE(NotifiesReach(2));
    EXPECT_EQ(Notifies(), (Texts_t{Started(), Ended(c.code, c.text)}));
    ASSERT_EQ(host::DelayCounterLog::instance()->Counters().size(), 1u);
    const host::DelayCounterRecord counter = host::DelayCounterLog::instance()->Counters().front();
    EXPECT_EQ(counter.countPerSecond, 7);
    EXPECT_EQ(counter.step, 1);
    EXPECT_EQ(counter.increases, c.increases);
    // Read without another wait, so the task has to clear its current FDN before it sends the end
    // notification.
    EXPECT_EQ(task.getSynObj(), "");
    const auto calls = Operator().Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].neFdn, "NE=1");
    EXPECT_EQ(calls[0].user, CFMCallSMImpl::kDefaultServiceUser);
    EXPECT_EQ(calls[0].flag, 0);
    EXPECT_EQ(Traced(TRACE_ERROR, "CAlmInterOP::Instance()->OnlyOneNeSyn, throw some exception!"),
              c.reply.raise);
    // The token and the counter come before the synchronisation; only one that did not throw counts.
    Texts_t order{"CFMCallSMImpl::getServiceToken", "CFMDelayCounter::CFMDelayCounter 7,1",
                  "QVFMAlmSynOperatorWrapper::OnlyOneNeSyn NE=1"};
    if (c.increases) order.push_back("CFMDelayCounter::IncreaseCount");
    EXPECT_EQ(host::CallJournal::instance()->Calls(), order);
    EXPECT_FALSE(Traced(0, "SECRET-"));
}

// In the Throws case the scripted FM_OK is never returned: the end notification carries
// FM_EXCEPTION and the counter stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NESynAnswerTest,
    ::testing::Values(AnswerCase{"Success", SynReply{FM_OK, false}, FM_OK, "", 1},
                      AnswerCase{"Failure", SynReply{FM_FAIL, false}, FM_FAIL, "1:Beijing-1", 1},
                      AnswerCase{"Throws", SynReply{FM_OK, true}, FM_EXCEPTION, "1:Beijing-1", 0}),
    CaseName<AnswerCase>);

// Serving both NEs in one pass would break the start, end, start, end sequence and would leave one
// delay counter instead of two.
TEST_F(NESynTaskTest, TwoNesAreSynchronisedOneAPassInOrder) {
    CNESynTask& task = Start();
    task.Add("NE=1");
    task.Add("NE=2");
    ASSERT_TRUE(NotifiesReach(4));
    EXPECT_EQ(Notifies(), (Texts_t{Started(), Ended(FM_OK), Started(), Ended(FM_OK)}));
    EXPECT_EQ(SynFdns(), (Texts_t{"NE=1", "NE=2"}));
    EXPECT_EQ(host::DelayCounterLog::instance()->Counters().size(), 2u);
}

TEST_F(NESynTaskTest, RequestsDuringASynchronisation) {
    Operator().Holds().Hold("NE=1");
    CNESynTask& task = Start();
    task.Add("NE=1");
    // From here on NE=1 is in progress and no longer waiting in the queue, so the next Add() meets
    // the in-progress check and not a queued entry.
    ASSERT_TRUE(Operator().Holds().WaitHeld("NE=1"));
    EXPECT_EQ(task.getSynObj(), "NE=1");
    EXPECT_EQ(Notifies(), Texts_t{Started()});
    // The NE in progress is dropped; another is queued once however often it is asked for.
    EXPECT_EQ(task.Add("NE=1"), FM_OK);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CNESynTask::Add, found the same fdn: NE=1!"));
    // The first Add() of NE=2 leaves one entry and the second finds it there, so both trace size 1
    // and the count rises by 2. A second entry would have traced another size.
    const size_t before = TraceCount(TRACE_PROGRESS, kSizeOne);
    EXPECT_EQ(task.Add("NE=2"), FM_OK);
    EXPECT_EQ(task.Add("NE=2"), FM_OK);
    EXPECT_EQ(TraceCount(TRACE_PROGRESS, kSizeOne), before + 2);
    Operator().Holds().Release("NE=1");
    // Pass 1 serves NE=1 and pass 2 serves NE=2, so reaching pass 3 means both are finished before
    // the stop.
    ASSERT_TRUE(InPass(3));
    task.stop();
    EXPECT_EQ(SynFdns(), (Texts_t{"NE=1", "NE=2"}));
    EXPECT_EQ(Notifies(), (Texts_t{Started(), Ended(FM_OK), Started(), Ended(FM_OK)}));
}

TEST_F(NESynTaskTest, EmptyFdnWhileNothingIsSynchronisedIsDropped) {
    // An idle task has no FDN in progress, and an empty request is taken for that same FDN: Add()
    // answers FM_OK, traces the duplicate and queues nothing.
    CNESynTask& task = Start();
    ASSERT_TRUE(InPass(1));
    EXPECT_EQ(task.Add(""), FM_OK);
    EXPECT_TRUE(Traced(TRACE_ERROR, "CNESynTask::Add, found the same fdn: !"));
    // A queued entry would be served by the pass the stop releases.
    task.stop();
    EXPECT_TRUE(SynFdns().empty());
    EXPECT_TRUE(Notifies().empty());
}

TEST_F(NESynTaskTest, WithoutTheServiceTokenTheSynchronisationStillRuns) {
    CFMCallSMImpl::instance()->SetServiceTokenResult(FM_FAIL);
    Start().Add("NE=2");
    ASSERT_TRUE(NotifiesReach(2));
    EXPECT_TRUE(Traced(TRACE_ERROR, "CNESynTask::ProcessTask, getServiceToken failed"));
    const auto calls = Operator().Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The user is filled in by the token call, so after its failure the synchronisation goes out
    // with an empty one instead of kDefaultServiceUser.
    EXPECT_EQ(calls[0].user, "");
    EXPECT_EQ(Notifies().back(), Ended(FM_OK));
}

TEST_F(NESynTaskTest, StoppingServiceIsTracedAfterTheEndNotification) {
    CFMServiceFlag::instance()->setServiceStatus(FM_SERVICE_STOPPING);
    Start().Add("NE=1");
    // The trace follows the end notification, so once it is seen the notifications can be compared
    // without a second wait.
    ASSERT_TRUE(
        Eventually([] { return Traced(TRACE_ERROR, "CNESynTask::ProcessTask, the system is stopping!"); }));
    EXPECT_EQ(Notifies(), (Texts_t{Started(), Ended(FM_OK)}));
}

TEST_F(NESynTaskTest, DeleteWaitsForTheSynchronisationInProgress) {
    Operator().Holds().Hold("NE=1");
    Start().Add("NE=1");
    ASSERT_TRUE(Operator().Holds().WaitHeld("NE=1"));
    // The deletion blocks until the held synchronisation returns. Run on the test thread it would
    // never reach the Release() below.
    AsyncCall destroy([&] { m_task.reset(); });
    Operator().Holds().Release("NE=1");
    ASSERT_TRUE(destroy.Wait());
    EXPECT_EQ(Notifies(), (Texts_t{Started(), Ended(FM_OK)}));
}

TEST_F(NESynTaskTest, ProducersOnManyThreadsThenStop) {
    CNESynTask& task = Start();
    auto produce = [&task] {
        std::vector<std::thread> producers;
        for (int t = 0; t < 4; ++t)
            producers.emplace_back([&task, t] {
                // The offset t makes the threads collide on NE=0 to NE=9: thread 3 starts at NE=3
                // while thread 0 starts at NE=0.
                for (int i = 0; i < 200; ++i) task.Add("NE=" + std::to_string((i + t) % 10));
            });
        for (std::thread& producer : producers) producer.join();
    };
    // Two rounds of producers, each while a synchronisation is held.
    for (const char* held : {"NE=1", "NE=2"}) {
        Operator().Holds().Hold(held);
        // Asked again until held: a request is dropped while an earlier one for the NE still runs.
        ASSERT_TRUE(Eventually([&task, held] {
            task.Add(held);
            // The short wait lets the loop come back and ask again if the last request was
            // dropped.
            return Operator().Holds().WaitHeld(held, std::chrono::milliseconds(10));
        }));
        produce();
        Operator().Holds().Release(held);
    }
    AsyncCall stop([&] { task.stop(); });
    ASSERT_TRUE(stop.Wait());
    // Every start has its end, and each pair is one synchronisation.
    const Texts_t notifies = Notifies();
    // How many synchronisations run depends on timing, so the test checks the pairing and not a
    // fixed number.
    ASSERT_EQ(notifies.size() % 2, 0u);
    for (size_t i = 0; i < notifies.size(); i += 2) {
        EXPECT_EQ(notifies[i], Started());
        EXPECT_EQ(notifies[i + 1], Ended(FM_OK));
    }
    EXPECT_EQ(SynFdns().size(), notifies.size() / 2);
    EXPECT_EQ(task.getSynObj(), "");
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
