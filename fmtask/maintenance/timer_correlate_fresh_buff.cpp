/*
 * Calls CCorrelateBuff::FreshBufferSize at a five-second interval through a process-wide
 * singleton. The host takes the object from instance() and calls RegisterTimerTask; from then on
 * the task manager calls TimeOut on it, until UnRegisterTimerTask hands back the stored timer id.
 * destroy() comes last, because the registered task holds a plain pointer to the object.
 */
#include "fmtask/timer_correlate_fresh_buff.h"

#include "common/fm_trace.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

// Names the task and also keys the process-wide pass counter, so a second timer using the same
// text would make the two skip each other's passes.
constexpr const char* kName = "CTimerCorrelateFreshBuff::TimeOut";

}  // namespace

std::atomic<CTimerCorrelateFreshBuff*> CTimerCorrelateFreshBuff::_instance{nullptr};
ACE_Thread_Mutex CTimerCorrelateFreshBuff::m_dmtx;

CTimerCorrelateFreshBuff::CTimerCorrelateFreshBuff() : m_lInterval(60), m_lTimerID(0) {}

CTimerCorrelateFreshBuff::~CTimerCorrelateFreshBuff() = default;

CTimerCorrelateFreshBuff* CTimerCorrelateFreshBuff::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerCorrelateFreshBuff",
                            [] { return new CTimerCorrelateFreshBuff; });
}

void CTimerCorrelateFreshBuff::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerCorrelateFreshBuff",
                    [](CTimerCorrelateFreshBuff* timer) { delete timer; });
}

int CTimerCorrelateFreshBuff::RegisterTimerTask() {
    return timers::Guarded("CTimerCorrelateFreshBuff::RegisterTimerTask", [this] {
        m_lInterval = 5;
        FMTRACE(TRACE_DETAIL, "RegisterTimerTask: timer_task CCorrelateBuff::FreshBufferSize is: %d",
                m_lInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerCorrelateFreshBuff::TimeOut, m_lInterval);
        FMTRACE(TRACE_DETAIL, "CTimerCorrelateFreshBuff::RegisterTimerTask: timerid:%d", m_lTimerID);
        return FM_OK;
    });
}

int CTimerCorrelateFreshBuff::UnRegisterTimerTask() {
    FuncTraceWrapper scope("CTimerCorrelateFreshBuff::UnRegisterTimerTask");
    return timers::Guarded("CTimerCorrelateFreshBuff::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CTimerCorrelateFreshBuff::TimeOut(int) {
    return timers::RepeatGuardedPass(kName, [] {
        // A failure is only traced: TimeOut still answers 0, and the next pass tries again.
        if (CCorrelateBuff::FreshBufferSize() != FM_OK)
            FMTRACE(TRACE_ERROR, "CTimerCorrelate::TimeOut: FreshBufferSize fail.");
    });
}

}  // namespace Norvfm
