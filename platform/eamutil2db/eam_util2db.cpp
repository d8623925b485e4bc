#include "eamutil2db/eam_util2db.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(EAMUtil2DB, instance)

EAMUtil2DB::~EAMUtil2DB() = default;

int EAMUtil2DB::GetZoneInfoByNe(const std::string& ne, std::string& zone) {
    host::Journal("EAMUtil2DB::GetZoneInfoByNe", ne);
    return instance()->zoneOf(ne, zone);
}

int EAMUtil2DB::zoneOf(const std::string& ne, std::string& zone) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_zones.find(ne);
    if (it == m_zones.end()) return EAM_NO_ZONE_INFO;
    zone = it->second;
    return EAM_ZONE_INFO_OK;
}

void EAMUtil2DB::SetZone(const std::string& ne, const std::string& zone) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_zones[ne] = zone;
}

}  // namespace Norvfm
