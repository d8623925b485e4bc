// The equipment manager's database utilities: the zone record of an NE.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

// Answers of the zone lookup.
enum { EAM_ZONE_INFO_OK = 0 };

class FMHOST_API EAMUtil2DB {
  public:
    virtual ~EAMUtil2DB();
    FMHOST_SERVICE(EAMUtil2DB, instance);

    // EAM_ZONE_INFO_OK and the NE's zone; EAM_NO_ZONE_INFO (10113) when the NE has no zone record.
    static int GetZoneInfoByNe(const std::string& ne, std::string& zone);
    virtual int zoneOf(const std::string& ne, std::string& zone);

    // --- stand-in control (tests, example host) ---
    // Zone records, written by the host or a test (no NE has one at first).
    void SetZone(const std::string& ne, const std::string& zone);

  private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_zones;
};

}  // namespace Norvfm
