// Alarm-list locks: operators lock alarm lists so that they stay in place, and unlock them again.
// The current-alarm service keeps the lock state; the task then announces every affected alarm with
// a comment-change event of type 4 (locked) or 5 (unlocked) carrying its list id. The feature can be
// switched off in the settings. No right is checked here: the host's servant has checked it.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/fm_trace.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/norv_setting_op.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/comment_event.h"

namespace Norvfm {

namespace {

// The alarm-list events carry log type 1.
constexpr int32_t kListEventLogType = 1;

// The words of one direction.
struct LockDirection {
    bool lock;
    int32_t eventType;
    const char* disabledTrace;
    const char* resultTrace;
    const char* exceptionTrace;
};

const LockDirection kLock = {
    true, COMMENT_EVENT_LIST_LOCKED,
    "CAlmOperateTask::lockAlmList  function is not enable.pl confige setting to  enable the func.",
    "CAlmOperateTask::lockAlmList: CAlarmListMgr::lockAlmList return %d, input size:%d, output size:%d",
    "CAlmOperateTask::lockAlmList: unknown exception caught"};
const LockDirection kUnlock = {
    false, COMMENT_EVENT_LIST_UNLOCKED,
    "CAlmOperateTask::unlockAlmList  function is not enable.pl confige setting to  enable the func.",
    "CAlmOperateTask::unlockAlmList: CAlarmListMgr::unlockAlmList return %d, input size:%d, output size:%d",
    "CAlmOperateTask::unlockAlmList: unknown exception caught"};

// Locks or unlocks the lists and hands the affected alarms to `announce`, whose result is only
// traced by it: the lock's result is the current-alarm service's.
template <class Announce>
int ChangeListLock(const LockDirection& direction, const std::list<int32_t>& listIds, FailMap_t& failMap,
                   Announce announce) {
    try {
        if (!CNorvSettingOP::instance()->enableAlmListLockFunc()) {
            FMTRACE(TRACE_ERROR, "%s", direction.disabledTrace);
            return FM_LOCK_FUNC_DISABLED;
        }
        CurAlmMgr* current = CurAlmMgr::instance(CUR_ALM_TABLE);
        AlmList affected;
        const int32_t result = direction.lock ? current->lockAlmList(listIds, affected, failMap)
                                              : current->unlockAlmList(listIds, affected, failMap);
        FMTRACE(TRACE_PROGRESS, direction.resultTrace, result, static_cast<int>(listIds.size()),
                static_cast<int>(affected.size()));
        announce(affected, direction.eventType);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s", direction.exceptionTrace);
        return FM_EXCEPTION;
    }
}

}  // namespace

int CAlmOperateTask::lockAlmList(const ClientOPInfo_t&, const std::list<int32_t>& listIds, FailMap_t& failMap,
                                 unsigned int&) const {
    return ChangeListLock(kLock, listIds, failMap, [this](const AlmList& affected, int32_t type) {
        return notifyChangeLockIdentifier(affected, type);
    });
}

int CAlmOperateTask::unlockAlmList(const ClientOPInfo_t&, const std::list<int32_t>& listIds,
                                   FailMap_t& failMap, unsigned int&) const {
    return ChangeListLock(kUnlock, listIds, failMap, [this](const AlmList& affected, int32_t type) {
        return notifyChangeLockIdentifier(affected, type);
    });
}

long CAlmOperateTask::notifyChangeLockIdentifier(const AlmList& alarms, int type) const {
    FMTRACE(TRACE_DETAIL, "CAlmOperateTask::notifyChangeLockIdentifier, count:%d",
            static_cast<int>(alarms.size()));
    if (alarms.empty()) return FM_OK;
    if (type != COMMENT_EVENT_LIST_LOCKED && type != COMMENT_EVENT_LIST_UNLOCKED) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::notifyChangeLockIdentifier  Parameter Error");
        return FM_PARA_ERROR;
    }
    // Positions of the alarms given and of those announced, for the count rule.
    std::vector<size_t> given;
    std::vector<size_t> announced;
    size_t position = 0;
    for (const AlmPtr& alarm : alarms) {
        given.push_back(position);
        try {
            if (!alarm) throw std::invalid_argument("empty alarm handle");
            CCommentChangedEvent event;
            BuildCommentChangedEvent(type, alarm->getListId(), kListEventLogType, event);
            if (m_pEventSupplier)
                CCommonEventSender::sendEMEvent(m_pEventSupplier.get(), event,
                                                "CAlmOperateTask::notifyChangeLockIdentifier");
            else
                FMTRACE(TRACE_ERROR, "CAlmOperateTask::notifyChangeLockIdentifier doPushEvent Error.");
            announced.push_back(position);
        } catch (...) {
            FMTRACE(TRACE_ERROR,
                    "CAlmOperateTask::notifyChangeLockIdentifier send event, throw some exception!");
        }
        ++position;
    }
    return CountRuleResult(announced, given);
}

}  // namespace Norvfm
