// The visitor that finds the current alarms of an NE by the serial numbers the device gave them.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_set>

#include "fm_persistence/alarm_visitor.h"
#include "fmhost_export.h"

namespace Norvfm {

// Appends to `found` every visited alarm of the NE (by NE FDN) whose device serial number was asked
// for, and takes that number out of m_setDevCsn, which begins with every number asked for (each
// once): after the walk it holds those no alarm matched.
class FMHOST_API GetAlmsByNefdnDevcsnsVisitor : public AlarmVisitor {
  public:
    GetAlmsByNefdnDevcsnsVisitor(const std::string& neFdn, const std::list<int32_t>& devCsns,
                                 std::list<AlmRecord_t>& found);
    void visit(const AlmRecord_t& alarm) override;

    std::set<int32_t> m_setDevCsn;

  private:
    std::string m_neFdn;
    std::unordered_set<int32_t> m_asked;  // one look-up per visited alarm
    std::list<AlmRecord_t>& m_found;
};

}  // namespace Norvfm
