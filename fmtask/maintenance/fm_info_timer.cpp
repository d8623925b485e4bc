#include "fmtask/fm_info_timer.h"

#include "common/fm_trace.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CFMInfoTimer::TimeOut";
constexpr int32_t kInterval = 3600;

}  // namespace

std::atomic<CFMInfoTimer*> CFMInfoTimer::m_FMInfoInstance{nullptr};
ACE_Thread_Mutex CFMInfoTimer::m_instMutex;

CFMInfoTimer::CFMInfoTimer() : m_FMInfoInterval(kInterval), m_lTimerID(0) {
    FMTRACE(TRACE_PROGRESS, "CFMInfoTimer, m_FMInfoInterval : %d", m_FMInfoInterval);
}

CFMInfoTimer::~CFMInfoTimer() {
    FuncTraceWrapper scope("CFMInfoTimer::~CFMInfoTimer");
}

CFMInfoTimer* CFMInfoTimer::instance() {
    return timers::Instance(m_FMInfoInstance, m_instMutex, "CFMInfoTimer", [] { return new CFMInfoTimer; });
}

void CFMInfoTimer::destroy() {
    timers::Destroy(m_FMInfoInstance, m_instMutex, "CFMInfoTimer", [](CFMInfoTimer* timer) { delete timer; });
}

int CFMInfoTimer::RegisterTimerTask() {
    return timers::Guarded("CFMInfoTimer::RegisterTimerTask", [this] {
        FMTRACE(TRACE_PROGRESS, "task_init: timer_task CFMInfoTimer is: %d", m_FMInfoInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CFMInfoTimer::TimeOut, m_FMInfoInterval);
        FMTRACE(TRACE_PROGRESS, "CFMInfoTimer::RegisterTimerTask: timerid:%d ", m_lTimerID);
        return FM_OK;
    });
}

int CFMInfoTimer::UnRegisterTimerTask() {
    return timers::Guarded("CFMInfoTimer::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CFMInfoTimer::TimeOut(int) {
    return timers::RepeatGuardedPass(kName, [] {
        CAlarmLogMgr::instance()->getAllAlarmLogTableInfos();
        CEventLogMgr::instance()->getAllEventLogTableInfos();
    });
}

}  // namespace Norvfm
