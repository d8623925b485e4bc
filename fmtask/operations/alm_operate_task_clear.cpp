// Clearing current alarms: by log ids (through the devices, or directly in the store), by a map of
// log ids or device serial numbers, and on behalf of the system.
#include <list>
#include <set>
#include <utility>

#include "common/fm_trace.h"
#include "common/service_stop.h"
#include "eamutil2db/eam_util2db.h"
#include "fm_common/ne_err_code.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/dev_answer_ids.h"
#include "operations/operate_task_auto_ack_condition.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {

// The last argument of the store's clear: 3 for a clear by log ids, 1 for a clear by an id map.
constexpr long kClearByLogIds = 3;
constexpr long kClearByIdMap = 1;
// In the clear by log ids any mode other than 0 skips the devices, so there 11 works through being
// nonzero.
constexpr int32_t kClearDirectlyMode = 11;

// The log ids of the alarms the store reports cleared; an empty handle is skipped.
std::list<int32_t> ClearedIds(const AlmList& cleared) {
    std::list<int32_t> ids;
    for (const AlmPtr& alarm : cleared) {
        if (!alarm) {
            FMTRACE(TRACE_WARNING,
                    "CAlmOperateTask::clearAlarmLog, the store returned an empty alarm handle");
            continue;
        }
        ids.push_back(alarm->getLogId());
    }
    return ids;
}

// True when the NE has no zone record. A lookup that throws proves nothing: the NE keeps its
// failure, and the walk goes on with the next NE.
bool HasNoZone(const std::string& neOid) {
    try {
        std::string zone;
        // Just this one code yields true. Any other return, a failed lookup included, gives false,
        // and the zone text itself is dropped.
        return EAMUtil2DB::GetZoneInfoByNe(neOid, zone) == EAM_NO_ZONE_INFO;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::clearAlarmLog, zone of Ne:fdn=%s, throw some exception!",
                neOid.c_str());
        return false;
    }
}

// An entry of the id map of the clear by id map: translated (its log id) or left untranslated by
// the device serial number lookup (its device serial number).
using IdMapEntry = std::pair<bool, int32_t>;

}  // namespace

