// Visitors of the current alarms used by the raising of correlated alarms.
#pragma once

#include <cstdint>
#include <list>

#include "fm_persistence/alarm_visitor.h"
#include "fmhost_export.h"

namespace Norvfm {

// Collects the active correlated alarms: uncleared alarms that name root alarms in "RootId".
class FMHOST_API ActiveCorAlmVisitor : public AlarmVisitor {
  public:
    explicit ActiveCorAlmVisitor(std::list<AlmRecord_t>& out) : m_out(out) {}
    void visit(const AlmRecord_t& alarm) override;

  private:
    std::list<AlmRecord_t>& m_out;
};

// Collects the alarms of a walk over given ids, and the ids no alarm answered.
class FMHOST_API AlarmForLstVisitor : public AlarmVisitor {
  public:
    AlarmForLstVisitor(std::list<AlmRecord_t>& found, std::list<int32_t>& notFound)
        : m_found(found), m_notFound(notFound) {}
    void visit(const AlmRecord_t& alarm) override;
    void visitMissing(int32_t id) override;

  private:
    std::list<AlmRecord_t>& m_found;
    std::list<int32_t>& m_notFound;
};

}  // namespace Norvfm
