// The id-map tables of the fault-management database (namespace Norvfmdb): rows of id and text per
// table. CFMDBUtil's static operations are the host's interface; they work on the tables service,
// which the host or a test may replace (a failing database, say).
#pragma once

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

class FMHOST_API CFMIdMapTables {
  public:
    virtual ~CFMIdMapTables();
    FMHOST_SERVICE(CFMIdMapTables, instance);

    // Each change is all or nothing. Adding an id the table holds fails (FM_FAIL), as does updating
    // one it does not hold; deleting removes the ids present. FM_OK on success.
    virtual int32_t addRows(const std::string& table, const IdMap& rows);
    virtual int32_t deleteRows(const std::string& table, const IdMap& rows);
    virtual int32_t updateRows(const std::string& table, const IdMap& rows);
    // The table's rows (empty for a table never written).
    virtual IdMap rows(const std::string& table) const;

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, IdMap> m_tables;
};

}  // namespace host

class FMHOST_API CFMDBUtil {
  public:
    static int32_t addRecordIntoIdMap(const std::string& table, const IdMap& rows);
    static int32_t deleteRecordOfIdMap(const std::string& table, const IdMap& rows);
    static int32_t updateRecordOfIdMap(const std::string& table, const IdMap& rows);
};

}  // namespace Norvfmdb
