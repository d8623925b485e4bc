// The event-log service: queries by condition.
#include <string>

#include "call_journal.h"
#include "fm_persistence/event_log_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t CEventLogMgr::queryIndex(const std::vector<FieldSortItem_t>& sort,
                                 const TargetConditionCode& condition, int32_t option,
                                 std::deque<int32_t>& csns, CFMCounter* counter) {
    // The counter is only tested for null and never dereferenced, so a call without one is valid.
    host::Journal("CEventLogMgr::queryIndex",
                  std::to_string(option) + (counter ? " counter" : " no-counter"));
    csns.clear();
    const int32_t scripted = m_queryScript.Answer("CEventLogMgr");
    // A scripted code other than FM_OK ends the query before any row is read, with csns already
    // emptied.
    if (scripted != FM_OK) return scripted;
    std::vector<int32_t> found;
    m_rows.ForEach([&](const AlmPtr& row) {
        // Null rows are skipped before the condition dereferences them. Every matching row adds
        // its csn, so a csn on two rows is collected twice before the ordering step.
        if (row && host::ConditionHolds(condition, *row)) found.push_back(row->csn);
    });
    return host::OrderCsns(sort, found, csns);
}

}  // namespace Norvfm
