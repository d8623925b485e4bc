/*
 * Copies visited alarms, and missing ids, into lists the caller owns; those lists must outlive the
 * visitors.
 */
#include "fm_persistence/cor_alm_visitors.h"

namespace Norvfm {

void ActiveCorAlmVisitor::visit(const AlmRecord_t& alarm) {
    if (alarm.cleared != 1 && !alarm.getRootId().empty()) m_out.push_back(alarm);
}

void AlarmForLstVisitor::visit(const AlmRecord_t& alarm) {
    m_found.push_back(alarm);
}

void AlarmForLstVisitor::visitMissing(int32_t id) {
    m_notFound.push_back(id);
}

}  // namespace Norvfm
