// Shared set-up of the MO-delete tests: a fresh host, the library singletons these tests create
// (the MO-delete task, the deleted-MO buffer manager, the correlation task that an NE deletion
// reaches) torn down after each test, and a few builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_journal.h"
#include "fm_client/product_customize.h"
#include "fm_common/central_cfg.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_message/mo_del_info.h"
#include "fmtask/correlate_task.h"
#include "fmtask/deleted_mo_buffer.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/result_codes.h"
#include "support/host_fixture.h"
#include "support/peers.h"

namespace Norvfm {
namespace test {

class MoDeleteTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        // An NE deletion reaches the correlation task; one engine keeps it small.
        CNorvSettingOP::instance()->setCorEngineNum(1);
    }

    void TearDown() override {
        TraceClient::SetFunctionTrace(false);
        HostTest::TearDown();
    }

    // The task with its worker thread.
    static CMODeleteProcess* Running() {
        CMODeleteProcess* process = CMODeleteProcess::instance();
        EXPECT_EQ(process->GetStatusGuard(), FM_TASK_STATUS_RUNNING);
        return process;
    }

    // The task without a worker thread (its Init failed at the policy read, after it found the IRP
    // object): the test runs its passes on the test thread. Its NE deletions keep both logs.
    static CMODeleteProcess* Threadless() {
        CCentralCfg::instance()->SetDelNePolicy(true, true, FM_DB_CONNECT_FAIL);
        CMODeleteProcess* process = CMODeleteProcess::instance();
        EXPECT_EQ(process->GetStatusGuard(), FM_TASK_STATUS_INIT);
        return process;
    }

    // One pass over whatever is queued, on the test thread; never waits for deletions.
    static int RunPass(CMODeleteProcess* process) {
        process->WakeUpThread();
        return process->ProcessTask();
    }

    static MODelInfo_t Deletion(const std::string& oid, const std::string& moc) {
        MODelInfo_t info;
        info.oid = oid;
        info.moc = moc;
        return info;
    }

    static AlmRecord_t AlarmOf(const std::string& neOid) {
        AlmRecord_t alarm;
        alarm.nefdn = neOid;
        return alarm;
    }

    // The events sent, oldest first.
    static std::vector<SentEvent> Sent() { return CCommonEventSender::instance()->SentEvents(); }

    static std::vector<std::string> Calls() { return host::CallJournal::instance()->Calls(); }
    static std::vector<std::string> CallsOf(const std::string& prefix) {
        return host::CallJournal::instance()->CallsOf(prefix);
    }
    static void ClearJournal() { host::CallJournal::Install(nullptr); }
};

}  // namespace test
}  // namespace Norvfm
