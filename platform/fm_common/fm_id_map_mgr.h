// The in-memory id maps (id to text) of the alarm service, each loaded from its id-map table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API FmIDMapMgr {
  public:
    virtual ~FmIDMapMgr();
    FMHOST_SERVICE(FmIDMapMgr, Instance);

    // Reloads the map of that kind from its table ("specialAlarmStatus" from
    // "tbl_id_map_specialAlarmStatus"); FM_OK, or FM_FAIL for an unknown kind.
    virtual int32_t updateIdMapMem(const std::string& kind);
    // Reloads the group-id map (kind "groupId") from its table; FM_OK.
    virtual int32_t UpgradeGroupIdMap();

    // --- stand-in control (tests, example host) ---
    // The map of that kind as last loaded (empty before the first load).
    std::map<int, std::string> IdMap(const std::string& kind) const;

  private:
    // Reads the table's rows and swaps them in as the kind's map.
    void reload(const std::string& kind, const std::string& table);

    mutable std::mutex m_mutex;
    std::map<std::string, std::map<int, std::string>> m_maps;
};

}  // namespace Norvfm
