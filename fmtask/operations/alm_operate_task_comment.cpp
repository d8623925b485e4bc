// Comments and manual notification: operators attach short comments to alarm and event records,
// one at a time or in batches that arrive in pieces, read them back, and send a manual notification
// for records. The comment store is the host's; a comment change holds the mutex of the log service
// it goes to (the event log's for log type 3, else the alarm log's), which the raise of correlated
// alarms also takes, so the two never interleave on the alarm log. Nothing of this library is locked
// while it is held. A manual notification marks each record (identifier 5 set to 1) and announces
// it with a comment-change event of type 3; it takes no lock of its own.
#include <ace/Guard_T.h>
#include <ace/Thread_Mutex.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>

#include "common/audit_forms.h"
#include "common/fm_trace.h"
#include "fm_business/alm_query_task.h"
#include "fm_business/alm_short_comment_mgr.h"
#include "fm_business/tc_buff_mgr.h"
#include "fm_common/common_event_sender.h"
#include "fm_common/err_csn_num.h"
#include "fm_common/user_id_maintain.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "globalutil/norv_global_utils.h"
#include "operations/alm_attr_common.h"
#include "operations/batch_operations.h"
#include "operations/comment_event.h"

namespace Norvfm {

namespace {

constexpr size_t kCommentMaxLength = 255;
constexpr int kCommentMessageType = 255;
constexpr int kCommentEventLog = 3;  // comments: 3 the event log, any other value the alarm log
constexpr int32_t kNotifyIdentifier = 5;
constexpr int32_t kNotifyMarked = 1;
constexpr int32_t kNotifyAuditKind = 5;
const char* const kNotifyKey = "Manu_Send_Notify";

// The mutex of the log service a comment of the log type goes to.
ACE_Thread_Mutex& CommentLogMutex(int logType) {
    if (logType == kCommentEventLog) return CEventLogMgr::instance()->m_mutex;
    return CAlarmLogMgr::instance()->m_mutex;
}

void TraceTooLong(const std::string& comment) {
    FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::changeAlarmComment(update): comment is too long  size:%d ",
            static_cast<int>(comment.size()));
}

// Marks one record as manually notified: 1 and 3 the current alarm, or its alarm-log record once it
// is no longer current (the alarms still being moved there are written out first); 2 the event log.
int32_t MarkNotified(char logType, int32_t csn) {
    switch (logType) {
        case ALM_LOG_CURRENT:
        case ALM_LOG_CURRENT_TOO: {
            const int32_t result = CurAlmMgr::instance(CUR_ALM_TABLE)
                                       ->modifyAlarmIdentifier(csn, kNotifyIdentifier, kNotifyMarked);
            if (result != FM_REC_NOT_FOUND) return result;
            StoreIfDumpingLogs({csn});
            return CAlarmLogMgr::instance()->modifyAlarmIdentifier(csn, kNotifyIdentifier, kNotifyMarked);
        }
        case ALM_LOG_EVENTS:
            return CEventLogMgr::instance()->modifyAlarmIdentifier(csn, kNotifyIdentifier, kNotifyMarked);
        default:
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateLog, error  logType:%d", static_cast<int>(logType));
            return FM_FAIL;
    }
}

}  // namespace

bool CAlmOperateTask::IsCommentTooLong(const std::string& comment) const {
    try {
        const size_t length = NorvGlobalUtils::NorvGetCharLen(comment);
        if (length <= kCommentMaxLength) return false;
        FMTRACE(TRACE_PROGRESS, "CommonBounder::strIsTooLong is too long size is %d ",
                static_cast<int>(length));
        return true;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::IsCommentTooLong, throw some exception!");
        return true;  // a comment that cannot be measured is not taken
    }
}

