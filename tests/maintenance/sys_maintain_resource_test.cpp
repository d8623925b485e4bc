#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "em_client/event_base.h"
#include "fm_client/alm_info_notify.h"
#include "fm_common/client_mgr.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/result_codes.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/sys_maintain.h"
#include "support/cases.h"
#include "support/host_fixture.h"
#include "support/sync.h"

namespace Norvfm {
namespace test {
namespace {

class SysMaintainResourceTest : public HostTest {
  protected:
    static int Notify(int32_t operationId) {
        CAlmInfoNotify notify;
        notify.setOperationID(operationId);
        Norvem::EventBase received = notify;
        return CSysMaintain::Instance()->ProcessSysEvent(received);
    }
    static bool AlarmLogBusy() { return CAlarmLogMgr::instance()->DeleteBusy(); }
    static bool EventLogBusy() { return CEventLogMgr::instance()->DeleteBusy(); }
};

struct ThresholdCase {
    const char* name;
    int32_t operationId;
    bool busyBefore;  // both logs' delete status before the event
    bool alarmLogBusy;
    bool eventLogBusy;
    const char* trace;  // null: none
};

class ThresholdExportTest : public SysMaintainResourceTest,
                            public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdExportTest, SetsTheDeleteStatusOfItsLogOnly) {
    const ThresholdCase& c = GetParam();
    if (c.busyBefore) {
        CAlarmLogMgr::instance()->SetDeleteStatusBusy();
        CEventLogMgr::instance()->SetDeleteStatusBusy();
    }
    EXPECT_EQ(Notify(c.operationId), FM_OK);
    EXPECT_EQ(AlarmLogBusy(), c.alarmLogBusy);
    EXPECT_EQ(EventLogBusy(), c.eventLogBusy);
    if (c.trace) {
        EXPECT_TRUE(Traced(2, c.trace));
    }
    EXPECT_TRUE(Traced(3, "CSysMaintain::ProcessThresholdExportEvent, operation id:[" +
                              std::to_string(c.operationId) + "]"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThresholdExportTest,
    ::testing::Values(ThresholdCase{"EventLogBusy", 40, false, false, true, "threshold event alarm busy."},
                      ThresholdCase{"EventLogIdle", 41, true, true, false, "threshold event alarm idle."},
                      ThresholdCase{"AlarmLogBusy", 42, false, true, false, "threshold history alarm busy."},
                      ThresholdCase{"AlarmLogIdle", 43, true, false, true, "threshold history alarm idle."},
                      ThresholdCase{"IdMapUpdateChangesNothing", 62, true, true, true, nullptr},
                      ThresholdCase{"OtherIdChangesNothing", 90, false, false, false, nullptr}),
    CaseName<ThresholdCase>);

class ThrowingAlarmLog : public CAlarmLogMgr {
  public:
    int32_t SetDeleteStatusBusy() override { throw std::runtime_error("log down"); }
};

TEST_F(SysMaintainResourceTest, AThrowingLogManagerIsAnExceptionPassedOn) {
    CAlarmLogMgr::Install(std::make_unique<ThrowingAlarmLog>());
    EXPECT_EQ(Notify(42), FM_EXCEPTION);
    EXPECT_TRUE(Traced(5, "Process system event failed !"));
    EXPECT_TRUE(Traced(5, " Process fail ret: 33720"));
}

TEST_F(SysMaintainResourceTest, BrokenEventManagerLinkAsksForARefreshWhenThereIsAThread) {
    CSysMaintain::Instance()->ProcessEMBroken();   // no thread: nothing
    g_SMEvtProcessTask = new CSMEventProcessTask;  // deleted by the library's shutdown
    CSysMaintain::Instance()->ProcessEMBroken();
    EXPECT_TRUE(Eventually([] { return CFMClientMgr::instance()->RefreshCount() == 1; }));
}

}  // namespace
}  // namespace test
}  // namespace Norvfm
