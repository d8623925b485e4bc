// A transaction on a borrowed connection: what is not committed when the guard ends is rolled back.
#pragma once

#include "fmhost_export.h"
#include "sql/sqlapi.h"

namespace Norvfm {

class FMHOST_API CTransGuard {
  public:
    explicit CTransGuard(SAConnection* connection);
    // Rolls back a transaction that was begun and not committed; never throws.
    ~CTransGuard();
    CTransGuard(const CTransGuard&) = delete;
    CTransGuard& operator=(const CTransGuard&) = delete;

    // Both throw SAException on a database error.
    void begin_tran();
    void commit_tran();

  private:
    SAConnection* m_connection;
    bool m_open = false;
};

}  // namespace Norvfm
