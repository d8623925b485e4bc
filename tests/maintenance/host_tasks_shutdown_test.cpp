#include <gtest/gtest.h>

#include "fm_business/alm_syn_operator_wrapper.h"
#include "fm_common/client_mgr.h"
#include "fm_message/message_send_tool.h"
#include "fmtask/ne_syn_task.h"
#include "fmtask/sm_event_process_task.h"
#include "shut_down.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

using HostTasksShutdownTest = HostTest;

TEST_F(HostTasksShutdownTest, ShutdownUnpublishesAndDeletesThePublishedTasks) {
    TraceClient::SetFunctionTrace(true);
    host::CallHolds& holds = QVFMAlmSynOperatorWrapper::instance()->Holds();
    holds.Hold("NE=1");
    g_SMEvtProcessTask = new CSMEventProcessTask();
    g_NESynTask = new CNESynTask();
    g_NESynTask->Add("NE=1");
    ASSERT_TRUE(holds.WaitHeld("NE=1"));
    // The synchronisation in progress is finished before its task goes.
    AsyncCall shutdown([] { ShutDownLibrary(TestShutDownSteps()); });
    holds.Release("NE=1");
    ASSERT_TRUE(shutdown.Wait());
    EXPECT_EQ(g_NESynTask, nullptr);
    EXPECT_EQ(g_SMEvtProcessTask, nullptr);
    // Deleted: each destructor stopped its thread.
    EXPECT_TRUE(Traced(0, "CNESynTask::WakeUpThread enter"));
    EXPECT_TRUE(Traced(0, "CSMEventProcessTask::WakeUpThread enter"));
    EXPECT_EQ(CFMMessageSendTool::instance()->OtherNotifies().Total(), 2u);
    EXPECT_EQ(CFMClientMgr::instance()->RefreshCount(), 0u);
    // Nothing is left for a second shutdown.
    ShutDownLibrary(TestShutDownSteps());
    TraceClient::SetFunctionTrace(false);
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
