// NE types, and which NEs come from a trap probe.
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

class FMHOST_API CNEType {
  public:
    virtual ~CNEType();
    FMHOST_SERVICE(CNEType, Instance);

    // True when the NE (given by FDN or oid) comes from a trap probe.
    virtual bool isFromTrapProbe(const std::string& ne);
    virtual void delMO(const std::string& neFdn);

    // --- stand-in control (tests, example host) ---
    // State, written by the host or a test.
    void SetFromTrapProbe(const std::string& ne, bool fromTrapProbe);
    std::vector<std::string> DeletedMOs() const;

  private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_trapProbeNEs;
    std::vector<std::string> m_deleted;
};

}  // namespace Norvfm
