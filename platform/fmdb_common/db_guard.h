// The database guard (FMDB_GET_DB_CONNECTION_AND_GUARD): one scope that limits the calling thread's
// database work, makes the connection pool when there is none (Init with 5 connections), borrows a
// connected connection and holds a transaction on it. Its outcome is a code, so the caller decides
// what a failure means; nothing returns behind the caller's back.
//
// What the guard holds ends in reverse order when it goes: the transaction (rolled back unless it
// was committed), the connection (back to the pool), the thread limit.
#pragma once

#include <cstdint>
#include <memory>

#include "fmdb_common/db_pool.h"
#include "fmdb_common/thread_limit.h"
#include "fmdb_common/trans_guard.h"
#include "fmhost_export.h"
#include "sql/sqlapi.h"

namespace Norvfm {

class FMHOST_API CDBConnectionGuard {
  public:
    // The caller's source location goes to the thread limit.
    CDBConnectionGuard(const char* file, int line);
    ~CDBConnectionGuard();
    CDBConnectionGuard(const CDBConnectionGuard&) = delete;
    CDBConnectionGuard& operator=(const CDBConnectionGuard&) = delete;

    // FM_OK with a connected connection; FM_DB_CONNECT_FAIL, traced, when the pool could not be made,
    // gave no connection, a disconnected one, or threw while lending one.
    int32_t code() const { return m_code; }
    // The connection and its transaction; only when code() is FM_OK.
    SAConnection* connection() const { return m_connection; }
    CTransGuard& transaction() { return *m_transaction; }

  private:
    // In the order they are taken, so they end in reverse.
    CFMThreadLimitSingle m_limit;
    std::unique_ptr<FMAutoTransaction> m_lease;
    std::unique_ptr<CTransGuard> m_transaction;
    SAConnection* m_connection = nullptr;
    int32_t m_code;
};

}  // namespace Norvfm

// Declares the guard `name` for the rest of the scope, at the caller's source location.
#define FMDB_GET_DB_CONNECTION_AND_GUARD(name) ::Norvfm::CDBConnectionGuard name(__FILE__, __LINE__)