// Works in three stages: fetch the alarms, sort out those that need no device, then let the store
// clear what is left in toClear. With mode 0 a device-held alarm gets into toClear only through
// doClearDevAlarm; with any other mode it goes in directly. Ids that drop out on the way are not
// cleared, but they still weigh in the result, which is counted against the full input list.
int CAlmOperateTask::clearAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                   FailMap_t& failMap, int mode, int32_t time) const {
    FuncTraceWrapper scope("CAlmOperateTask::clearAlarmLog");
    try {
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::clearAlarmLog , input logIds size:%d",
                static_cast<int>(logIds.size()));
        // A time of 0 means now. It is read once, so all alarms of the call get the same clear
        // time.
        const int32_t clearTime = time == 0 ? GetCurrentUtcTime() : time;
        CurAlmMgr& store = *CurAlmMgr::instance(CUR_ALM_TABLE);
        AlmList alarms;
        // The return value is only traced. A lookup that brings back too little shows up as a
        // shorter alarm list, and one that brings back nothing ends at the empty check on toClear.
        const int32_t fetched = store.getAlarmByLogId(logIds, alarms, failMap);
        FMTRACE(
            TRACE_PROGRESS,
            "CAlmOperateTask::clearAlarmLog , getAlarmByLogId return value:%d, query size:%d, return size:%d",
            fetched, static_cast<int>(logIds.size()), static_cast<int>(alarms.size()));

        ITOpInfo opInfo;
        opInfo.token = client.token;
        std::list<int32_t> toClear;
        // The loop has no step of its own because erase already returns the next position. The
        // reference to the handle dies with the erased element, so every read of the alarm comes
        // before the erase. What stays in the list is non-empty, not yet cleared and held by a
        // device; the code after the loop relies on that and does not test the handles again. Of
        // five alarms, one empty, one cleared and one backed up on the source, two stay and
        // toClear holds one.
        for (auto it = alarms.begin(); it != alarms.end();) {
            if (ServiceStopping()) {
                FMTRACE(TRACE_PROGRESS, "fm svc is stoping");
                // Nothing has been cleared at this point, though failMap may already hold alarms
                // found cleared.
                return FM_FAIL;
            }
            const AlmPtr& alarm = *it;
            if (!alarm) {
                FMTRACE(TRACE_WARNING, "CAlmOperateTask::clearAlarmLog, skipped an empty alarm handle");
                it = alarms.erase(it);
            } else if (alarm->cleared == 1) {
                addFailedId(failMap, alarm->csn, FM_ALM_CLEARED);
                FMTRACE(TRACE_PROGRESS,
                        "CAlmOperateTask::clearAlarmLog,  the alarm is already cleared, csn:%d", alarm->csn);
                it = alarms.erase(it);
            } else if (alarm->getBackupedOnSource() == 1) {
                // The device keeps no copy: the store alone clears it.
                toClear.push_back(alarm->getLogId());
                it = alarms.erase(it);
            } else {
                ++it;
            }
        }
        // The throwing form is called here, not clearDevAlarm: an exception must reach the catch
        // below and return FM_EXCEPTION. Were it swallowed, the store would go on to clear a
        // partial list.
        if (mode != 0) {
            for (const AlmPtr& alarm : alarms) toClear.push_back(alarm->getLogId());
        } else {
            doClearDevAlarm(opInfo, alarms, toClear, failMap);
        }
        // A request whose alarms were all cleared before also ends here, with the reasons in
        // failMap.
        if (toClear.empty()) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::clearAlarmLog, successfulClearDevLogIds is empty");
            return FM_FAIL;
        }
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::clearAlarmLog, alloutLogIds size:%d",
                static_cast<int>(toClear.size()));
        OperateTaskAutoAckCondition autoAck;
        AlmList cleared;
        store.clearAlarmByLogId(client.userId, clearTime, toClear, autoAck, cleared, failMap, kClearByLogIds);
        return CountRuleResult(ClearedIds(cleared), logIds);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::clearAlarmLog, throw some exception!");
        return FM_EXCEPTION;
    }
}

// Same work as doClearDevAlarm, but an exception ends here. Ids of the NEs settled before the
// throw stay in logIds, so a caller may find a partial list and gets no return code to tell it so.
void CAlmOperateTask::clearDevAlarm(const ITOpInfo& opInfo, const AlmList& alarms, std::list<int32_t>& logIds,
                                    FailMap_t& failMap) const {
    try {
        doClearDevAlarm(opInfo, alarms, logIds, failMap);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::clearDevAlarm, throw some exception!");
    }
}

