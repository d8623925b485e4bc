/*
 * Checks every ten minutes whether a filter condition covering all NEs exists and, if so, sends a
 * notification. The shield manager is asked afresh in each pass, and nothing is kept here from one
 * pass to the next. RegisterTimerTask starts the passes and UnRegisterTimerTask ends them;
 * destroy() has to follow the latter, as the task points at the object.
 */
#include "fmtask/timer_refresh_all_ne_filt_data.h"

#include "common/fm_trace.h"
#include "fm_business/alarm_shield_manager.h"
#include "fm_message/message_send_tool.h"
#include "fmtask/result_codes.h"
#include "maintenance/timer_pass.h"

namespace Norvfm {
namespace {

constexpr const char* kName = "CTimerRefreshAllNeFiltData::TimeOut";
// The other-notify message: an NE filter rule covering all NEs exists.
constexpr int kAllNeFilterRuleFound = 90;

}  // namespace

std::atomic<CTimerRefreshAllNeFiltData*> CTimerRefreshAllNeFiltData::_instance{nullptr};
ACE_Thread_Mutex CTimerRefreshAllNeFiltData::m_dmtx;

CTimerRefreshAllNeFiltData::CTimerRefreshAllNeFiltData() : m_lInterval(60), m_lTimerID(0) {}

CTimerRefreshAllNeFiltData::~CTimerRefreshAllNeFiltData() = default;

CTimerRefreshAllNeFiltData* CTimerRefreshAllNeFiltData::instance() {
    return timers::Instance(_instance, m_dmtx, "CTimerRefreshAllNeFiltData",
                            [] { return new CTimerRefreshAllNeFiltData; });
}

void CTimerRefreshAllNeFiltData::destroy() {
    timers::Destroy(_instance, m_dmtx, "CTimerRefreshAllNeFiltData",
                    [](CTimerRefreshAllNeFiltData* timer) { delete timer; });
}

int CTimerRefreshAllNeFiltData::RegisterTimerTask() {
    return timers::Guarded("CTimerRefreshAllNeFiltData::RegisterTimerTask", [this] {
        // In seconds, so ten minutes; the constructor's 60 does not reach the task manager.
        m_lInterval = 600;
        FMTRACE(TRACE_DETAIL, "RegisterTimerTask: timer_task CTimerRefreshAllNeFiltData is: %d", m_lInterval);
        m_lTimerID = timers::RegisterTimeOut(kName, this, &CTimerRefreshAllNeFiltData::TimeOut, m_lInterval);
        return FM_OK;
    });
}

int CTimerRefreshAllNeFiltData::UnRegisterTimerTask() {
    FMTRACE(TRACE_DETAIL, "CTimerRefreshAllNeFiltData::UnRegisterTimerTask");
    return timers::Guarded("CTimerRefreshAllNeFiltData::UnRegisterTimerTask",
                           [this] { return timers::UnRegisterTask(m_lTimerID); });
}

int CTimerRefreshAllNeFiltData::TimeOut(int) {
    return timers::RepeatGuardedPass(kName, [] {
        const bool allNe = QVFMAlarmShieldManager::instance()->isExistAllNeFilterCond();
        // Sent again in each pass while the condition holds, not just when it first appears. This
        // timer sends no message once the condition is gone; only the 0 in the trace below shows
        // it.
        if (allNe) CFMMessageSendTool::instance()->sendOtherNotifyMessage(kAllNeFilterRuleFound, -1, -1, "");
        FMTRACE(TRACE_PROGRESS,
                "CTimerRefreshAllNeFiltData OTHER_EVT_OP_ID_EVENT_FIND_ALL_NE_FILT_RULE.....%d",
                allNe ? 1 : 0);
    });
}

}  // namespace Norvfm
