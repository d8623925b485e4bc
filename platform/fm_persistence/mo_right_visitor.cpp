/*
 * Turns each visited alarm into one entry holding its own copies of the ids and names.
 */
#include "fm_persistence/mo_right_visitor.h"

#include <utility>

namespace Norvfm {

void MORightVisitor::visit(const AlmRecord_t& alarm) {
    MORightEntry_t entry;
    // For an alarm with list id 40 and log id 7, id is 40 in a walk by list and 7 otherwise; logId
    // is 7 both times.
    entry.id = m_byListId ? alarm.getListId() : alarm.getLogId();
    entry.logId = alarm.getLogId();
    entry.neOid = alarm.nefdn;
    entry.neFdn = alarm.getNE();
    entry.moDn = alarm.getMoDn();
    entry.linkDn = alarm.getLinkDn();
    m_entries.push_back(std::move(entry));
}

}  // namespace Norvfm
