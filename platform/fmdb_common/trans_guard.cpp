/*
 * Tracks whether a transaction is open on a connection it does not own: begin_tran sets m_open,
 * commit_tran clears it, and the destructor rolls back while it is set.
 */
#include "fmdb_common/trans_guard.h"

#include "common_log/trace_client.h"

namespace Norvfm {

CTransGuard::CTransGuard(SAConnection* connection) : m_connection(connection) {}

CTransGuard::~CTransGuard() {
    if (!m_open || !m_connection) return;
    try {
        m_connection->Rollback();
    } catch (const std::exception& e) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CTransGuard, rollback failed: %s", e.what());
    } catch (...) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CTransGuard, rollback failed");
    }
}

void CTransGuard::begin_tran() {
    if (!m_connection) throw SAException(-1, "no connection for a transaction");
    m_connection->BeginTransaction();
    m_open = true;
}

void CTransGuard::commit_tran() {
    if (!m_connection || !m_open) throw SAException(-1, "no transaction to commit");
    m_connection->Commit();
    // Cleared only after Commit has returned, so a commit that throws is still rolled back by the
    // destructor.
    m_open = false;
}

}  // namespace Norvfm
