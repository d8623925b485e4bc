#include "fm_common/fm_id_map_mgr.h"

#include "call_journal.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {
// The table each kind of id map is loaded from.
const std::map<std::string, std::string>& TablesByKind() {
    static const std::map<std::string, std::string> tables = {
        {"specialAlarmStatus", "tbl_id_map_specialAlarmStatus"}};
    return tables;
}
}  // namespace

FMHOST_DEFINE_SERVICE(FmIDMapMgr, Instance)

FmIDMapMgr::~FmIDMapMgr() = default;

int32_t FmIDMapMgr::updateIdMapMem(const std::string& kind) {
    host::Journal("FmIDMapMgr::updateIdMapMem", kind);
    auto table = TablesByKind().find(kind);
    if (table == TablesByKind().end()) return FM_FAIL;
    reload(kind, table->second);
    return FM_OK;
}

int32_t FmIDMapMgr::UpgradeGroupIdMap() {
    host::Journal("FmIDMapMgr::UpgradeGroupIdMap");
    reload("groupId", Norvfmdb::host::kGroupIdMapTable);
    return FM_OK;
}

void FmIDMapMgr::reload(const std::string& kind, const std::string& table) {
    std::map<int, std::string> rows = Norvfmdb::host::CFMIdMapTables::instance()->rows(table);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_maps[kind].swap(rows);
}

std::map<int, std::string> FmIDMapMgr::IdMap(const std::string& kind) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_maps.find(kind);
    return it == m_maps.end() ? std::map<int, std::string>() : it->second;
}

}  // namespace Norvfm
