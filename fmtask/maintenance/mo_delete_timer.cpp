/*
 * Periodically flushes the buffered MO deletions when filtering by NE is switched on. The
 * constructor reads the switch and the cycle from the settings, and both registering and
 * unregistering test that switch. Registration stores the timer id that unregistration later
 * passes back, and a timeout hands the work to the deleted-MO buffer.
 */
#include "fmtask/mo_delete_timer.h"

#include "common/fm_trace.h"
#include "fm_common/norv_setting_op.h"
#include "fmtask/deleted_mo_buffer.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CMoDeleteTimer::TimeOut";

}  // namespace

std::atomic<CMoDeleteTimer*> CMoDeleteTimer::m_Instance{nullptr};
ACE_Thread_Mutex CMoDeleteTimer::m_instMutex;

CMoDeleteTimer::CMoDeleteTimer() : m_lFilterNECycle(0), m_bTimerValid(false), m_lTimerID(0) {
    FuncTraceWrapper scope("CMoDeleteTimer::CMoDeleteTimer");
    Init();
}

CMoDeleteTimer::~CMoDeleteTimer() {
    FuncTraceWrapper scope("CMoDeleteTimer::~CMoDeleteTimer");
}

// Called only by the constructor, so a later change of the settings does not reach an existing
// object.
void CMoDeleteTimer::Init() {
    CNorvSettingOP* settings = CNorvSettingOP::instance();
    m_bTimerValid = settings->isNeedFilterByNE();
    m_lFilterNECycle = settings->getFilterNECycle();
    FMTRACE(TRACE_PROGRESS, "CMoDeleteTimer::Init m_bTimerValid : %d", m_bTimerValid ? 1 : 0);
}

CMoDeleteTimer* CMoDeleteTimer::instance() {
    return timers::Instance(m_Instance, m_instMutex, "CMoDeleteTimer", [] { return new CMoDeleteTimer; });
}

void CMoDeleteTimer::destroy() {
    timers::Destroy(m_Instance, m_instMutex, "CMoDeleteTimer", [](CMoDeleteTimer* timer) { delete timer; });
}

int CMoDeleteTimer::RegisterTimerTask() {
    // A switched-off timer reports FM_OK, so the caller does not take it for a failed
    // registration.
    if (!m_bTimerValid) return FM_OK;
    return timers::Guarded("CMoDeleteTimer::RegisterTimerTask", [this] {
        FMTRACE(TRACE_PROGRESS, "task_init: timer_task CMoDeleteTimer is: %d", m_lFilterNECycle);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CMoDeleteTimer::TimeOut, m_lFilterNECycle);
        return FM_OK;
    });
}

int CMoDeleteTimer::UnRegisterTimerTask() {
    if (!m_bTimerValid) return 0;
    return timers::Guarded("CMoDeleteTimer::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CMoDeleteTimer::TimeOut(int) {
    return timers::RepeatGuardedPass(kName, [] {
        // Without a buffer the pass does nothing.
        if (CDeletedMoBufferMgr* buffers = CDeletedMoBufferMgr::Instance()) buffers->FlushDeletedModInfo();
    });
}

}  // namespace Norvfm
