// Existence checks of current alarms against their devices. A current alarm may have gone from its
// NE without the clear ever reaching us: a check asks the device plug-ins, NE by NE, which of the
// alarms they no longer hold, clears those in the store as the system (with the alarms the shield
// wants gone, and every alarm of a failed NE that has no zone record), and files per id what could
// not be checked. The log variant ignores the fetch result and writes the store to the database
// after a clear; the list variant also sends alarms with the mark 100000 to their devices, returns a
// failed fetch at once and files the walk's ids through a map of its own. The entry points run
// their worker on a map of their own, so that the single-NE rule never drops what the caller's map
// held before.
#include <initializer_list>
#include <set>
#include <utility>

#include "common/fm_trace.h"
#include "eamutil2db/eam_util2db.h"
#include "fmAlarmShieldLib/alm_shield_api.h"
#include "fm_common/err_csn_num.h"
#include "fm_common/ne_err_code.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/dev_answer_ids.h"
#include "operations/ne_alarm_groups.h"
#include "operations/operate_task_auto_ack_condition.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {

// The last argument of the store's clear for a clear by log ids.
constexpr long kClearByLogIds = 3;
// The store's write of the current alarms after a clear.
constexpr int32_t kStoreCurrentAlarms = 1;
// An alarm the device keeps no copy of is still checked by the list variant when it carries this mark.
constexpr int32_t kCheckOnDeviceMark = 100000;

// The two workers' differences.
struct CheckVariant {
    const char* name;  // the worker's name in its traces
    bool list;
};
const CheckVariant kLogCheck = {"CAlmOperateTask::CheckActiveAlmLog", false};
const CheckVariant kListCheck = {"CAlmOperateTask::CheckActiveAlmList", true};

struct CheckOutcome {
    int result;
    bool fetchFailed;  // the list variant gave up on a failed fetch
};

// Removes every entry whose code is not among `kept`.
void KeepCodes(FailMap_t& failMap, std::initializer_list<int32_t> kept) {
    const std::set<int32_t> keep(kept);
    for (auto it = failMap.begin(); it != failMap.end();)
        it = keep.count(it->first) ? std::next(it) : failMap.erase(it);
}

// A worker: fetch, sort out what no device is asked about, the device walk, the clear of what the
// devices no longer hold, the count.
template <class Walk>
CheckOutcome RunCheck(const CheckVariant& variant, const ClientOPInfo_t& client,
                      const std::list<int32_t>& logIds, FailMap_t& failMap, long& neCount, Walk walk) {
    if (!variant.list && logIds.empty()) return {FM_OK, false};
    FMTRACE(TRACE_PROGRESS, "%s , input inCsns is: %d", variant.name, static_cast<int>(logIds.size()));
    CurAlmMgr& store = *CurAlmMgr::instance(CUR_ALM_TABLE);
    AlmList alarms;
    const int32_t fetched = store.getAlarmByLogId(logIds, alarms, failMap);
    FMTRACE(TRACE_PROGRESS, "%s , get alarms from CurAlmMgr, count is: %d", variant.name,
            static_cast<int>(alarms.size()));
    if (variant.list && fetched != FM_OK && fetched != FM_HOK) return {fetched, true};

    ITOpInfo opInfo;
    opInfo.token = client.token;
    // The ids handled: kept in the store, still held by their devices, or cleared as missing.
    std::list<int32_t> handled;
    std::list<int32_t> sent;
    for (auto it = alarms.begin(); it != alarms.end();) {
        const AlmPtr& alarm = *it;
        if (!alarm) {
            FMTRACE(TRACE_WARNING, "%s, skipped an empty alarm handle", variant.name);
            it = alarms.erase(it);
        } else if (alarm->cleared == 1) {
            addFailedId(failMap, alarm->csn, FM_ALM_CLEARED);
            FMTRACE(TRACE_PROGRESS, "%s,  the alarm is already cleared, csn:%d", variant.name, alarm->csn);
            it = alarms.erase(it);
        } else if (alarm->getBackupedOnSource() == 1 &&
                   !(variant.list && alarm->lMarkValue == kCheckOnDeviceMark)) {
            handled.push_back(alarm->getLogId());  // the device keeps no copy to ask about
            it = alarms.erase(it);
        } else {
            sent.push_back(alarm->getLogId());
            ++it;
        }
    }
    FMTRACE(TRACE_PROGRESS, "%s need check almNum: %d, no back in device : %d", variant.name,
            static_cast<int>(alarms.size()), static_cast<int>(handled.size()));
    if (alarms.empty()) return {variant.list ? FM_OK : FM_FAIL, false};

    // The list variant files the walk and the clear through a map of its own.
    FailMap_t listFiled;
    FailMap_t& filed = variant.list ? listFiled : failMap;
    std::list<int32_t> toClear;
    long checked = 0;
    FailMap_t walkFiled;
    try {
        walk(opInfo, std::move(alarms), toClear, checked, walkFiled, neCount);
    } catch (...) {
        mergeFailMap(walkFiled, filed);
        throw;
    }
    std::set<int32_t> notHeld(toClear.begin(), toClear.end());
    for (const auto& entry : walkFiled) notHeld.insert(entry.second.begin(), entry.second.end());
    for (int32_t id : sent)
        if (!notHeld.count(id)) handled.push_back(id);
    mergeFailMap(walkFiled, filed);

    OperateTaskAutoAckCondition autoAck;
    AlmList cleared;
    store.clearAlarmByLogId(FM_SYSTEM_USER_ID, GetCurrentUtcTime(), toClear, autoAck, cleared, filed,
                            kClearByLogIds);
    for (const AlmPtr& alarm : cleared)
        if (alarm) handled.push_back(alarm->getLogId());
    if (variant.list)
        mergeFailMap(listFiled, failMap);
    else if (!cleared.empty())
        store.storeIntoDB(kStoreCurrentAlarms);

    int result = CountRuleResult(handled, logIds);
    if (variant.list && result == FM_HOK && logIds.size() == 1 && failMap.size() == 1)
        result = failMap.begin()->first;
    return {result, false};
}

