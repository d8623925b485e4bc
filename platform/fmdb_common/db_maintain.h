// Database maintenance: the connection pool of the alarm service's database, made on demand, its
// time-out and the database type. CDBMaintain's calls are class-qualified; they reach the
// installable service host::CDBService, which a test replaces to make Init fail or to lend faulty
// connections.
//
// The database file is the setting "/fmdb/sqlite" "DBFile" of the central configuration; there is
// no built-in path. Init creates the table "tbl_inner_corRule" when it is absent, as an
// installation would.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "fmdb_common/db_pool.h"
#include "fmhost_export.h"
#include "host_service.h"
#include "sql/sqlapi.h"

namespace Norvfm {

constexpr const char* FMDB_SETTING_PATH = "/fmdb/sqlite";
constexpr const char* FMDB_SETTING_FILE = "DBFile";

class FMHOST_API CDBMaintain {
  public:
    // The pool; nullptr until Init made it.
    static CFMDBConnPool* GetDBPool();
    // Opens `connections` connections on the configured file. FM_OK, also when the pool exists
    // already (concurrent calls make one pool); FM_DB_CONNECT_FAIL when no file is set or it cannot
    // be opened.
    static int32_t Init(int connections);
    // How long (ms) a caller waits for a free connection.
    static int getConnPoolTimeOut();
    static SAClient_t getDBType();
};

namespace host {

class FMHOST_API CDBService {
  public:
    CDBService();
    virtual ~CDBService();
    FMHOST_SERVICE(CDBService, instance);

    virtual int32_t Init(int connections);
    virtual CFMDBConnPool* GetDBPool();
    virtual int getConnPoolTimeOut();
    virtual SAClient_t getDBType();

    // The thread limit of CFMThreadLimitSingle.
    void EnterLimit(const char* file, int line);
    void LeaveLimit();

    // --- stand-in control (tests, example host) ---
    void SetConnPoolTimeOut(int ms) { m_timeoutMs = ms; }
    void SetDBType(SAClient_t type) { m_type = type; }
    // The most scopes of the thread limit that were open at once.
    int PeakInsideLimit() const;

  protected:
    // The pool Init makes: `connections` connections on the file.
    virtual std::unique_ptr<CFMDBConnPool> CreatePool(const std::string& file, int connections,
                                                      int busyTimeoutMs);

  private:
    std::mutex m_initMutex;
    std::unique_ptr<CFMDBConnPool> m_pool;
    std::atomic<CFMDBConnPool*> m_published{nullptr};
    std::atomic<int> m_timeoutMs{5000};
    std::atomic<SAClient_t> m_type{SA_SQLite_Client};

    mutable std::mutex m_limitMutex;
    std::condition_variable m_limitFreed;
    int m_inside = 0;
    int m_peak = 0;
};

}  // namespace host
}  // namespace Norvfm
