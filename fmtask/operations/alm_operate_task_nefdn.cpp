// NE FDN update: when an NE moves to a new FDN, its FDN ids and current alarms move with it while the
// receive thread is paused, so that no record is handed over under names that are being changed;
// the change is queued for the records the receive thread still fetches, and the alarm and event
// logs are rewritten afterwards by a one-shot job on the task manager's worker.
#include <ace/Guard_T.h>

#include <memory>
#include <new>

#include "common/asyn_msg_pack.h"
#include "common/fm_trace.h"
#include "common/library_lookup.h"
#include "common/task_pass.h"
#include "fm_common/calculate_time.h"
#include "fm_common/fdn_manager.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fm_persistence/merge_match_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/alm_rec_task.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {

constexpr int32_t kStartTimeLead = 3;
constexpr int32_t kStoreAfterChange = 2;

// Resumes the receive thread's fetching once, at Resume() or when the scope ends however it ends:
// a flag left false would stop the intake for good.
class FetchResumeGuard {
  public:
    explicit FetchResumeGuard(CAlmRecTask& task) : m_task(&task) {}
    ~FetchResumeGuard() { Resume(); }
    FetchResumeGuard(const FetchResumeGuard&) = delete;
    FetchResumeGuard& operator=(const FetchResumeGuard&) = delete;

    // setFetchAlmFlag lets no exception out.
    void Resume() {
        CAlmRecTask* task = m_task;
        m_task = nullptr;
        if (task) task->setFetchAlmFlag(true);
    }

  private:
    CAlmRecTask* m_task;
};

// An empty old FDN would name every FDN in the host's lookups; an empty new one has nowhere to go.
bool HasEveryName(const FdnUpdateSource& change) {
    return !change.oldFdn.empty() && !change.oldNeFdn.empty() && !change.newFdn.empty() &&
           !change.newNeFdn.empty();
}

// One log step of the job: false when it answers other than FM_OK or throws (its failure either
// way; the job goes on).
template <class Call>
bool LogStepDone(Call call) {
    try {
        return call() == FM_OK;
    } catch (...) {
        return false;
    }
}

// Moves one log's rows to the new NE FDN id, then (when the FDN manager changed ids) to the changed
// ids; `kind` names the log in the traces ("alarm", "event").
void MoveLogRows(CAlarmOperatorBase* (*log)(), const char* kind, const UpdateNefdnParams& p) {
    if (!LogStepDone([&] { return log()->updateNefdn(p.oldNeFdnId, p.newNeFdnId, p.fdnIds, p.newNeType); }))
        FMTRACE(TRACE_ERROR, "Update %s NE FDN failed. oldnefdnid=%d, newnefdnid=%d, oldfndidset size=%d",
                kind, p.oldNeFdnId, p.newNeFdnId, static_cast<int>(p.fdnIds.size()));
    if (!p.changedIds.empty() && !LogStepDone([&] { return log()->updateFDNID(p.changedIds); }))
        FMTRACE(TRACE_ERROR, "Update %s FDNID failed. oldnefdnid=%d, newnefdnid=%d, needChangedMap size=%d",
                kind, p.oldNeFdnId, p.newNeFdnId, static_cast<int>(p.changedIds.size()));
}

}  // namespace