// A worker that no exception leaves: it is traced and answered with FM_EXCEPTION.
template <class Walk>
CheckOutcome GuardedCheck(const CheckVariant& variant, const ClientOPInfo_t& client,
                          const std::list<int32_t>& logIds, FailMap_t& failMap, long& neCount, Walk walk) {
    try {
        return RunCheck(variant, client, logIds, failMap, neCount, walk);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s , throw some exception", variant.name);
        return {FM_EXCEPTION, false};
    }
}

// An entry point: the worker on a map of its own, so that the result rule, which may drop entries,
// never drops what the caller's map held; then that map added to the caller's. An exception of the
// worker and a failed fetch pass unchanged; anything else goes through `rule` (result, NE count,
// this check's map).
template <class Walk, class Rule>
int EntryCheck(const CheckVariant& variant, const char* operation, const ClientOPInfo_t& client,
               const std::list<int32_t>& logIds, FailMap_t& failMap, Walk walk, Rule rule) {
    try {
        FailMap_t filed;
        long neCount = 1;
        const CheckOutcome outcome = GuardedCheck(variant, client, logIds, filed, neCount, walk);
        const int result = outcome.result == FM_EXCEPTION || outcome.fetchFailed
                               ? outcome.result
                               : rule(outcome.result, neCount, filed);
        mergeFailMap(filed, failMap);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s, throw some exception", operation);
        return FM_EXCEPTION;
    }
}

}  // namespace

int CAlmOperateTask::checkAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                   FailMap_t& failMap) const {
    return EntryCheck(
        kLogCheck, "CAlmOperateTask::checkAlarmLog", client, logIds, failMap,
        [this](auto&&... args) { doCheckAlarmToDevice(std::forward<decltype(args)>(args)...); },
        [](int result, long neCount, FailMap_t& filed) {
            if (result == FM_OK || neCount != 1) return result;
            // One NE: only what its device said counts.
            KeepCodes(filed, {FM_NE_ERR_1, FM_NE_ERR_2, FM_NE_ERR_3, FM_NE_ERR_4});
            return filed.empty() ? FM_OK : filed.begin()->first;
        });
}

int CAlmOperateTask::checkAlarmList(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                    FailMap_t& failMap) const {
    return EntryCheck(
        kListCheck, "CAlmOperateTask::checkAlarmList", client, logIds, failMap,
        [this](auto&&... args) { doCheckAlarmToDevice(std::forward<decltype(args)>(args)...); },
        [&logIds](int, long neCount, FailMap_t& filed) {
            // One NE: only what its device said, and the ids not found, count.
            if (neCount == 1)
                KeepCodes(filed, {FM_NE_ERR_1, FM_NE_ERR_2, FM_NE_ERR_3, FM_NE_ERR_4, FM_REC_NOT_FOUND});
            if (filed.empty()) return FM_OK;
            if (getErrCsnNum(filed) != static_cast<int32_t>(logIds.size())) return FM_HOK;
            return filed.begin()->first;
        });
}

