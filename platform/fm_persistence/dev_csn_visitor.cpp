/*
 * Filters the alarms of a walk by NE FDN and device serial number, using two sets filled from the
 * same list. m_asked stays whole and decides what matches, while m_setDevCsn shrinks to the
 * numbers still unmatched.
 */
#include "fm_persistence/dev_csn_visitor.h"

namespace Norvfm {

// Matches go straight into the caller's list through a reference, so that list must outlive the
// visitor.
GetAlmsByNefdnDevcsnsVisitor::GetAlmsByNefdnDevcsnsVisitor(const std::string& neFdn,
                                                           const std::list<int32_t>& devCsns,
                                                           std::list<AlmRecord_t>& found)
    : m_setDevCsn(devCsns.begin(), devCsns.end()),
      m_neFdn(neFdn),
      m_asked(devCsns.begin(), devCsns.end()),
      m_found(found) {}

void GetAlmsByNefdnDevcsnsVisitor::visit(const AlmRecord_t& alarm) {
    // The test uses m_asked because m_setDevCsn loses a number at its first match: two alarms of
    // the NE with device number 12 are both found.
    if (alarm.getNE() != m_neFdn || m_asked.count(alarm.devCsn) == 0) return;
    m_found.push_back(alarm);
    m_setDevCsn.erase(alarm.devCsn);
}

}  // namespace Norvfm
