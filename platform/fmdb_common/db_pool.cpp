/*
 * Lends open connections, each to one borrower at a time. m_all owns them for the pool's life,
 * while m_free points to those not lent out; one mutex covers both. Connections are taken from and
 * put back at the end of m_free, so the last one returned is lent first. FMAutoTransaction pairs
 * getConn with releaseConn.
 */
#include "fmdb_common/db_pool.h"

#include <algorithm>
#include <chrono>

#include "common_log/trace_client.h"

namespace Norvfm {

CFMDBConnPool::CFMDBConnPool() = default;

CFMDBConnPool::~CFMDBConnPool() = default;

void CFMDBConnPool::Open(const std::string& file, int count, int busyTimeoutMs) {
    // Connections gather in a local list first: if the third of five fails to connect, the two
    // opened before it are destroyed and the pool gains none.
    std::vector<std::unique_ptr<SAPooledConnection>> opened;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<SAPooledConnection> connection = CreateConnection();
        connection->Connect(file, busyTimeoutMs);
        opened.push_back(std::move(connection));
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    for (std::unique_ptr<SAPooledConnection>& connection : opened) {
        m_free.push_back(connection.get());
        m_all.push_back(std::move(connection));
    }
    m_freed.notify_all();
}

std::unique_ptr<SAPooledConnection> CFMDBConnPool::CreateConnection() {
    return std::make_unique<SAPooledConnection>();
}

SAPooledConnection* CFMDBConnPool::getConn(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A negative time-out counts as zero, so an empty pool then gives nullptr without waiting.
    if (!m_freed.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                          [&] { return !m_free.empty(); }))
        return nullptr;
    SAPooledConnection* connection = m_free.back();
    m_free.pop_back();
    return connection;
}

void CFMDBConnPool::releaseConn(SAPooledConnection* connection) {
    if (!connection) return;
    // Rolled back before the mutex is taken, so a slow rollback does not block other borrowers;
    // the connection is not in m_free yet, so nobody can be lent it meanwhile.
    try {
        // Work left uncommitted is not kept.
        connection->Rollback();
    } catch (const SAException& e) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "CFMDBConnPool::releaseConn, rollback failed: %s",
                           e.what());
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    const bool ours =
        std::any_of(m_all.begin(), m_all.end(),
                    [&](const std::unique_ptr<SAPooledConnection>& c) { return c.get() == connection; });
    // A pointer from elsewhere or a second return is dropped; a duplicate in m_free would lend one
    // connection to two callers.
    if (!ours || std::find(m_free.begin(), m_free.end(), connection) != m_free.end()) return;
    m_free.push_back(connection);
    m_freed.notify_one();
}

int CFMDBConnPool::size() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int>(m_all.size());
}

FMAutoTransaction::FMAutoTransaction(CFMDBConnPool* pool, int timeoutMs)
    : m_pool(pool), m_connection(pool ? pool->getConn(timeoutMs) : nullptr) {}

FMAutoTransaction::~FMAutoTransaction() {
    if (m_pool && m_connection) m_pool->releaseConn(m_connection);
}

}  // namespace Norvfm
