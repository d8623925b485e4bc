// Acknowledgement and confirmation of current alarms: the plain operations, their audited forms
// with and without the right check, and the periodic auto-acknowledge.
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "common/audit_forms.h"
#include "common/fm_trace.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/auto_ack_filter.h"
#include "operations/own_failure.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {

const char* const kConfirmKey = "Confirm_Current_Active_Alm";
const char* const kUnconfirmKey = "Unconfirm_Current_Active_Alm";
constexpr int32_t kAlarmAuditKind = 5;

// The length of each code's list, taken before a call, to tell the ids the call files.
using FailMapMark = std::map<int32_t, size_t>;

FailMapMark MarkOf(const FailMap_t& failMap) {
    FailMapMark mark;
    for (const auto& entry : failMap) mark[entry.first] = entry.second.size();
    return mark;
}

// The ids filed after the mark.
std::set<int32_t> FiledSince(const FailMapMark& mark, const FailMap_t& failMap) {
    std::set<int32_t> filed;
    for (const auto& entry : failMap) {
        auto old = mark.find(entry.first);
        auto id = entry.second.begin();
        if (old != mark.end()) std::advance(id, std::min(old->second, entry.second.size()));
        filed.insert(id, entry.second.end());
    }
    return filed;
}

// The plain operations' result: the count rule over the given ids this call did not file.
int CountRule(const FailMapMark& mark, const FailMap_t& failMap, const std::list<int32_t>& given) {
    const std::set<int32_t> failed = FiledSince(mark, failMap);
    std::list<int32_t> handled;
    for (int32_t id : given)
        if (!failed.count(id)) handled.push_back(id);
    return CountRuleResult(handled, given);
}

// The work inside an audit scope of kind 5 (detail: the first id) that records the work's result and
// the number of ids in the failure map.
template <class Work>
int WithAuditScope(const char* key, const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                   const FailMap_t& failMap, Work work) {
    CAuditScope audit(static_cast<uint32_t>(logIds.size()), kAlarmAuditKind, AuditDetail(logIds), key,
                      client.token);
    const int result = work();
    audit.setResult(result, static_cast<uint32_t>(getFailedCount(failMap)));
    return result;
}

// Confirm and unconfirm: the right check when asked, the audit scope around the work; with exactly
// one id given and one code in the failure map, the result is that code.
template <class Work>
int AuditedConfirm(const char* operation, const char* key, bool rightCheck, const ClientOPInfo_t& client,
                   const std::list<int32_t>& logIds, FailMap_t& failMap, Work work) {
    if (rightCheck) {
        const int32_t right = CheckRightFirst(key, client.token);
        if (right != FM_OK) {
            FMTRACE(TRACE_WARNING, "%s: client %s has no right", operation, client.clientName.c_str());
            return right;
        }
    }
    return WithAuditScope(key, client, logIds, failMap, [&] {
        bool own = false;
        const int result = WithOwnFailure(logIds, failMap, own, work);
        return logIds.size() == 1 && failMap.size() == 1 ? failMap.begin()->first : result;
    });
}

// The checked entry points: the right check, the audit scope around the work, and the failure map's
// batch result over the ids given, or the operation's own code when it failed filing nothing. With
// `noIdsNoRecord`, no id means FM_OK with no record.
template <class Work>
int CheckedConfirm(const char* key, bool noIdsNoRecord, const ClientOPInfo_t& client,
                   const std::list<int32_t>& logIds, FailMap_t& failMap, Work work) {
    const int32_t right = CheckRightFirst(key, client.token);
    if (right != FM_OK) {
        FMTRACE(TRACE_WARNING, "ConfirmCurAlm Client %s  no right", client.clientName.c_str());
        return right;
    }
    if (noIdsNoRecord && logIds.empty()) return FM_OK;
    return WithAuditScope(key, client, logIds, failMap, [&] {
        bool own = false;
        const int ownResult = WithOwnFailure(logIds, failMap, own, work);
        if (own) return ownResult;  // the operation's own failure wins over an empty map
        int32_t result = FM_OK;
        getBatchResult(failMap, static_cast<int32_t>(logIds.size()), result);
        return result;
    });
}

}  // namespace

int CAlmOperateTask::ackAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                 FailMap_t& failMap, int32_t time) const {
    try {
        const FailMapMark mark = MarkOf(failMap);
        const int32_t ackTime = time == 0 ? GetCurrentUtcTime() : time;
        CurAlmMgr::instance(CUR_ALM_TABLE)->ackAlarmByLogId(client.userId, ackTime, logIds, failMap);
        return CountRule(mark, failMap, logIds);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::ackAlarmLog, throw some exception");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::unAckAlmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                 FailMap_t& failMap) const {
    FuncTraceWrapper scope("CAlmOperateTask::unAckAlmLog");
    try {
        const FailMapMark mark = MarkOf(failMap);
        CurAlmMgr::instance(CUR_ALM_TABLE)
            ->unackAlarmByLogId(client.userId, GetCurrentUtcTime(), logIds, failMap);
        return CountRule(mark, failMap, logIds);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::unAckAlmLog,, throw some exception");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::confirmAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                     FailMap_t& failMap, bool rightCheck) const {
    FuncTraceWrapper scope("CAlmOperateTask::confirmAlarmLog");
    try {
        return AuditedConfirm("CAlmOperateTask::confirmAlarmLog", kConfirmKey, rightCheck, client, logIds,
                              failMap, [&] { return ackAlarmLog(client, logIds, failMap, 0); });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::confirmAlarmLog: unknown exception caught!");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::unconfirmAlarmLog(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                       FailMap_t& failMap, bool rightCheck) const {
    FuncTraceWrapper scope("CAlmOperateTask::unconfirmAlarmLog");
    try {
        return AuditedConfirm(
            "CAlmOperateTask::unconfirmAlarmLog", kUnconfirmKey, rightCheck, client, logIds, failMap, [&] {
                const int result = unAckAlmLog(client, logIds, failMap);
                FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::unconfirmAlarmLog: unAckAlmLog return %d", result);
                return result;
            });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::unconfirmAlarmLog: unknown exception caught");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::ackAlarmLogWithRightCheck(const ClientOPInfo_t& client, const std::list<int32_t>& logIds,
                                               FailMap_t& failMap) const {
    FuncTraceWrapper scope("CAlmOperateTask::ConfirmCurAlm");
    try {
        return CheckedConfirm(kConfirmKey, false, client, logIds, failMap,
                              [&] { return ackAlarmLog(client, logIds, failMap, 0); });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "ConfirmCurAlm, throw some exception");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::unAckAlarmLogWithRightCheck(const ClientOPInfo_t& client,
                                                 const std::list<int32_t>& logIds, FailMap_t& failMap) const {
    FuncTraceWrapper scope("CAlmOperateTask::ConfirmCurAlm");
    try {
        return CheckedConfirm(kUnconfirmKey, true, client, logIds, failMap,
                              [&] { return unAckAlmLog(client, logIds, failMap); });
    } catch (...) {
        FMTRACE(TRACE_ERROR, "ConfirmCurAlm, throw some exception");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::periodicalAutoAckAlarm(long& count) {
    try {
        count = 0;
        AutoAckFilter filter;
        CurAlmMgr::instance(CUR_ALM_TABLE)->autoAckAlarm(filter, count);
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::periodicalAutoAckAlarm, throw some exception!");
        return FM_EXCEPTION;
    }
}

}  // namespace Norvfm
