// The database connection pool and the scope that borrows one of its connections.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fmhost_export.h"
#include "sql/sqlapi.h"

namespace Norvfm {

// A fixed set of open connections on one database file, each lent to one caller at a time.
class FMHOST_API CFMDBConnPool {
  public:
    CFMDBConnPool();
    virtual ~CFMDBConnPool();
    CFMDBConnPool(const CFMDBConnPool&) = delete;
    CFMDBConnPool& operator=(const CFMDBConnPool&) = delete;

    // Opens `count` connections on the file; throws SAException when one cannot be opened.
    void Open(const std::string& file, int count, int busyTimeoutMs);
    // Lends a free connection, waiting up to timeoutMs for one; nullptr when none came free in time.
    virtual SAPooledConnection* getConn(int timeoutMs);
    // Takes a lent connection back; a transaction still open on it is rolled back first.
    virtual void releaseConn(SAPooledConnection* connection);
    int size() const;

  protected:
    // One connection of the pool, not yet connected.
    virtual std::unique_ptr<SAPooledConnection> CreateConnection();

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<std::unique_ptr<SAPooledConnection>> m_all;
    std::vector<SAPooledConnection*> m_free;
};

// Borrows a connection of the pool for its scope and gives it back at the end.
class FMHOST_API FMAutoTransaction {
  public:
    FMAutoTransaction(CFMDBConnPool* pool, int timeoutMs);
    ~FMAutoTransaction();
    FMAutoTransaction(const FMAutoTransaction&) = delete;
    FMAutoTransaction& operator=(const FMAutoTransaction&) = delete;

    // The borrowed connection; nullptr when the pool lent none in time.
    SAPooledConnection* getConn() const { return m_connection; }

  private:
    CFMDBConnPool* m_pool;
    SAPooledConnection* m_connection;
};

}  // namespace Norvfm
