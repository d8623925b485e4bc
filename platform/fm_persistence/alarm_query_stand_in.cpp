/*
 * Tests a record against a condition, orders the csns a query found and gives out a scripted
 * reply. None of it keeps alarms; records and csns come from the caller.
 */
#include "fm_persistence/alarm_query_stand_in.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "fmtask/result_codes.h"

namespace Norvfm {
namespace host {

namespace {

bool TermHolds(const TargetConditionCode::Term& term, const AlmRecord_t& record) {
    switch (term.field) {
        case TargetConditionCode::FIELD_NE:
            return record.nefdn == term.value;
        case TargetConditionCode::FIELD_LEVEL:
            // Levels compare as text: for level 3 the value "3" holds, "03" does not.
            return std::to_string(record.level) == term.value;
        default:
            return false;
    }
}

}  // namespace

bool ConditionHolds(const TargetConditionCode& condition, const AlmRecord_t& record) {
    return std::all_of(condition.terms.begin(), condition.terms.end(),
                       [&](const TargetConditionCode::Term& term) { return TermHolds(term, record); });
}

int32_t OrderCsns(const std::vector<FieldSortItem_t>& sort, std::vector<int32_t>& csns,
                  std::deque<int32_t>& out) {
    out.clear();
    // Only the first sort item is looked at; later ones have no effect.
    if (!sort.empty() && (sort.front().field != 1 || sort.front().order != 1)) return FM_PARA_ERROR;
    std::sort(csns.begin(), csns.end());
    // unique drops only neighbouring repeats, so the sort must come first: 7,3,7 becomes 3,7,7,
    // then 3,7.
    csns.erase(std::unique(csns.begin(), csns.end()), csns.end());
    out.assign(csns.begin(), csns.end());
    return FM_OK;
}

int32_t QueryScript::Answer(const char* store) const {
    if (m_raise) throw std::runtime_error(std::string(store) + " query failed");
    return m_code;
}

}  // namespace host
}  // namespace Norvfm
