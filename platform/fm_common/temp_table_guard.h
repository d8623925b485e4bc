// A table of ids for an "in" condition, owned by the guard: the ids go into an ordinary table of
// the guard's own (not a TEMP table, which pooled connections would not share), so a select on any
// connection of the pool can name them. The table is dropped when the guard ends.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CTempTableGuard {
  public:
    // An empty name lets the guard name its table itself; any other name must be a plain
    // identifier (letters, digits, '_', not starting with a digit).
    explicit CTempTableGuard(const std::string& name);
    ~CTempTableGuard();
    CTempTableGuard(const CTempTableGuard&) = delete;
    CTempTableGuard& operator=(const CTempTableGuard&) = delete;

    // Stores the ids (bound, in one transaction) and gives the condition "(select id from <table>)"
    // to write after "ruleId in". False, with `condition` unchanged, for an empty set, a name that
    // is not a plain identifier, a second call or a database error.
    bool getSqlInCond(const std::set<int32_t>& ids, std::string& condition);

    const std::string& tableName() const { return m_table; }

  private:
    std::string m_table;
    bool m_created = false;
};

}  // namespace Norvfm
