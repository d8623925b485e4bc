#include "shut_down.h"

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
#include "fmtask/mo_delete_process.h"
#include "fmtask/ne_syn_task.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/sys_maintain.h"

namespace Norvfm {

void ShutDownLibrary(const ShutDownSteps& steps) {
    CFMServiceFlag* flag = CFMServiceFlag::instance();
    const int before = flag->getServiceStatus();
    flag->setServiceStatus(FM_SERVICE_STOPPING);
    // The dispatcher first: it feeds the security-event thread and the task manager's worker.
    CSysMaintain::Destroy();
    // The tasks the host constructed itself: unpublished first, so no producer finds them any more,
    // then deleted (each stops its thread after the pass in progress). Taken under one lock, so two
    // shutdowns at once delete each task once.
    CNESynTask* synTask = nullptr;
    CSMEventProcessTask* smTask = nullptr;
    {
        static std::mutex hostTasksMutex;
        std::lock_guard<std::mutex> guard(hostTasksMutex);
        std::swap(synTask, g_NESynTask);
        std::swap(smTask, g_SMEvtProcessTask);
    }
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
