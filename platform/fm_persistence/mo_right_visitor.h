// Collects what the MO-right checks of a batch need from each current alarm visited: the requested id
// (the alarm's list id or its log id) and the alarm's NE and managed-object names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fm_persistence/alarm_visitor.h"
#include "fmhost_export.h"

namespace Norvfm {

// One visited alarm.
struct FMHOST_API MORightEntry_t {
    int32_t id = 0;     // the id the walk was given: a list id or a log id
    int32_t logId = 0;  // the alarm's own log id
    std::string neOid;  // `nefdn`: the NE's oid as text
    std::string neFdn;  // the NE's FDN
    std::string moDn;
    std::string linkDn;
};

class FMHOST_API MORightVisitor : public AlarmVisitor {
  public:
    // `byListId`: the walk is over list ids (else over log ids).
    explicit MORightVisitor(bool byListId) : m_byListId(byListId) {}
    void visit(const AlmRecord_t& alarm) override;

    // One entry per alarm visited, in visiting order; an id with no current alarm has none.
    const std::vector<MORightEntry_t>& getEntries() const { return m_entries; }

  private:
    bool m_byListId;
    std::vector<MORightEntry_t> m_entries;
};

}  // namespace Norvfm
