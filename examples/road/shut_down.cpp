#include "shut_down.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fmdb_common/service_flag.h"
#include "fmtask/alm_attr_op.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "fmtask/alm_rec_task.h"
#include "fmtask/auto_confirm_task.h"
#include "fmtask/correlate_task.h"
#include "fmtask/deleted_mo_buffer.h"
#include "fmtask/excute_rule_plugin.h"
#include "fmtask/fm_info_timer.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/mo_delete_timer.h"
#include "fmtask/ne_syn_task.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/sys_maintain.h"
#include "fmtask/timer_alarm_list_delete.h"
#include "fmtask/timer_alm_duration.h"
#include "fmtask/timer_alm_gid_ino_db.h"
#include "fmtask/timer_correlate.h"
#include "fmtask/timer_correlate_fresh_buff.h"
#include "fmtask/timer_cur_alm_dump.h"
#include "fmtask/timer_raise_cor_alarm.h"
#include "fmtask/timer_refresh_all_ne_filt_data.h"
#include "fmtask/timer_refresh_deleted_mos.h"
#include "fmtask/timer_refresh_ne_stat_data.h"

namespace Norvfm {
namespace {

// Unregisters the timer's task (the task manager waits for a pass in progress), then frees the
// timer; looked up without creating it.
template <class Timer>
void StopTimer(std::atomic<Timer*>& instance) {
    if (Timer* timer = instance.load()) timer->UnRegisterTimerTask();
    Timer::destroy();
}

void StopTimers() {
    StopTimer(CTimerCurAlmDump::_instance);
    StopTimer(CTimerAlmDuration::_instance);
    StopTimer(CTimerAlmGIdInoDB::_instance);
    StopTimer(CTimerCorrelate::_instance);
    StopTimer(CTimerCorrelateFreshBuff::_instance);
    StopTimer(CTimerAlarmListDelete::_instance);
    StopTimer(CTimerRefreshDeletedMOs::_instance);
    StopTimer(CTimerRefreshNEStatData::_instance);
    StopTimer(CTimerRefreshAllNeFiltData::_instance);
    StopTimer(CTimerRaiseCorAlarm::_instance);
    StopTimer(CMoDeleteTimer::m_Instance);
    StopTimer(CFMInfoTimer::m_FMInfoInstance);
}

}  // namespace

void ShutDownLibrary(const ShutDownSteps& steps) {
    // One shutdown at a time: a second one that found a step already done by the first would go on
    // to free what the first is still stopping (the deleted-MO buffer under a MO-delete pass it is
    // joining, the rule registry under its fini). The second waits and then finds everything released.
    static std::mutex shutDownMutex;
    std::lock_guard<std::mutex> shutDownGuard(shutDownMutex);
    CFMServiceFlag* flag = CFMServiceFlag::instance();
    const int before = flag->getServiceStatus();
    flag->setServiceStatus(FM_SERVICE_STOPPING);
    // The timers first: their passes use the tasks and singletons released below.
    StopTimers();
    // The dispatcher first: it feeds the security-event thread and the task manager's worker.
    CSysMaintain::Destroy();
    // The tasks the host constructed itself: unpublished first, so no producer finds them any more,
    // then deleted (each stops its thread after the pass in progress).
    CNESynTask* synTask = nullptr;
    CSMEventProcessTask* smTask = nullptr;
    std::swap(synTask, g_NESynTask);
    std::swap(smTask, g_SMEvtProcessTask);
    delete synTask;
    delete smTask;
    CAlmRecTask::Destroy();
    // The correlation threads wait for input at most a bound; closed buffers end the wait now.
    for (int engine = 0; engine < CCorrelateEngine::getEngineNum(); ++engine)
        if (CCorrelateBuff* buffer = CCorrelateBuff::Instance(engine)) buffer->setExitFlag(true);
    CCorrelateTask::Destroy();
    CMODeleteProcess::destroy();
    CDeletedMoBufferMgr::Destroy();
    // The rule actions run the operation task's operations: their plug-ins go first (fini deletes
    // them, Destroy alone would leave them), looked up without creating the registry.
    if (CExcuteRulePluginMgr* rules = CExcuteRulePluginMgr::m_Instance.load()) rules->fini();
    CExcuteRulePluginMgr::Destroy();
    // Its runs use the operation task.
    QVFMAutoConfirmTaskImpl::destroy();
    CAlmOperateTask::Destroy();
    CAlmAttrOP::Destroy();
    // Looked up without creating it; a destroyed manager stays valid for such a pointer.
    if (CAlmPersistBufferMgr* persist = CAlmPersistBufferMgr::m_pInstance.load()) persist->wakeUpThread();
    if (steps.joinPersistConsumer) steps.joinPersistConsumer();
    CAlmPersistBufferMgr::destroy();
    if (steps.releaseInternal) steps.releaseInternal();
    flag->setServiceStatus(before);
}

}  // namespace Norvfm
