// Attribute changes of alarms and events by serial number: level changes checked first, current
// alarms changed by the current-alarm service (those no longer current handed on to the alarm log),
// events in the event log; changed log records reported to fault post-processing, and changed match
// keys handed to merge and clear matching. Each change is applied, reported and key-matched before
// the next one starts.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <map>
#include <system_error>

#include "common/fm_trace.h"
#include "common/service_stop.h"
#include "fm_common/match_keys.h"
#include "fm_common/num_string.h"
#include "fm_common/rec_string_map.h"
#include "fm_message/message_send_tool.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/clear_match_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fm_persistence/merge_match_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "operations/alm_attr_common.h"

namespace Norvfm {

namespace {

constexpr int kPostProcessAttrChange = 5;
constexpr int kMergeKeyChange = 11;
constexpr int kClearKeyChange = 12;
constexpr long kEventOldFlag = -1;

bool IsCurrentAlarmLog(char logType) {
    return logType == ALM_LOG_CURRENT || logType == ALM_LOG_CURRENT_TOO;
}

bool HasPair(const AlarmAttribute_t& attr, const char* name) {
    return std::any_of(attr.lstNV.begin(), attr.lstNV.end(),
                       [&](const FMNameValue_t& pair) { return pair.name == name; });
}

// The value of an integer text, false when it is none or lies outside int.
bool ToInt(const std::string& text, int& value) {
    if (!isValidIntNumStr(text)) return false;
    const char* first = text.c_str() + (text[0] == '+' ? 1 : 0);
    const char* last = text.c_str() + text.size();
    const auto parsed = std::from_chars(first, last, value);
    return parsed.ec == std::errc() && parsed.ptr == last;
}

// The checks of a level change: csns to change, and a value that is an int, fits a char and names
// a configured level (a wider value is never narrowed into a valid one).
bool LevelChangeAccepted(const AlarmAttribute_t& attr) {
    if (attr.lstCsn.empty()) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute,lstCsn.empty Failed!");
        return false;
    }
    int level = 0;
    if (!ToInt(attr.lstNV.front().value, level)) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute invalid level!");
        return false;
    }
    if (level < CHAR_MIN || level > CHAR_MAX ||
        !CRecStringMap::Instance()->isAlmLevelValid(static_cast<char>(level))) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute, invalid level:%d", level);
        return false;
    }
    return true;
}

// The result over the changes: none applied FM_FAIL, some FM_HOK, all FM_OK.
long ChangeCountResult(size_t succeeded, size_t expected) {
    if (succeeded == 0) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute fail");
        return FM_FAIL;
    }
    if (succeeded < expected) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute HOK,expect: %d, succeed: %d",
                static_cast<int>(expected), static_cast<int>(succeeded));
        return FM_HOK;
    }
    return FM_OK;
}

// Marks a changed log record and appends a copy of it to the changed-record list.
void ReportChanged(const AlarmAttribute_t& attr, AlmRecord_t& record, long oldFlag, AlmList& changed) {
    record.setAlarmEventFlag(1);
    CurAlmMgr::instance(CUR_ALM_TABLE)->setAlmChangeFlg(attr, record, oldFlag);
    changed.push_back(AlmPtr(new AlmRecord_t(record)));
}

enum class LogKind { ALARMS, EVENTS };

