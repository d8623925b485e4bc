// The string cache of MO names: names of NEs, links and other MOs by oid.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CRecStringMap {
  public:
    virtual ~CRecStringMap();
    FMHOST_SERVICE(CRecStringMap, Instance);

    // The NE's name; a single blank for an unknown NE.
    virtual std::string getnefdnOIDName(const std::string& neOid);
    virtual void setfdnOIDName(const std::string& oid, const std::string& name);
    virtual void setnefdnOIDName(const std::string& oid, const std::string& name);
    virtual void setlinkfdnOIDName(const std::string& oid, const std::string& name);
    virtual void deleteNEMO(const std::string& oid);
    virtual void deleteLinkMO(const std::string& oid);
    virtual void deleteMO(const std::string& oid);
    // Reloads the MO's names.
    virtual void modifyMO(const std::string& oid);
    // Whether the level is one of the configured alarm levels.
    virtual bool isAlmLevelValid(char level);

    // --- stand-in control (tests, example host) ---
    bool HasName(const std::string& oid) const;
    // The configured alarm levels (1 to 4 unless set).
    void SetAlmLevels(const std::set<int>& levels);

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_moNames;
    std::map<std::string, std::string> m_neNames;
    std::map<std::string, std::string> m_linkNames;
    std::set<int> m_almLevels{1, 2, 3, 4};
};

}  // namespace Norvfm
