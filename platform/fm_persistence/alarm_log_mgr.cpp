#include "fm_persistence/alarm_log_mgr.h"

#include <set>
#include <string>
#include <unordered_map>

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fmtask/result_codes.h"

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

int32_t CAlarmLogMgr::getAlarmsByDevCsn(const std::string& neFdn, const std::list<int32_t>& devCsns,
                                        std::list<AlmRecord_t>& found, std::list<int32_t>& notFound) {
    host::Journal("CAlarmLogMgr::getAlarmsByDevCsn", neFdn + " " + std::to_string(devCsns.size()));
    const std::set<int32_t> asked(devCsns.begin(), devCsns.end());
    std::unordered_map<int32_t, AlmPtr> newest;  // the rows are kept oldest first
    m_rows.ForEach([&](AlmPtr& row) {
        if (row && row->getNE() == neFdn && asked.count(row->devCsn)) newest[row->devCsn] = row;
    });
    std::set<int32_t> done;
    for (int32_t devCsn : devCsns) {
        if (!done.insert(devCsn).second) continue;
        auto row = newest.find(devCsn);
        if (row == newest.end())
            notFound.push_back(devCsn);
        else
            found.push_back(*row->second);
    }
    return FM_OK;
}

void CAlarmLogMgr::getAllAlarmLogTableInfos() {
    host::Journal("CAlarmLogMgr::getAllAlarmLogTableInfos");
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS,
                       "CAlarmLogMgr::getAllAlarmLogTableInfos, rows written:%llu",
                       static_cast<unsigned long long>(m_rows.Total()));
}

int32_t CAlarmLogMgr::getUpperLimit() {
    return m_upperLimit;
}

}  // namespace Norvfm