// Applies the change to the log and, with `report`, reads the changed records back (a failed query
// is traced and what it found still reported), marks each with its old flag word and appends a copy
// to `changed`. FM_OK, or FM_FAIL when the log refused the change.
template <class QueryAfter, class OldFlag>
long ChangeLogRecords(CAlarmOperatorBase& log, LogKind kind, const AlarmAttribute_t& attr, FailMap_t& failMap,
                      bool report, QueryAfter queryAfter, OldFlag oldFlag, AlmList& changed) {
    const int32_t result = log.setAlmAttr(attr, failMap);
    if (result == FM_FAIL) {
        if (kind == LogKind::ALARMS)
            FMTRACE(TRACE_ERROR,
                    "CAlmOperateTask::setAlmLogAttr, CAlarmLogMgr::instance ()->setAlmAttr fail, Rtn: %d",
                    result);
        else
            FMTRACE(TRACE_ERROR,
                    "CAlmOperateTask::setEvtLogAttr, CEventLogMgr::instance ()->setAlmAttr fail, Rtn: %d",
                    result);
        return FM_FAIL;
    }
    if (!report) return FM_OK;
    std::list<AlmRecord_t> after;
    const int32_t queried = queryAfter(after);
    if (queried == FM_FAIL) {
        if (kind == LogKind::ALARMS)
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlmLogAttr, query _afterChange alarm fail, Rtn: %d",
                    queried);
        else
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::setEvtLogAttr, query _afterChange event fail, Rtn: %d",
                    queried);
    }
    for (AlmRecord_t& record : after) ReportChanged(attr, record, oldFlag(record), changed);
    return FM_OK;
}

}  // namespace

