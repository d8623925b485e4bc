/*
 * Makes the single connection pool on demand and counts the scopes doing database work. The
 * CDBMaintain calls forward to the CDBService instance. Init builds the pool under its own mutex
 * and publishes the pointer, which GetDBPool reads without that mutex. EnterLimit and LeaveLimit
 * share a second mutex, so a slow Init does not hold up scopes that come and go.
 */
#include "fmdb_common/db_maintain.h"

#include <algorithm>
#include <chrono>

#include "common_log/trace_client.h"
#include "fm_common/central_cfg.h"
#include "fmdb_common/thread_limit.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace {

// Writers wait for one another at least this long, and never less than a caller waits for a
// connection, so a busy database shows as a slow step, not as an error.
constexpr int kMinBusyTimeoutMs = 5000;

const char* const kCreateInnerRuleTable =
    "CREATE TABLE IF NOT EXISTS tbl_inner_corRule ("
    "ruleId INTEGER PRIMARY KEY, packageId INTEGER NOT NULL, name TEXT, ruleKey TEXT, ruleContent TEXT, "
    "corAlarms TEXT, type INTEGER NOT NULL DEFAULT 2, rulePeriod INTEGER NOT NULL DEFAULT 0, "
    "active INTEGER NOT NULL DEFAULT 0, item1 TEXT)";

void Trace(int level, const char* format, const char* text) {
    TraceClient::Trace(FM_TRACE_MODULE, level, format, text);
}

}  // namespace

CFMDBConnPool* CDBMaintain::GetDBPool() {
    return host::CDBService::instance()->GetDBPool();
}

int32_t CDBMaintain::Init(int connections) {
    return host::CDBService::instance()->Init(connections);
}

int CDBMaintain::getConnPoolTimeOut() {
    return host::CDBService::instance()->getConnPoolTimeOut();
}

SAClient_t CDBMaintain::getDBType() {
    return host::CDBService::instance()->getDBType();
}

namespace host {

FMHOST_DEFINE_SERVICE(CDBService, instance)

CDBService::CDBService() = default;

CDBService::~CDBService() = default;

CFMDBConnPool* CDBService::GetDBPool() {
    // Pairs with the release store in Init: a reader that sees the pointer also sees the pool
    // fully opened.
    return m_published.load(std::memory_order_acquire);
}

int CDBService::getConnPoolTimeOut() {
    return m_timeoutMs;
}

SAClient_t CDBService::getDBType() {
    return m_type;
}

std::unique_ptr<CFMDBConnPool> CDBService::CreatePool(const std::string& file, int connections,
                                                      int busyTimeoutMs) {
    auto pool = std::make_unique<CFMDBConnPool>();
    pool->Open(file, connections, busyTimeoutMs);
    return pool;
}

int32_t CDBService::Init(int connections) {
    std::lock_guard<std::mutex> guard(m_initMutex);
    // Callers test GetDBPool() without this mutex, so several may arrive together; the later ones
    // find the pool here, and their `connections` value is ignored.
    if (m_pool) return FM_OK;
    std::string file;
    if (CCentralCfg::instance()->GetParamValue(FMDB_SETTING_PATH, FMDB_SETTING_FILE, file) != FM_OK ||
        file.empty()) {
        Trace(TRACE_ERROR, "CDBMaintain::Init, no database file set (%s DBFile)", FMDB_SETTING_PATH);
        return FM_DB_CONNECT_FAIL;
    }
    // With zero or less, Open would add no connection and each borrower would time out.
    if (connections < 1) connections = 1;
    // A time-out of 3000 gives 5000, one of 8000 gives 8000. The result is handed to the
    // connections now, so a later SetConnPoolTimeOut does not alter it.
    const int busyTimeoutMs = std::max(kMinBusyTimeoutMs, getConnPoolTimeOut());
    try {
        // The table is made on a connection of its own, so the pool's connections are only lent.
        {
            SAConnection installer;
            installer.Connect(file, busyTimeoutMs);
            SACommand create(&installer, kCreateInnerRuleTable);
            create.Execute();
        }
        // If this throws, m_pool stays empty and a later Init tries again.
        m_pool = CreatePool(file, connections, busyTimeoutMs);
    } catch (const SAException& e) {
        Trace(TRACE_ERROR, "CDBMaintain::Init, database cannot be opened: %s", e.what());
        return FM_DB_CONNECT_FAIL;
    }
    m_published.store(m_pool.get(), std::memory_order_release);
    return FM_OK;
}

void CDBService::EnterLimit(const char* file, int line) {
    std::unique_lock<std::mutex> lock(m_limitMutex);
    // Every holder leaves in finite time; the wait is traced each second it lasts.
    while (!m_limitFreed.wait_for(lock, std::chrono::seconds(1),
                                  [&] { return m_inside < CFMThreadLimitSingle::LIMIT; })) {
        // Reached when a second has passed with LIMIT scopes still inside; the loop then waits
        // again, so a caller is delayed but not refused.
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_WARNING,
                           "CFMThreadLimitSingle, %s:%d waits for the database thread limit",
                           file ? file : "?", line);
    }
    // Still under the lock that saw the free place, so two threads cannot both take the last one.
    ++m_inside;
    m_peak = std::max(m_peak, m_inside);
}

void CDBService::LeaveLimit() {
    std::lock_guard<std::mutex> guard(m_limitMutex);
    // The test keeps a surplus call from taking the count below zero, which would later admit more
    // than LIMIT scopes.
    if (m_inside > 0) --m_inside;
    m_limitFreed.notify_one();
}

int CDBService::PeakInsideLimit() const {
    std::lock_guard<std::mutex> guard(m_limitMutex);
    return m_peak;
}

}  // namespace host
}  // namespace Norvfm