int CAlmOperateTask::CheckActiveAlmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                       FailMap_t& failMap, long& neCount) const {
    return GuardedCheck(
               kLogCheck, client, logIds, failMap, neCount,
               [this](auto&&... args) { doCheckAlarmToDevice(std::forward<decltype(args)>(args)...); })
        .result;
}

int CAlmOperateTask::CheckActiveAlmList(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                        FailMap_t& failMap, long& neCount) const {
    return GuardedCheck(
               kListCheck, client, logIds, failMap, neCount,
               [this](auto&&... args) { doCheckAlarmToDevice(std::forward<decltype(args)>(args)...); })
        .result;
}

void CAlmOperateTask::checkAlarmToDevice(const ITOpInfo& opInfo, const AlmList& alarms,
                                         std::list<int32_t>& toClear, long& checked, FailMap_t& failMap,
                                         long& neCount) const {
    try {
        doCheckAlarmToDevice(opInfo, alarms, toClear, checked, failMap, neCount);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::checkAlarmToDevice, throw some exception!");
    }
}

void CAlmOperateTask::doCheckAlarmToDevice(const ITOpInfo& opInfo, AlmList alarms,
                                           std::list<int32_t>& toClear, long& checked, FailMap_t& failMap,
                                           long& neCount) const {
    checked = static_cast<long>(alarms.size());
    std::list<NEAlarmClassify> groups;
    MoveIntoNeGroups(alarms, groups);
    neCount = static_cast<long>(groups.size());
    FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::checkAlarmToDevice , input neAlarmSeq size is: %d",
            static_cast<int>(groups.size()));
    // Each group goes once its NE is done, while its alarms are still at hand.
    for (; !groups.empty(); groups.pop_front()) {
        const NEAlarmClassify& group = groups.front();
        if (group.alarms.empty()) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::checkAlarmToDevice  oid:%s no alm. ",
                    group.neOid.c_str());
            continue;
        }
        std::list<int32_t> answered;
        std::string fdn;
        const long answer = operateNEAlms(opInfo, group, answered, fdn);
        std::list<int32_t> missing;
        std::set<int32_t> inMissing;
        KeepAnsweredIds(group.alarms, answered, "CAlmOperateTask::checkAlarmToDevice  fdn:", fdn, missing,
                        inMissing);
        filterByShieldRule(group.alarms, missing, inMissing);

        const int32_t code = transNeErrCode(static_cast<int>(answer));
        if (code != FM_OK) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::checkAlarmToDevice  fdn:%s ret:%d", fdn.c_str(), code);
            // An NE whose FDN is unknown is no NE without a zone record: its alarms stay and are filed.
            std::string zone;
            const bool noZone = !fdn.empty() && EAMUtil2DB::GetZoneInfoByNe(fdn, zone) == EAM_NO_ZONE_INFO;
            // Only a filed alarm leaves the count; one to clear is counted by the clear.
            checked -=
                static_cast<long>(SettleFailedNe(group.alarms, noZone, code, missing, inMissing, failMap));
        }
        toClear.splice(toClear.end(), missing);
    }
    FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::checkAlarmToDevice , need clear alarms count : %d",
            static_cast<int>(toClear.size()));
}

void CAlmOperateTask::filterByShieldRule(const AlmList& alarms, std::list<int32_t>& missing,
                                         std::set<int32_t>& inMissing) const {
    FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::filterByShieldRule before shield  clear alm size:%d",
            static_cast<int>(missing.size()));
    FMAlmShieldApiImpl& shield = *FMAlmShieldApiImpl::instance();
    for (const AlmPtr& alarm : alarms) {
        if (!alarm || inMissing.count(alarm->getLogId())) continue;
        if (shield.isNeedShield(*alarm)) {
            missing.push_back(alarm->getLogId());
            inMissing.insert(alarm->getLogId());
        }
    }
    FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::filterByShieldRule after shield  clear alm size:%d",
            static_cast<int>(missing.size()));
}

int CAlmOperateTask::CheckCurrentAlmLog(const ClientOPInfo_t&, const std::list<int32_t>&, FailMap_t&) {
    return FM_OK;
}

}  // namespace Norvfm
