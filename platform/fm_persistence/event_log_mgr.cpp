/*
 * Appends events to the inherited m_rows and answers from it: look-ups by csn go through the base
 * class's findRows, and the table information is a trace of the row total. The configured limit is
 * only reported; adding records does not consult it.
 */
#include "fm_persistence/event_log_mgr.h"

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CEventLogMgr, instance)

CEventLogMgr::CEventLogMgr() : CAlarmOperatorBase("CEventLogMgr") {}

CEventLogMgr::~CEventLogMgr() = default;

int32_t CEventLogMgr::addRecords(AlmList& events) {
    // The result is FM_OK for an empty list as well.
    m_rows.AddAll(events);
    return FM_OK;
}

int32_t CEventLogMgr::queryByIndex(const std::list<int32_t>& csns, std::list<AlmRecord_t>& records,
                                   FailMap_t& failMap) {
    host::Journal("CEventLogMgr::queryByIndex", host::JoinItems(csns));
    return findRows(csns, records, failMap);
}

void CEventLogMgr::getAllEventLogTableInfos() {
    host::Journal("CEventLogMgr::getAllEventLogTableInfos");
    // The cast makes the argument fit %llu whatever integer type the total has.
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS,
                       "CEventLogMgr::getAllEventLogTableInfos, rows written:%llu",
                       static_cast<unsigned long long>(m_rows.Total()));
}

int32_t CEventLogMgr::getUpperLimit() {
    return m_upperLimit;
}

}  // namespace Norvfm
