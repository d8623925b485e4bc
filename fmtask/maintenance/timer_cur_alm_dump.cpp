/*
 * Has the current-alarm service store into the database at a three-second interval.
 * RegisterTimerTask ties the singleton's TimeOut to the task manager and keeps the timer id that
 * UnRegisterTimerTask needs later. Passes run under the shared repeat rule, so a store that
 * outlasts three seconds is not joined by a second one from this timer.
 */
#include "fmtask/timer_cur_alm_dump.h"

#include "common/fm_trace.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerCurAlmDump::TimeOut";

}  // namespace

std::atomic<CTimerCurAlmDump*> CTimerCurAlmDump::_instance{nullptr};
ACE_Thread_Mutex CTimerCurAlmDump::m_dmtx;

CTimerCurAlmDump::CTimerCurAlmDump() : m_lInterval(60), m_lTimerID(0) {}

CTimerCurAlmDump::~CTimerCurAlmDump() = default;

CTimerCurAlmDump* CTimerCurAlmDump::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerCurAlmDump", [] { return new CTimerCurAlmDump; });
}

void CTimerCurAlmDump::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerCurAlmDump", [](CTimerCurAlmDump* timer) { delete timer; });
}

int CTimerCurAlmDump::RegisterTimerTask() {
    return timers::Guarded("CTimerCurAlmDump::RegisterTimerTask", [this] {
        // Replaces the constructor's 60, so changing the value there does not change the timer.
        m_lInterval = 3;
        FMTRACE(TRACE_DETAIL, "RegisterTimerTask: timer_task Current_Alm_StoreTo_DB is: %d", m_lInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerCurAlmDump::TimeOut, m_lInterval);
        FMTRACE(TRACE_DETAIL, "CTimerCurAlmDump::RegisterTimerTask: timerid:%d", m_lTimerID);
        return FM_OK;
    });
}

int CTimerCurAlmDump::UnRegisterTimerTask() {
    FuncTraceWrapper scope("CTimerCurAlmDump::UnRegisterTimerTask");
    return timers::Guarded("CTimerCurAlmDump::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CTimerCurAlmDump::TimeOut(int) {
    // The repeat rule counts only this timer's passes; StoreIfDumpingLogs calls storeIntoDB
    // directly and is not held back by it.
    return timers::RepeatGuardedPass(kName,
                                     [] { CurAlmMgr::instance(CUR_ALM_TABLE)->storeIntoDB(0, nullptr); });
}

}  // namespace Norvfm