int CAlmOperateTask::getAlarmComment(int selector, int32_t csn, std::string& comment, std::string& user,
                                     int32_t& time) const {
    try {
        return CAlmShortCommentMgr().getAlarmComment(csn, comment, user, time, selector);
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::getAlarmComment, throw some exception!");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::changeAlarmComment(const ClientOPInfo_t& client, int32_t csn, int logType,
                                        const std::string& comment, const std::string& rightText) {
    if (!g_UserMaintain) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::changeAlarmComment: g_UserMaintain IS NULL");
        return FM_FAIL;
    }
    try {
        if (IsCommentTooLong(comment)) {
            TraceTooLong(comment);
            return FM_COMMENT_TOO_LONG;
        }
        int32_t result = FM_FAIL;
        int messageType = kCommentMessageType;
        {
            ACE_Guard<ACE_Thread_Mutex> guard(CommentLogMutex(logType));
            std::list<AlmRecord_t> records;
            FailMap_t failMap;
            // Without the query service no record can be found.
            result = g_AlarmQueryTask
                         ? g_AlarmQueryTask->queryListAlmEvtsByCsns({csn}, logType, records, failMap)
                         : FM_FAIL;
            if (result == FM_OK && records.empty()) result = FM_REC_NOT_FOUND;
            if (result != FM_OK) {
                FMTRACE(TRACE_ERROR,
                        "CAlmOperateTask::changeAlarmComment: not exist, lCsn is %d, return is:%d ", csn,
                        result);
                return result;
            }
            AlmRecord_t& record = records.front();
            if (CheckUserMORight(client, {record.nefdn}, true) != FM_OK) {
                FMTRACE(TRACE_ERROR,
                        "CAlmOperateTask::changeAlarmComment,CheckUserMORight alm[Csn:%d, nefdn:%s] has no "
                        "Mo right.",
                        csn, record.nefdn.c_str());
                return FM_NO_MO_RIGHT;
            }
            CAlmShortCommentMgr comments;
            if (IsMOAudit() && !comments.hasMoRight(record.nefdn, rightText, client.token)) {
                FMTRACE(TRACE_ERROR,
                        "CAlmOperateTask::changeAlarmComment,alm[Csn:%d, nefdn:%s] has no Mo right.", csn,
                        record.nefdn.c_str());
                return FM_NO_MO_RIGHT;
            }
            result = comments.setAlarmEventComment(client.userId, record, comment, messageType);
            FMTRACE(TRACE_PROGRESS,
                    "CAlmOperateTask::changeAlarmComment(update), return is:%d , iMessageType is: %d", result,
                    messageType);
        }
        FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::changeAlarmComment, all end , return is:%d", result);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::changeAlarmComment exportNeAlm, throw some exception");
        return FM_EXCEPTION;
    }
}