long CAlmOperateTask::setAlarmAttribute(const ClientOPInfo_t&, char logType,
                                        const std::list<AlarmAttribute_t>& attrs, FailMap_t& failMap,
                                        bool report, bool passThrough) const {
    FuncTraceWrapper scope("CAlmOperateTask::setAlarmAttribute");
    try {
        FMTRACE(TRACE_DETAIL, "CAlmOperateTask::setAlarmAttribute logType: %d, attributeList size: %d",
                logType, static_cast<int>(attrs.size()));
        size_t succeeded = 0;
        for (const AlarmAttribute_t& attr : attrs) {
            if (IsSystemStopping("CAlmOperateTask::setAlarmAttribute")) break;
            bool keyChange = false;
            if (attr.lstNV.empty()) {
                FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute, lstNV is empty!");
            } else {
                const std::string& name = attr.lstNV.front().name;
                keyChange = name == "ExtendInfo" || name == "DevCsn";
                if (name == "AlmLevel" && !LevelChangeAccepted(attr)) continue;
            }
            ChangeOp op;
            AlmList changed;
            long result = FM_FAIL;
            if (IsCurrentAlarmLog(logType)) {
                result = setCurAlmAttr(attr, failMap, report, op, changed, passThrough);
            } else if (logType == ALM_LOG_EVENTS) {
                result = setEvtLogAttr(attr, failMap, report, changed);
            } else {
                FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::setAlarmAttribute, invalid logType:%d", logType);
                return FM_FAIL;
            }
            if (result == FM_OK) ++succeeded;
            if (!changed.empty()) {
                CFMMessageSendTool::instance()->sendFaultPostProcessMessage(kPostProcessAttrChange,
                                                                            CurAlmLogOpFlag(), changed, true);
                FMTRACE(TRACE_PROGRESS,
                        "CAlmOperateTask::setAlarmAttribute, the code of massage is: %d, rec size: %d",
                        kPostProcessAttrChange, static_cast<int>(changed.size()));
            }
            if (keyChange && IsCurrentAlarmLog(logType)) sendChangeKeyToPre(op.almListBf, op.almListAf);
        }
        return ChangeCountResult(succeeded, attrs.size());
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlarmAttribute, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::setCurAlmAttr(const AlarmAttribute_t& attr, FailMap_t& failMap, bool report,
                                    ChangeOp& op, AlmList& changed, bool passThrough) const {
    FuncTraceWrapper scope("CAlmOperateTask::setCurAlmAttr");
    try {
        CurAlmMgr* current = CurAlmMgr::instance(CUR_ALM_TABLE);
        std::list<int32_t> notCurrent;
        const int32_t result = current->setAlarmAttrByLogId(attr, notCurrent, op, passThrough, true);
        if (result != FM_OK) {
            FMTRACE(
                TRACE_ERROR,
                "CAlmOperateTask::setAlarmAttribute, CurAlmMgr::instance()->setAlarmAttribute fail, Rtn: %d",
                result);
            return result;
        }
        if (!notCurrent.empty()) {
            StoreIfDumpingLogs(notCurrent);
            AlarmAttribute_t logAttr;
            logAttr.lstCsn = notCurrent;
            logAttr.lstNV = attr.lstNV;
            // The log change may fail for csns that are gone altogether; the current change stands.
            setAlmLogAttr(logAttr, failMap, report, changed);
        }
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setCurAlmAttr, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::setAlmLogAttr(const AlarmAttribute_t& attr, FailMap_t& failMap, bool report,
                                    AlmList& changed) const {
    FuncTraceWrapper scope("CAlmOperateTask::setAlmLogAttr");
    try {
        CAlarmLogMgr* log = CAlarmLogMgr::instance();
        const bool flagChange = HasPair(attr, "para8");
        // The queries file their misses apart: when the change goes ahead, setAlmAttr files the csns
        // it lacks, so each csn is filed once.
        FailMap_t queryMisses;
        std::map<int32_t, AlmRecord_t> before;
        if (report && flagChange) {
            const int32_t result = log->queryByIndex(attr.lstCsn, before, queryMisses);
            if (result == FM_FAIL || before.empty()) {
                if (result == FM_FAIL)
                    FMTRACE(TRACE_ERROR,
                            "CAlmOperateTask::setAlmLogAttr, query alarm para8 value fail, Rtn: %d", result);
                else
                    FMTRACE(TRACE_ERROR,
                            "CAlmOperateTask::setAlmLogAttr, query alarm para8 value fail, query no alarms!");
                mergeFailMap(queryMisses, failMap);
                return FM_FAIL;
            }
        }
        const auto queryAfter = [&](std::list<AlmRecord_t>& after) {
            return log->queryByIndex(3, attr.lstCsn, after, queryMisses);
        };
        const auto oldFlag = [&](const AlmRecord_t& record) -> long {
            if (!flagChange) return 0;
            auto old = before.find(record.csn);
            if (old != before.end()) return old->second.para8;
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlmLogAttr, query alarm in alarmMap failed, csn: %d",
                    record.csn);
            return record.para8;  // unknown before: no flag change is claimed
        };
        return ChangeLogRecords(*log, LogKind::ALARMS, attr, failMap, report, queryAfter, oldFlag, changed);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setAlmLogAttr, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::setEvtLogAttr(const AlarmAttribute_t& attr, FailMap_t& failMap, bool report,
                                    AlmList& changed) const {
    FuncTraceWrapper scope("CAlmOperateTask::setEvtLogAttr");
    try {
        CEventLogMgr* log = CEventLogMgr::instance();
        FailMap_t queryMisses;
        const auto queryAfter = [&](std::list<AlmRecord_t>& after) {
            return log->queryByIndex(attr.lstCsn, after, queryMisses);
        };
        const auto oldFlag = [](const AlmRecord_t&) { return kEventOldFlag; };
        return ChangeLogRecords(*log, LogKind::EVENTS, attr, failMap, report, queryAfter, oldFlag, changed);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::setEvtLogAttr, throw some exception!");
        return FM_EXCEPTION;
    }
}

void CAlmOperateTask::sendChangeKeyToPre(const AlmList& before, const AlmList& after) const {
    std::list<FMNameValue_t> clearKeys;
    std::list<FMNameValue_t> mergeKeys;
    createMatchKeys(before, after, clearKeys, mergeKeys);
    FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::sendChangeKeyToPre almListBf.size:%d, matchInfoList:%d",
            static_cast<int>(before.size()), static_cast<int>(clearKeys.size()));
    CFMMergeMatchMgr::instance()->processEvent(kMergeKeyChange, mergeKeys);
    CFMClearMatchMgr::instance()->processEvent(kClearKeyChange, clearKeys);
}

}  // namespace Norvfm
