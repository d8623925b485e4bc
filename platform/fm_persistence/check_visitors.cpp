/*
 * Tallies the alarms of store walks, to find current alarms whose merged list is empty and to
 * collect duration alarms. The list check needs both walks done before its result is written.
 */
#include "fm_persistence/check_visitors.h"

#include "fm_persistence/cur_alm_mgr.h"

namespace Norvfm {

void OccurCountChkVisitor::visit(const AlmRecord_t& alarm) {
    if (m_visitList) {
        ++m_listSizes[alarm.listId];
        ++m_listAlarms;
    } else {
        m_currentLists.emplace_back(alarm.logId, alarm.listId);
    }
}

void OccurCountChkVisitor::outputCheckResult(std::ostream& out) const {
    // Current alarm 5 with list id 9 is reported when no visited list alarm carried list id 9.
    for (const auto& current : m_currentLists)
        if (!m_listSizes.count(current.second))
            out << "ERROR:alm list empty.logId:" << current.first << ",listId:" << current.second << "\n";
    out << "occur count check:cur alm:" << m_currentLists.size() << ",list alm:" << m_listAlarms;
}

void AlmDurationVisitor::visit(const AlmRecord_t& alarm) {
    ++m_handled;
    if (CurAlmMgr::instance()->IsDurationAlarm(alarm.logId)) m_next.insert(alarm.logId);
}

}  // namespace Norvfm
