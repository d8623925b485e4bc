// Database fault doubles, installed with host::CDBService::Install: a service whose Init fails, and
// a pool that lends no connection, a disconnected one, throws while it lends one, or lends
// connections whose commit fails.
#pragma once

#include <memory>
#include <string>

#include "fmdb_common/db_maintain.h"
#include "fmdb_common/db_pool.h"
#include "fmtask/result_codes.h"
#include "sql/sqlapi.h"

namespace Norvfm {
namespace test {

class FailingInitDBService : public host::CDBService {
  public:
    int32_t Init(int) override { return FM_DB_CONNECT_FAIL; }
};

// A connection whose commit fails after the work ran; the work is then rolled back.
class CommitFailsConnection : public SAPooledConnection {
  public:
    void Commit() override { throw SAException(-1, "commit refused"); }
};

enum class PoolFault { NoConnection, Disconnected, Throws, CommitFails };

class FaultyPool : public CFMDBConnPool {
  public:
    explicit FaultyPool(PoolFault fault) : m_fault(fault) {}
    SAPooledConnection* getConn(int timeoutMs) override {
        if (m_fault == PoolFault::NoConnection) return nullptr;
        if (m_fault == PoolFault::Disconnected) return &m_disconnected;
        if (m_fault == PoolFault::Throws) throw SAException(-1, "pool broken");
        return CFMDBConnPool::getConn(timeoutMs);
    }

  protected:
    std::unique_ptr<SAPooledConnection> CreateConnection() override {
        if (m_fault == PoolFault::CommitFails) return std::make_unique<CommitFailsConnection>();
        return CFMDBConnPool::CreateConnection();
    }

  private:
    PoolFault m_fault;
    SAPooledConnection m_disconnected;
};

// Init works (the table is made); the pool it makes has the fault.
class FaultyPoolDBService : public host::CDBService {
  public:
    explicit FaultyPoolDBService(PoolFault fault) : m_fault(fault) {}

  protected:
    std::unique_ptr<CFMDBConnPool> CreatePool(const std::string& file, int connections,
                                              int busyTimeoutMs) override {
        auto pool = std::make_unique<FaultyPool>(m_fault);
        pool->Open(file, connections, busyTimeoutMs);
        return pool;
    }

  private:
    PoolFault m_fault;
};

}  // namespace test
}  // namespace Norvfm
