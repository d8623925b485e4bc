// Visitors of the running-data check and the duration-alarm rebuild.
#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fm_persistence/alarm_visitor.h"
#include "fmhost_export.h"

namespace Norvfm {

// Checks that every current alarm's merged list holds alarms. It first visits the current alarms,
// then, switched to list mode, the alarms of the merged lists. Its result, one line per finding and
// a closing count line, the lines separated by newlines and the last one without:
//   "ERROR:alm list empty.logId:<log id>,listId:<list id>"  (per current alarm, in visiting order)
//   "occur count check:cur alm:<current alarms>,list alm:<list alarms>"
class FMHOST_API OccurCountChkVisitor : public AlarmVisitor {
  public:
    void visit(const AlmRecord_t& alarm) override;
    // True: the next visits are of the merged lists' alarms.
    void setVisitList(bool list) { m_visitList = list; }
    void outputCheckResult(std::ostream& out) const;

  private:
    bool m_visitList = false;
    std::vector<std::pair<int32_t, int32_t>> m_currentLists;  // current alarms: log id, list id
    std::unordered_map<int32_t, int32_t> m_listSizes;         // list id -> alarms in that list
    int32_t m_listAlarms = 0;
};

// Collects the duration alarms among the alarms of the merged lists into the new set, and counts
// the alarms it visited. The current set is what the caller counted as duration alarms before.
class FMHOST_API AlmDurationVisitor : public AlarmVisitor {
  public:
    AlmDurationVisitor(const std::set<long>& current, std::set<long>& next)
        : m_current(current), m_next(next) {}
    void visit(const AlmRecord_t& alarm) override;
    int32_t getHandleNum() const { return m_handled; }
    const std::set<long>& Current() const { return m_current; }

  private:
    const std::set<long>& m_current;
    std::set<long>& m_next;
    int32_t m_handled = 0;
};

}  // namespace Norvfm
