/*
 * Raises correlated alarms periodically, provided the settings switch this on. The flag, the clear
 * period and the interval are read once, in RegisterTimerTask, so a later change of the settings
 * reaches the timer only through another registration. Each TimeOut pass that is not skipped hands
 * the stored clear period to CAlmOperateTask.
 */
#include "fmtask/timer_raise_cor_alarm.h"

#include "common/fm_trace.h"
#include "fm_common/norv_setting_op.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerRaiseCorAlarm::TimeOut";

}  // namespace

std::atomic<CTimerRaiseCorAlarm*> CTimerRaiseCorAlarm::_instance{nullptr};
ACE_Thread_Mutex CTimerRaiseCorAlarm::m_dmtx;

CTimerRaiseCorAlarm::CTimerRaiseCorAlarm() : m_lInterval(60), m_lTimerID(0), m_lClearPeriod(0) {}

CTimerRaiseCorAlarm::~CTimerRaiseCorAlarm() = default;

CTimerRaiseCorAlarm* CTimerRaiseCorAlarm::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerRaiseCorAlarm", [] { return new CTimerRaiseCorAlarm; });
}

void CTimerRaiseCorAlarm::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerRaiseCorAlarm",
                    [](CTimerRaiseCorAlarm* timer) { delete timer; });
}

int CTimerRaiseCorAlarm::RegisterTimerTask() {
    return timers::Guarded("CTimerRaiseCorAlarm::RegisterTimerTask", [this] {
        CNorvSettingOP* settings = CNorvSettingOP::instance();
        // With the flag off nothing is registered, yet the answer is FM_OK, so the result does not
        // tell the caller whether a timer runs. m_lTimerID keeps its earlier value, 0 on a new
        // object.
        if (!settings->getRaiseCorAlmFlag()) {
            FMTRACE(TRACE_DETAIL, "CTimerRaiseCorAlarm::RegisterTimerTask,timer not start!");
            return FM_OK;
        }
        // Stored before registering, since a pass may start as soon as the task manager has the
        // task; stored later, the first pass could use the constructor's 0.
        m_lClearPeriod = settings->getRaiseCorAlmClearPeriod();
        m_lInterval = settings->getRaiseCorAlmChkInterval();
        FMTRACE(TRACE_DETAIL, "RegisterTimerTask: timer_task CTimerRaiseCorAlarm is: %d", m_lInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerRaiseCorAlarm::TimeOut, m_lInterval);
        return FM_OK;
    });
}

int CTimerRaiseCorAlarm::UnRegisterTimerTask() {
    FMTRACE(TRACE_DETAIL, "CTimerRaiseCorAlarm::UnRegisterTimerTask");
    return timers::Guarded("CTimerRaiseCorAlarm::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CTimerRaiseCorAlarm::TimeOut(long) {
    return timers::RepeatGuardedPass(kName, [this] {
        const long clearPeriod = m_lClearPeriod;
        CAlmOperateTask::Instance()->RaiseCorAlarm(clearPeriod);
    });
}

}  // namespace Norvfm
