/*
 * Once a minute, has the alarm operation task check alarm durations, provided that the settings
 * support dynamic duration. The setting is read when the timer is registered and kept in the
 * instance, and unregistering goes by that kept value. A single instance, guarded by one mutex,
 * holds the flag and the timer id.
 */
#include "fmtask/timer_alm_duration.h"

#include "common/fm_trace.h"
#include "fm_common/norv_setting_op.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerAlmDuration::TimeOut";

}  // namespace

std::atomic<CTimerAlmDuration*> CTimerAlmDuration::_instance{nullptr};
ACE_Thread_Mutex CTimerAlmDuration::m_dmtx;

CTimerAlmDuration::CTimerAlmDuration() : m_lInterval(60), m_lTimerID(0), m_bSupportDynamicDuration(false) {}

CTimerAlmDuration::~CTimerAlmDuration() = default;

CTimerAlmDuration* CTimerAlmDuration::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerAlmDuration", [] { return new CTimerAlmDuration; });
}

void CTimerAlmDuration::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerAlmDuration", [](CTimerAlmDuration* timer) { delete timer; });
}

int CTimerAlmDuration::RegisterTimerTask() {
    return timers::Guarded("CTimerAlmDuration::RegisterTimerTask", [this] {
        // Read only here, so a later change of the setting takes effect at the next registration.
        m_bSupportDynamicDuration = CNorvSettingOP::instance()->supportDynamicDuration();
        if (!m_bSupportDynamicDuration) {
            FMTRACE(TRACE_PROGRESS, "CTimerAlmDuration::RegisterTimerTask task not support");
            // FM_FAIL also stands for a feature that is switched off; no timer exists then and
            // m_lTimerID keeps its old value.
            return FM_FAIL;
        }
        m_lInterval = 60;
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerAlmDuration::TimeOut, m_lInterval);
        FMTRACE(TRACE_PROGRESS, "CTimerAlmDuration::RegisterTimerTask interval:%ld,timerid:%d",
                static_cast<long>(m_lInterval), m_lTimerID);
        return FM_OK;
    });
}

int CTimerAlmDuration::UnRegisterTimerTask() {
    FuncTraceWrapper scope("CTimerAlmDuration::UnRegisterTimerTask");
    // Without the feature no timer was registered, so there is no id to give back and this counts
    // as success.
    if (!m_bSupportDynamicDuration) return FM_OK;
    return timers::Guarded("CTimerAlmDuration::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CTimerAlmDuration::TimeOut(int) {
    return timers::RepeatGuardedPass(kName, [] {
        FMTRACE(TRACE_DETAIL, "CTimerAlmDuration::TimeOut ");
        CAlmOperateTask::Instance()->checkDurationAlm();
    });
}

}  // namespace Norvfm
