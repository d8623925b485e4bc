#include "fm_business/alm_query_task.h"

#include <string>

#include "call_journal.h"
#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

CAlmQueryTask* g_AlarmQueryTask = nullptr;

CAlmQueryTask::~CAlmQueryTask() = default;

void CAlmQueryTask::CloseClientQuery(int32_t sessionId) {
    host::Journal("CAlmQueryTask::CloseClientQuery", std::to_string(sessionId));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_queries.erase(sessionId);
}

int32_t CAlmQueryTask::queryListAlmEvtsByCsns(const std::list<int32_t>& csns, int logType,
                                              std::list<AlmRecord_t>& records, FailMap_t& failMap) {
    host::Journal("CAlmQueryTask::queryListAlmEvtsByCsns",
                  std::to_string(logType) + " " + host::JoinItems(csns));
    CAlarmOperatorBase* log = logType == 3 ? static_cast<CAlarmOperatorBase*>(CEventLogMgr::instance())
                                           : static_cast<CAlarmOperatorBase*>(CAlarmLogMgr::instance());
    log->RowsOf(csns, records, failMap);
    return FM_OK;
}

void CAlmQueryTask::OpenQuery(int32_t sessionId) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_queries.insert(sessionId);
}

std::set<int32_t> CAlmQueryTask::OpenQueries() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_queries;
}

}  // namespace Norvfm
