#include "fm_persistence/alarm_log_mgr.h"

#include <string>

#include "call_journal.h"
#include "common_log/trace_client.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlarmLogMgr, instance)

CAlarmLogMgr::CAlarmLogMgr() : CAlarmOperatorBase("CAlarmLogMgr") {}

CAlarmLogMgr::~CAlarmLogMgr() = default;

int32_t CAlarmLogMgr::queryByIndex(const std::list<int32_t>& csns, std::map<int32_t, AlmRecord_t>& records,
                                   FailMap_t& failMap) {
    host::Journal("CAlarmLogMgr::queryByIndex", host::JoinItems(csns));
    return findRows(csns, records, failMap);
}

int32_t CAlarmLogMgr::queryByIndex(int selector, const std::list<int32_t>& csns,
                                   std::list<AlmRecord_t>& records, FailMap_t& failMap) {
    host::Journal("CAlarmLogMgr::queryByIndex", std::to_string(selector) + " " + host::JoinItems(csns));
    return findRows(csns, records, failMap);
}

void CAlarmLogMgr::getAllAlarmLogTableInfos() {
    host::Journal("CAlarmLogMgr::getAllAlarmLogTableInfos");
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS,
                       "CAlarmLogMgr::getAllAlarmLogTableInfos, rows written:%llu",
                       static_cast<unsigned long long>(m_rows.Total()));
}

}  // namespace Norvfm
