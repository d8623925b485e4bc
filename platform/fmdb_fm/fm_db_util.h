// Tables of the fault-management database (namespace Norvfmdb): the id-map tables (rows of id and
// text per table) and the row count of the current-alarm table. CFMDBUtil's static operations are
// the host's interface; they work on the table services, which the host or a test may replace (a
// failing database, say).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfmdb {

using IdMap = std::map<int, std::string>;

namespace host {

// The table of the group-id map (NE type id to type name).
constexpr const char* kGroupIdMapTable = "tbl_id_map_groupId";

class FMHOST_API CFMIdMapTables {
  public:
    virtual ~CFMIdMapTables();
    FMHOST_SERVICE(CFMIdMapTables, instance);

    // Each change is all or nothing. Adding an id the table holds fails (FM_FAIL), as does updating
    // one it does not hold; deleting removes the ids present. FM_OK on success.
    virtual int32_t addRows(const std::string& table, const IdMap& rows);
    virtual int32_t deleteRows(const std::string& table, const IdMap& rows);
    virtual int32_t updateRows(const std::string& table, const IdMap& rows);
    // The table then holds exactly the rows; FM_OK.
    virtual int32_t replaceRows(const std::string& table, const IdMap& rows);
    // The table's rows (empty for a table never written).
    virtual IdMap rows(const std::string& table) const;

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, IdMap> m_tables;
};

// The rows of the current-alarm table ("tbl_cur_alm") as the current-alarm service last wrote them,
// so the table can lag behind the alarms in memory.
class FMHOST_API CFMCurAlmTable {
  public:
    virtual ~CFMCurAlmTable();
    FMHOST_SERVICE(CFMCurAlmTable, instance);

    // The number of rows of the table; FM_OK, or FM_PARA_ERROR for any table but "tbl_cur_alm".
    virtual int32_t rowCount(const std::string& table, int32_t& count) const;
    // Called by the current-alarm service when it writes the table.
    virtual void stored(int32_t rows);

  private:
    std::atomic<int32_t> m_rows{0};
};

}  // namespace host

class FMHOST_API CFMDBUtil {
  public:
    static int32_t addRecordIntoIdMap(const std::string& table, const IdMap& rows);
    static int32_t deleteRecordOfIdMap(const std::string& table, const IdMap& rows);
    static int32_t updateRecordOfIdMap(const std::string& table, const IdMap& rows);
    // The group-id map becomes the NE types given; FM_OK on success.
    static int32_t updateGroupIDMap(const IdMap& neTypes);
    // The number of rows of the table (only "tbl_cur_alm"); FM_OK on success.
    static int32_t getCurrentCount(const std::string& table, int32_t& count);
};

}  // namespace Norvfmdb
