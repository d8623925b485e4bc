// The private state of the library's singletons that tests and benchmarks reach: whether an instance
// is alive, and what a test resets or inspects. Each peer is a friend of its class.
#pragma once

#include <ace/Guard_T.h>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "em_client/event_supplier_proxy.h"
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
#include "fmtask/sys_maintain.h"
#include "fmtask/timer_alm_duration.h"
#include "fmtask/timer_correlate.h"
#include "fmtask/timer_raise_cor_alarm.h"
#include "sm_client/security_manager_event.h"

namespace Norvfm {
namespace test {

struct CSysMaintainPeer {
    static bool Alive() { return CSysMaintain::m_pInstance.load() != nullptr; }
    static int SOCreated(const SecurityManagerEvent& event) {
        return CSysMaintain::Instance()->ProcessSMSOCreated(event);
    }
    static int SODeleted(const SecurityManagerEvent& event) {
        return CSysMaintain::Instance()->ProcessSMSODeleted(event);
    }
    static int Oid2FdnChange(Norvem::EventBase& event) {
        return CSysMaintain::Instance()->ProcessOid2FdnChange(event);
    }
    // The workers, as the task manager's worker runs them.
    static int32_t UserBeLogout(void* arg) { return CSysMaintain::SMUserBeLogout(arg); }
    static int32_t SystemModeSwitch(void* arg) { return CSysMaintain::SMSystemModeSwitch(arg); }
    static int32_t AllLiveSessionID(void* arg) { return CSysMaintain::SMAllLiveSessionID(arg); }
};

struct CAlmRecTaskPeer {
    static bool Alive() { return CAlmRecTask::m_AlmRceTask.load() != nullptr; }
    // The instance as it is (none is made).
    static CAlmRecTask* Current() { return CAlmRecTask::m_AlmRceTask.load(); }
};

struct CAlmPersistBufferMgrPeer {
    static bool Alive() { return CAlmPersistBufferMgr::m_pInstance.load() != nullptr; }
    static CAlmPersistBuffer* Buffer() { return CAlmPersistBufferMgr::m_pAlmPersistBuffer.load(); }
};

struct CCorrelateTaskPeer {
    static bool Alive() { return CCorrelateTask::m_pInstance.load() != nullptr; }
    // Thread id -> engine id, as bound so far.
    static std::map<int32_t, int32_t> Bindings() {
        ACE_Read_Guard<ACE_RW_Thread_Mutex> guard(CCorrelateTask::m_ThreadID2EngineIDMutex);
        return CCorrelateTask::mapThreadID2EngineID;
    }
    static int32_t BindingsMade() {
        ACE_Read_Guard<ACE_RW_Thread_Mutex> guard(CCorrelateTask::m_ThreadID2EngineIDMutex);
        return CCorrelateTask::m_lEngineIDAllocator;
    }
    static void Bind(int32_t threadId, int32_t engine) {
        ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(CCorrelateTask::m_ThreadID2EngineIDMutex);
        CCorrelateTask::mapThreadID2EngineID[threadId] = engine;
    }
    // Bindings live as long as the process; a test starts without any.
    static void ForgetBindings() {
        ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(CCorrelateTask::m_ThreadID2EngineIDMutex);
        CCorrelateTask::mapThreadID2EngineID.clear();
        CCorrelateTask::m_lEngineIDAllocator = 0;
    }  // Empties both inner-rule maps, as if no row had been loaded (registrations stay).
    static void ForgetInnerRules(CCorrelateTask& task) {
        Lock_Guard names(task.m_RuleNameLock);
        Lock_Guard packages(task.m_PackageRulesLock);
        task.m_mapPackageRules.clear();
        task.m_mapRuleName.clear();
    }
    // The name map's lock, for a test that holds it to stop a removal just before its walk.
    static Lock& RuleNameLock(CCorrelateTask& task) { return task.m_RuleNameLock; }
};

struct CAlmOperateTaskPeer {
    static bool Alive() { return CAlmOperateTask::m_pAlmOperateTask.load() != nullptr; }
    static void ClassifyAlarm(const CAlmOperateTask& task, const AlmList& alarms,
                              std::list<NEAlarmClassify>& groups) {
        task.ClassifyAlarm(alarms, groups);
    }
    static long OperateNEAlms(const CAlmOperateTask& task, const ITOpInfo& opInfo,
                              const NEAlarmClassify& group, std::list<int32_t>& missing, std::string& fdn) {
        return task.operateNEAlms(opInfo, group, missing, fdn);
    }
    static bool ClearNEAlms(const CAlmOperateTask& task, const ITOpInfo& opInfo, NEAlarmClassify& group,
                            std::list<int32_t>& cleared, int& answer) {
        return task.clearNEAlmsByPlugin(opInfo, group, cleared, answer);
    }
    static const Norvem::EventSupplierProxy* Supplier(const CAlmOperateTask& task) {
        return task.m_pEventSupplier.get();
    }
    static void ModifyFlagsAndRootId(const CAlmOperateTask& task, AlmPtr root, AlmPtr masked) {
        task.modifyFlagsAndRootId(root, masked);
    }
    static void TranlateAlm2AttrList(const CAlmOperateTask& task, AlmPtr root, AlmPtr masked,
                                     std::list<AlarmAttribute_t>& attrs) {
        task.tranlateAlm2AttrList(root, masked, attrs);
    }
    static long SendCommentChangeEvent(const CAlmOperateTask& task, int logType, int type, int32_t csn) {
        return task.sendCommentChangeEvent(logType, type, csn);
    }
    static long NotifyChangeLockIdentifier(const CAlmOperateTask& task, const AlmList& alarms, int type) {
        return task.notifyChangeLockIdentifier(alarms, type);
    }
    static int GetAccID(const CAlmOperateTask& task, int type, std::string& key) {
        return task.getAccID(type, key);
    }
    static void FilterByMORight(const CAlmOperateTask& task, bool byListId, std::list<int32_t>& ids,
                                const std::string& key, const SecurityToken& token, FailMap_t& failMap) {
        task.filterByMORight(byListId, ids, key, token, failMap);
    }
    static void AddNeName2String(const CAlmOperateTask& task, std::string& text,
                                 const std::list<std::string>& oids) {
        task.AddNeName2String(text, oids);
    }
    // The duration alarms, read under their mutex.
    static std::set<long> DurationAlarmIds(CAlmOperateTask& task) {
        ACE_Guard<ACE_Thread_Mutex> guard(task.m_duration.m_durationMutex);
        return task.m_duration.m_durationAlmIds;
    }
};

struct CDeletedMoBufferMgrPeer {
    static bool Alive() { return CDeletedMoBufferMgr::m_pInstance.load() != nullptr; }
};

struct CMODeleteProcessPeer {
    static bool Alive() { return CMODeleteProcess::_instance.load() != nullptr; }
    static Norvem::EventSupplierProxy* Supplier() { return CMODeleteProcess::m_SupplierProxy.load(); }
    // Deletes this process's supplier, so that the next Init has to make one.
    static void DropSupplier() { delete CMODeleteProcess::m_SupplierProxy.exchange(nullptr); }
};

struct CExcuteRulePluginMgrPeer {
    // The registered names, in map order.
    static std::vector<std::string> Names(CExcuteRulePluginMgr& registry) {
        ACE_Read_Guard<ACE_RW_Thread_Mutex> guard(registry.m_lock);
        std::vector<std::string> names;
        for (const auto& entry : registry.m_plugins) names.push_back(entry.first);
        return names;
    }
    static CExcuteRulePlugin* Find(CExcuteRulePluginMgr& registry, const std::string& name) {
        ACE_Read_Guard<ACE_RW_Thread_Mutex> guard(registry.m_lock);
        auto it = registry.m_plugins.find(name);
        return it == registry.m_plugins.end() ? nullptr : it->second;
    }
    // An entry no public operation makes: a name without a plug-in.
    static void PutNull(CExcuteRulePluginMgr& registry, const std::string& name) {
        ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(registry.m_lock);
        registry.m_plugins[name] = nullptr;
    }
};

struct QVFMAutoConfirmTaskImplPeer {
    static bool Alive() { return QVFMAutoConfirmTaskImpl::m_pInstance.load() != nullptr; }
    static void SetTaskFlag(QVFMAutoConfirmTaskImpl& task, bool set) { task.m_bTaskFlag = set; }
    static int Run(QVFMAutoConfirmTaskImpl& task, long taskId) { return task.AutoConfirmByTime(taskId); }
    static long TransformInfo(QVFMAutoConfirmTaskImpl& task, const std::string& param,
                              std::list<AutoAckAttr_t>& rules) {
        return task.transformInfo(param, rules);
    }
    // The whole stored record, fields the manager's interface does not return included.
    static bool Stored(long taskId, ProductTaskInfo& info) {
        ACE_Read_Guard<ACE_RW_Thread_Mutex> guard(QVFMAutoConfirmTaskImpl::m_mapProductTaskInfoMutex);
        auto it = QVFMAutoConfirmTaskImpl::m_mapProductTaskInfo.find(static_cast<int32_t>(taskId));
        if (it == QVFMAutoConfirmTaskImpl::m_mapProductTaskInfo.end()) return false;
        info = it->second;
        return true;
    }
    // The class keeps its task information and result texts for the life of the process; a test
    // starts without any.
    static void Forget() {
        ACE_Write_Guard<ACE_RW_Thread_Mutex> guard(QVFMAutoConfirmTaskImpl::m_mapProductTaskInfoMutex);
        QVFMAutoConfirmTaskImpl::m_mapProductTaskInfo.clear();
        QVFMAutoConfirmTaskImpl::m_mapTaskError.clear();
        QVFMAutoConfirmTaskImpl::m_stTaskInfo = ProductTaskInfo();
    }
};

// The timers' fields: the interval, the newest timer id, and each class's own.
struct TimerPeer {
    template <class Timer>
    static int32_t Interval(const Timer& timer) {
        return timer.m_lInterval;
    }
    static int32_t Interval(const CMoDeleteTimer& timer) { return timer.m_lFilterNECycle; }
    static int32_t Interval(const CFMInfoTimer& timer) { return timer.m_FMInfoInterval; }
    template <class Timer>
    static int32_t TimerId(const Timer& timer) {
        return timer.m_lTimerID;
    }
    static bool SupportDynamicDuration(const CTimerAlmDuration& timer) {
        return timer.m_bSupportDynamicDuration;
    }
    static int32_t ClearPeriod(const CTimerRaiseCorAlarm& timer) { return timer.m_lClearPeriod; }
    static bool TimerValid(const CMoDeleteTimer& timer) { return timer.m_bTimerValid; }
    static std::map<int32_t, int32_t> EngineMap(CTimerCorrelate& timer) {
        ACE_Guard<ACE_Thread_Mutex> guard(timer.m_mapMutex);
        return timer.mapTimerID2EngineID;
    }
};

}  // namespace test
}  // namespace Norvfm