// Asks the devices NE by NE and appends to logIds the ids the store may now clear; ids already in
// the list stay. Failures go to failMap. Exceptions from the plug-in call are contained per NE,
// while those from other steps leave the method.
void CAlmOperateTask::doClearDevAlarm(const ITOpInfo& opInfo, const AlmList& alarms,
                                      std::list<int32_t>& logIds, FailMap_t& failMap) const {
    std::list<NEAlarmClassify> groups;
    ClassifyAlarm(alarms, groups);
    FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::clearAlarmLog, NE number: %d", static_cast<int>(groups.size()));
    for (NEAlarmClassify& group : groups) {
        if (group.alarms.empty()) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::clearAlarmLog, clearNeAlarm oid:%s has no alarm. ",
                    group.neOid.c_str());
            continue;
        }
        std::list<int32_t> answered;
        // Set anew for each NE, so a plug-in call that leaves it untouched is translated as not
        // handled and not as the previous NE's answer.
        int answer = DEV_ANSWER_NOT_HANDLED;
        try {
            if (!clearNEAlmsByPlugin(opInfo, group, answered, answer))
                break;  // no platform plug-in: stop here
        } catch (...) {
            // One NE's device failing keeps neither the earlier NEs' clears nor the later NEs waiting.
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::clearAlarmLog, clear Ne:fdn=%s, throw some exception!",
                    group.neOid.c_str());
            // The whole group fails, even if some ids were answered before the throw: the answered
            // list is dropped with this pass of the loop.
            for (const AlmPtr& alarm : group.alarms) addFailedId(failMap, alarm->getLogId(), FM_EXCEPTION);
            continue;
        }
        FMTRACE(TRACE_DETAIL, "CAlmOperateTask::clearAlarmLog, clear Ne:fdn=%s, in:%d, out:%d, ret:%d",
                group.neOid.c_str(), static_cast<int>(group.alarms.size()), static_cast<int>(answered.size()),
                answer);

        std::list<int32_t> cleared;
        std::set<int32_t> seen;
        KeepAnsweredIds(group.alarms, answered, "CAlmOperateTask::clearAlarmLog, clear Ne:fdn=", group.neOid,
                        cleared, seen);

        const int32_t code = transNeErrCode(answer);
        // A good code is not enough, the number must match too. With 5 alarms given, an answer
        // that translates to FM_OK and 3 ids kept, the group still goes through the failure path,
        // with FM_FAIL as its code.
        if (code != FM_OK || cleared.size() != group.alarms.size()) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::clearAlarmLog, clear Ne:fdn=%s ret:%d",
                    group.neOid.c_str(), code);
            const bool noZone = HasNoZone(group.neOid);
            // A device that claims success for fewer alarms than it was given failed for the rest.
            const int32_t failure = code == FM_OK ? FM_FAIL : code;
            SettleFailedNe(group.alarms, noZone, failure, cleared, seen, failMap);
        }
        // Must stay after SettleFailedNe, which is handed the same list. The splice moves the
        // nodes and leaves cleared empty.
        logIds.splice(logIds.end(), cleared);
    }
}

// Clears straight in the store, without asking a device. The map's keys are the ids; the values
// just travel along into notFound and failed. neFdn matters only for device serial numbers, whose
// keys are first translated to log ids.
int CAlmOperateTask::clearAlarmLog(long userId, const std::map<int32_t, int32_t>& idMap,
                                   const std::string& neFdn, long kind, int32_t time,
                                   std::map<int32_t, int32_t>& notFound,
                                   std::map<int32_t, int32_t>& failed) const {
    FuncTraceWrapper scope("CAlmOperateTask::clearAlarmLog");
    try {
        // Checked before the output maps are emptied, so an unknown kind leaves them as the caller
        // passed them.
        if (kind != CLEAR_BY_LOG_ID && kind != CLEAR_BY_DEV_CSN) return FM_FAIL;
        notFound.clear();
        failed.clear();
        CurAlmMgr& store = *CurAlmMgr::instance(CUR_ALM_TABLE);
        std::map<int32_t, int32_t> byLogId;
        if (kind == CLEAR_BY_DEV_CSN)
            store.getLogIDByFdnAndDevCsn(neFdn, idMap, byLogId, notFound);
        else
            byLogId = idMap;
        // This copy must be taken before the failure loop, which adds translated entries to
        // notFound. Counting from notFound itself would put such an entry into the total twice,
        // once as translated and once as untranslated. For a clear by log id the copy is empty.
        const std::map<int32_t, int32_t> untranslated = notFound;

        std::list<int32_t> logIds;
        for (const auto& entry : byLogId) logIds.push_back(entry.first);
        const int32_t clearTime = time == 0 ? GetCurrentUtcTime() : time;
        OperateTaskAutoAckCondition autoAck;
        AlmList cleared;
        FailMap_t failMap;
        store.clearAlarmByLogId(static_cast<int32_t>(userId), clearTime, logIds, autoAck, cleared, failMap,
                                kClearByIdMap);

        for (const auto& entry : failMap) {
            const int32_t code = entry.first;
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::clearAlarmLog, errSeq size [%ld]",
                    static_cast<long>(entry.second.size()));
            // The id enters neither output map, but it still stands in the total counted at the
            // end.
            if (code == FM_ALM_CLEARED) continue;  // already cleared is no failure
            for (int32_t id : entry.second) {
                auto translated = byLogId.find(id);
                // The output maps receive the pair from byLogId, so an id without an entry there
                // has nothing to report.
                if (translated == byLogId.end()) continue;
                if (code == FM_REC_NOT_FOUND) {
                    FMTRACE(
                        TRACE_ERROR,
                        "Error! CAlmOperateTask::clearAlarmLog, errorType:FM_REC_NOT_FOUND, errorCsn [%ld]",
                        static_cast<long>(id));
                    notFound.insert(*translated);
                } else {
                    FMTRACE(TRACE_ERROR,
                            "Error! CAlmOperateTask::clearAlarmLog, errorType:[%ld], errorCsn [%ld]",
                            static_cast<long>(code), static_cast<long>(id));
                    failed.insert(*translated);
                }
            }
        }
        // Every entry of the id map counts: those translated by log id, those left untranslated
        // (kind 1) by device serial number.
        std::list<IdMapEntry> given;
        // The flag keeps the two number ranges apart: log id 7 becomes (true, 7) and an
        // untranslated serial number 7 becomes (false, 7), two separate entries.
        for (const auto& entry : byLogId) given.emplace_back(true, entry.first);
        for (const auto& entry : untranslated) given.emplace_back(false, entry.first);
        std::list<IdMapEntry> handled;
        // Cleared ids always carry true, so an untranslated entry can never match one and counts
        // as not handled.
        for (int32_t id : ClearedIds(cleared)) handled.emplace_back(true, id);
        return CountRuleResult(handled, given);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::clearAlarmLog, throw some exception!");
        return FM_EXCEPTION;
    }
}

