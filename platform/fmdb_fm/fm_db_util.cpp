/*
 * Keeps id-map tables and the current alarm count in memory. Each CFMDBUtil call journals itself,
 * then hands on to one of two services: CFMIdMapTables, which holds maps by table name under a
 * mutex, or CFMCurAlmTable, which holds a single count.
 */
#include "fmdb_fm/fm_db_util.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfmdb {

using Norvfm::FM_FAIL;
using Norvfm::FM_OK;
using Norvfm::FM_PARA_ERROR;

namespace {
const char* const kCurAlmTable = "tbl_cur_alm";
}

FMHOST_DEFINE_SERVICE(host::CFMIdMapTables, instance)

host::CFMIdMapTables::~CFMIdMapTables() = default;

int32_t host::CFMIdMapTables::addRows(const std::string& table, const IdMap& rows) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // An unknown table name creates an empty table here, so no table has to be set up first.
    IdMap& stored = m_tables[table];
    // All keys are checked before a row is stored, so a clash changes nothing: with A and B
    // stored, adding B and C fails and C is not kept.
    for (const auto& row : rows)
        if (stored.count(row.first)) return FM_FAIL;
    stored.insert(rows.begin(), rows.end());
    return FM_OK;
}

int32_t host::CFMIdMapTables::deleteRows(const std::string& table, const IdMap& rows) {
    std::lock_guard<std::mutex> guard(m_mutex);
    IdMap& stored = m_tables[table];
    // Rows are matched by key alone; the given value is not compared, and an absent key is passed
    // over.
    for (const auto& row : rows) stored.erase(row.first);
    return FM_OK;
}

int32_t host::CFMIdMapTables::updateRows(const std::string& table, const IdMap& rows) {
    std::lock_guard<std::mutex> guard(m_mutex);
    IdMap& stored = m_tables[table];
    // One absent key fails the whole update before a value changes. Without this check the
    // assignment below would insert the missing row.
    for (const auto& row : rows)
        if (!stored.count(row.first)) return FM_FAIL;
    for (const auto& row : rows) stored[row.first] = row.second;
    return FM_OK;
}

int32_t host::CFMIdMapTables::replaceRows(const std::string& table, const IdMap& rows) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Rows not in the new map are gone afterwards; an empty map empties the table.
    m_tables[table] = rows;
    return FM_OK;
}

IdMap host::CFMIdMapTables::rows(const std::string& table) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_tables.find(table);
    // Returns a copy, so the caller can walk it without the lock. Unlike the writers, find() does
    // not create an unknown table.
    return it == m_tables.end() ? IdMap() : it->second;
}

FMHOST_DEFINE_SERVICE(host::CFMCurAlmTable, instance)

host::CFMCurAlmTable::~CFMCurAlmTable() = default;

int32_t host::CFMCurAlmTable::rowCount(const std::string& table, int32_t& count) const {
    // Another table name is refused and leaves `count` as it was.
    if (table != kCurAlmTable) return FM_PARA_ERROR;
    count = m_rows.load();
    return FM_OK;
}

void host::CFMCurAlmTable::stored(int32_t rows) {
    m_rows.store(rows);
}

int32_t CFMDBUtil::addRecordIntoIdMap(const std::string& table, const IdMap& rows) {
    Norvfm::host::Journal("CFMDBUtil::addRecordIntoIdMap", table);
    return host::CFMIdMapTables::instance()->addRows(table, rows);
}

int32_t CFMDBUtil::deleteRecordOfIdMap(const std::string& table, const IdMap& rows) {
    Norvfm::host::Journal("CFMDBUtil::deleteRecordOfIdMap", table);
    return host::CFMIdMapTables::instance()->deleteRows(table, rows);
}

int32_t CFMDBUtil::updateRecordOfIdMap(const std::string& table, const IdMap& rows) {
    Norvfm::host::Journal("CFMDBUtil::updateRecordOfIdMap", table);
    return host::CFMIdMapTables::instance()->updateRows(table, rows);
}

int32_t CFMDBUtil::updateGroupIDMap(const IdMap& neTypes) {
    // The table is fixed for this call, so the journal gets the number of rows instead of a name.
    Norvfm::host::Journal("CFMDBUtil::updateGroupIDMap", std::to_string(neTypes.size()));
    return host::CFMIdMapTables::instance()->replaceRows(host::kGroupIdMapTable, neTypes);
}

int32_t CFMDBUtil::getCurrentCount(const std::string& table, int32_t& count) {
    Norvfm::host::Journal("CFMDBUtil::getCurrentCount", table);
    return host::CFMCurAlmTable::instance()->rowCount(table, count);
}

}  // namespace Norvfmdb
