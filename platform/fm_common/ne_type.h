// NE types (type id to type name, loaded from the host's type table), and which NEs come from a
// trap probe.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bounded_log.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CNEType {
  public:
    virtual ~CNEType();
    FMHOST_SERVICE(CNEType, Instance);

    // True when the NE (given by FDN or oid) comes from a trap probe.
    virtual bool isFromTrapProbe(const std::string& ne);
    virtual void delMO(const std::string& neFdn);
    // Adds the types to the table and to the types in memory (an empty map adds nothing).
    virtual void addNewNEType(const std::map<int, std::string>& types);
    // Reloads the types in memory from the table.
    virtual void InitNEType();
    // The types in memory (none before the first load).
    virtual void getNeTypeMap(std::map<int, std::string>& types);

    // --- stand-in control (tests, example host) ---
    // State, written by the host or a test.
    void SetFromTrapProbe(const std::string& ne, bool fromTrapProbe);
    std::vector<std::string> DeletedMOs() const;
    // The host's type table, as the next InitNEType loads it.
    void SetTypeTable(const std::map<int, std::string>& types);
    // The maps given to addNewNEType, in call order.
    std::vector<std::map<int, std::string>> AddedTypes() const { return m_added.Recent(); }

  private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_trapProbeNEs;
    std::vector<std::string> m_deleted;
    std::map<int, std::string> m_typeTable;
    std::map<int, std::string> m_types;
    host::BoundedLog<std::map<int, std::string>> m_added{1000};
};

}  // namespace Norvfm
