// The current-alarm service: queries by condition and by FDN.
#include <string>

#include "call_journal.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t CurAlmMgr::queryAlarmIndex(const TargetConditionCode& condition,
                                   const std::vector<FieldSortItem_t>& sort, int32_t option,
                                   std::deque<int32_t>& csns) {
    host::Journal("CurAlmMgr::queryAlarmIndex", std::to_string(option));
    // Clearing comes before the scripted reply, so a query that fails that way leaves no csns of
    // an earlier one behind.
    csns.clear();
    const int32_t scripted = m_queryScript.Answer("CurAlmMgr");
    if (scripted != FM_OK) return scripted;
    std::vector<int32_t> found;
    {
        // The lock covers only the filtering; the csns are copied out and ordered after it is
        // released.
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const auto& entry : m_alarms)
            if (host::ConditionHolds(condition, *entry.second)) found.push_back(entry.second->csn);
    }
    return host::OrderCsns(sort, found, csns);
}

void CurAlmMgr::getLogIDByFdn(const std::string& fdn, bool flag, std::list<int32_t>& logIds) {
    host::Journal("CurAlmMgr::getLogIDByFdn", fdn);
    m_logIdByFdnFlags.Add(flag);
    std::lock_guard<std::mutex> guard(m_mutex);
    // Names are compared whole, so a parent FDN does not match by prefix. An alarm matching on
    // both names is added once, and what is added are log ids, not csns, after whatever logIds
    // already holds.
    for (const auto& entry : m_alarms)
        if (entry.second->getNE() == fdn || entry.second->getMoDn() == fdn) logIds.push_back(entry.first);
}

}  // namespace Norvfm