int CAlmOperateTask::batchChangeAlarmComment(const ClientOPInfo_t& client, int32_t batchId, int logType,
                                             const std::string& comment, const std::string&,
                                             FailMap_t& failMap, const std::string& batchText) {
    FuncTraceWrapper scope("CAlmOperateTask::batchChangeAlarmComment");
    CTCBuffMgr* buffer = nullptr;
    bool joined = false;  // the pieces are joined: the client waits for the batch's result
    try {
        if (IsCommentTooLong(comment)) {
            TraceTooLong(comment);
            return FM_COMMENT_TOO_LONG;
        }
        buffer = CTCBuffMgr::Instance();
        std::list<int32_t> ids;
        const int32_t buffered = buffer->BuffMgr(batchId, client.clientId, ids, batchText);
        if (buffered == FM_BATCH_CONTINUE) {
            buffer->SetOperateRst(batchId, client.clientId, FM_BATCH_CONTINUE, failMap, 0, batchText);
            return FM_OK;
        }
        if (buffered != FM_OK) return buffered;
        joined = true;
        int32_t result = FM_FAIL;
        {
            ACE_Guard<ACE_Thread_Mutex> guard(CommentLogMutex(logType));
            result = CAlmShortCommentMgr().batchOpAlarmComment(client, ids, comment, logType, failMap);
        }
        // The failure map may hold ids of earlier calls: the counts stay within the batch.
        const uint32_t total = static_cast<uint32_t>(ids.size());
        uint32_t failed = 0;
        if (result == FM_FAIL)
            failed = total;
        else if (result != FM_OK)
            failed = std::min(total, static_cast<uint32_t>(std::max(0, getErrCsnNum(failMap))));
        const uint32_t succeeded = total - failed;
        if (succeeded > 0 && succeeded < total) {
            FMTRACE(TRACE_PROGRESS, "CAlmOperateTask::batchChangeAlarmComment, return FM_HOK!");
            result = FM_HOK;
        }
        FMTRACE(TRACE_PROGRESS,
                "CAlmOperateTask::batchChangeAlarmComment:lRetVal:%d, uiOriginalCount:%d,uiSucNum:%d, "
                "uiFailedNum:%d ",
                result, static_cast<int>(total), static_cast<int>(succeeded), static_cast<int>(failed));
        buffer->SetOperateRst(batchId, client.clientId, result, failMap, succeeded, batchText);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::batchChangeAlarmComment, throw some exception!");
        if (joined)
            StoreThrownBatchResult("CAlmOperateTask::batchChangeAlarmComment", buffer, batchId,
                                   client.clientId, failMap, batchText);
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::updateLog(const ClientOPInfo_t& client, char logType,
                                const std::list<AlmRecord_t>& records, unsigned int count,
                                const std::wstring& detail) const {
    FuncTraceWrapper scope("CAlmOperateTask::updateLog");
    try {
        CAuditScope audit(count, kNotifyAuditKind, detail, kNotifyKey, client.token);
        int32_t result = FM_OK;
        uint32_t done = 0;
        for (const AlmRecord_t& record : records) {
            const int32_t csn = record.csn;
            result = MarkNotified(logType, csn);
            if (result == FM_OK) {
                result = static_cast<int32_t>(sendCommentChangeEvent(logType, COMMENT_EVENT_NOTIFY, csn));
                if (result == FM_OK)
                    ++done;
                else
                    FMTRACE(TRACE_ERROR,
                            "CAlmOperateTask::updateLog, sendCommentChangeEvent failed , return %d", result);
            } else {
                FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateLog, modifyAlarmNotifyFlag  failed,lCsn:%d",
                        csn);
            }
            FMTRACE(TRACE_DETAIL, "CAlmOperateTask::updateLog succeeded, logType:%d,lCsn:%d",
                    static_cast<int>(logType), csn);
        }
        // A count short of the records done audits no failure rather than a wrapped one.
        audit.setResult(result, count > done ? count - done : 0);
        return result;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::updateLog, throw some exception!");
        return FM_EXCEPTION;
    }
}

long CAlmOperateTask::sendCommentChangeEvent(int logType, int type, int32_t csn) const {
    FuncTraceWrapper scope("CAlmOperateTask::sendCommentChangeEvent");
    try {
        if (type != COMMENT_EVENT_NOTIFY) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::sendCommentChangeEvent  Parameter Error");
            return FM_PARA_ERROR;
        }
        FMTRACE(TRACE_DETAIL, "CAlmOperateTask::sendCommentChangeEvent, lCsn = %d", csn);
        CCommentChangedEvent event;
        BuildCommentChangedEvent(type, csn, logType, event);
        if (!m_pEventSupplier) {
            FMTRACE(TRACE_ERROR, "CAlmOperateTask::sendCommentChangeEvent doPushEvent Error.");
            return FM_OK;
        }
        CCommonEventSender::sendEMEvent(m_pEventSupplier.get(), event,
                                        "CAlmOperateTask::sendCommentChangeEvent");
        return FM_OK;
    } catch (...) {
        FMTRACE(TRACE_ERROR, "CAlmOperateTask::sendCommentChangeEvent send event, throw some exception!");
        return FM_FAIL;
    }
}

}  // namespace Norvfm