// Looks up the given alarms, then clears and acknowledges the matches as the system user. Alarms
// without a match are left in unmatched for the caller. The return value is that of the
// acknowledgement; the outcome of the clear is only traced.
long CAlmOperateTask::AckAndClearAlm(const AlmList& alarms, AlmList& unmatched) const {
    FuncTraceWrapper scope("CAlmOperateTask::AckAndClearAlm");
    try {
        ClientOPInfo_t system;
        system.userId = FM_SYSTEM_USER_ID;
        // Passed to both steps, so clear and acknowledgement carry the same time.
        const int32_t now = GetCurrentUtcTime();
        std::list<int32_t> logIds;
        CurAlmMgr::instance(CUR_ALM_TABLE)->FindAckAndclearAlarm(alarms, unmatched, logIds);
        if (!unmatched.empty())
            FMTRACE(TRACE_PROGRESS,
                    "CAlmOperateTask::doAckAndClearAlmInner, not find the exact alarm. AlmSize: %d",
                    static_cast<int>(unmatched.size()));
        // Last stop check before any change is made here; unmatched is already filled by then.
        if (IsSystemStopping("CAlmMsgOperateTask::UnAckAlms")) return FM_FAIL;
        // No match is a success, not a failure. Without this return the clear would be called with
        // an empty list.
        if (logIds.empty()) return FM_OK;
        FailMap_t failMap;
        const int cleared = clearAlarmLog(system, logIds, failMap, kClearDirectlyMode, now);
        FMTRACE(TRACE_PROGRESS,
                "CAlmOperateTask::doAckAndClearAlmInner, clearAlarmLog return %d, input size:%d", cleared,
                static_cast<int>(logIds.size()));
        // Runs whatever the clear returned, on the same ids, and adds to the same failure map.
        const int acked = ackAlarmLog(system, logIds, failMap, now);
        FMTRACE(TRACE_PROGRESS,
                "CAlmOperateTask::doAckAndClearAlmInner: ackAlarmLog return %d, input size:%d", acked,
                static_cast<int>(logIds.size()));
        return acked;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::AckAndClearAlm, throw some exception!");
        return FM_EXCEPTION;
    }
}

}  // namespace Norvfm