long CAlmOperateTask::updateNefdn(const std::list<FMNameValue_t>& request) {
    try {
        CCalculateTime timing("CAlmOperateTask::updateNefdn", 1);
        FdnUpdateSource change(request);
        FMTRACE(TRACE_PROGRESS,
                "CAlmOperateTask::updateNefdn checkNewFdnIsExist oldFdn:%s, oldNeFdn:%s, oldNEType:%d, "
                "newFdn:%s, newNeFdn:%s, newNEType:%d, lStartTime:%d",
                change.oldFdn.c_str(), change.oldNeFdn.c_str(), change.oldNEType, change.newFdn.c_str(),
                change.newNeFdn.c_str(), change.newNEType, change.lStartTime);
        if (!HasEveryName(change)) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateNefdn, an old or new FDN of the change is empty");
            return FM_FAIL;
        }
        // This copy serves the id tables and the current alarms; the receive thread gets the request's
        // own start time.
        change.lStartTime += kStartTimeLead;

        ACE_Guard<ACE_Thread_Mutex> serial(m_nefdnMutex);
        SingletonLease<CAlmRecTask> receiver = LeaseAlmRecTask();
        if (!receiver) {
            FMTRACE(TRACE_WARNING,
                    "CAlmOperateTask::updateNefdn, no alarm receive task (stopping), nothing done");
            return FM_FAIL;
        }
        receiver->setFetchAlmFlag(false);
        FetchResumeGuard resume(*receiver.get());

        CFdnManager* fdns = CFdnManager::instance();
        if (fdns->updateNefdnID(change) != FM_OK) {
            resume.Resume();
            FMTRACE(TRACE_ERROR, "allocate new nefdnId for NewNefdn:%s failed", change.newNeFdn.c_str());
            return FM_FAIL;
        }
        const int32_t newNeFdnId = fdns->GetIntFdn(change.newNeFdn);
        const int32_t oldNeFdnId = fdns->GetIntFdn(change.oldNeFdn);
        std::set<int32_t> fdnIds;
        fdns->GetIntFdnListLikeFdn(change.oldFdn, fdnIds);
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::updateNefdn, iNewNefdnId[%d], FdnIdSet.size[%d]",
                newNeFdnId, static_cast<int>(fdnIds.size()));
        if (fdnIds.empty()) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateNefdn need change fdn is empty.");
            receiver->setUpdateNefdnEnd(FdnUpdateSource(request));
            resume.Resume();
            return FM_OK;
        }

        fdns->backOldFdnIdForNefdnUpdate(change.oldFdn);
        std::map<int32_t, int32_t> changedIds;
        fdns->updateNefdn(change, changedIds);
        receiver->setUpdateNefdnEnd(FdnUpdateSource(request));
        std::set<int32_t> logIds;
        CurAlmMgr::instance(CUR_ALM_TABLE)->updateNefdn(change, changedIds, newNeFdnId, logIds);
        CFMClearMatchMgr::instance()->processNefdnUpdate(request, logIds);
        CFMMergeMatchMgr::instance()->processNefdnUpdate(request);
        resume.Resume();

        sendUpdateNefdnAsynMsg(newNeFdnId, change.newNEType, oldNeFdnId, fdnIds, changedIds);
        return FM_OK;
    } catch (...) {
        // The resume guard has given the receive thread back its fetching by now.
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateNefdn, throw some exception!");
        return FM_FAIL;
    }
}

void CAlmOperateTask::sendUpdateNefdnAsynMsg(int32_t newNeFdnId, int32_t newNeType, int32_t oldNeFdnId,
                                             const std::set<int32_t>& fdnIds,
                                             const std::map<int32_t, int32_t>& changed) const {
    FuncTraceWrapper scope("CAlmOperateTask::sendUpdateNefdnAsynMsg");
    std::unique_ptr<UpdateNefdnParams> params(
        new (std::nothrow) UpdateNefdnParams{newNeFdnId, newNeType, oldNeFdnId, fdnIds, changed});
    // Traces its own failure; nothing is queued then, and the update stands without the job.
    PostAsynMsgPack(&updateNefdnInAlarmEventLogs, std::move(params),
                    "CAlmOperateTask::sendUpdateNefdnAsynMsg", FM_FAIL);
}

std::string CAlmOperateTask::getStrFdn(int32_t id) const {
    FuncTraceWrapper scope("CAlmOperateTask::getStrFdn");
    try {
        return CFdnManager::instance()->GetStrFdn(id);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::getStrFdn, throw some exception!");
        return std::string();
    }
}

void CAlmOperateTask::clearOldFdnIdBack() {
    try {
        CFdnManager::instance()->clearOldFdnIdBack();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::clearOldFdnIdBack, throw some exception!");
    }
}

extern "C" int32_t updateNefdnInAlarmEventLogs(void* pParams) {
    std::unique_ptr<UpdateNefdnParams> params = TakeMsgPackArg<UpdateNefdnParams>(pParams);
    try {
        FuncTraceWrapper scope("updateNefdnInAlarmEventLogs");
        CCalculateTime timing("updateNefdnInAlarmEventLogs", 1);
        if (!params) {
            FMTRACE(TRACE_ERROR, "updateNefdnInAlarmEventLogs, pParams is null");
            return FM_FAIL;
        }
        GuardedStep("updateNefdnInAlarmEventLogs", "storeIntoDB",
                    [] { CurAlmMgr::instance(CUR_ALM_TABLE)->storeIntoDB(kStoreAfterChange, nullptr); });
        MoveLogRows([]() -> CAlarmOperatorBase* { return CAlarmLogMgr::instance(); }, "alarm", *params);
        MoveLogRows([]() -> CAlarmOperatorBase* { return CEventLogMgr::instance(); }, "event", *params);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "updateNefdnInAlarmEventLogs, throw some exception!");
        return FM_OK;
    }
}

}  // namespace Norvfm
