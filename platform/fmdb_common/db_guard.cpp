/*
 * Takes the guard's resources one after another: thread limit, pool, leased connection,
 * transaction guard. The transaction is not begun here; the caller does that through
 * transaction().
 */
#include "fmdb_common/db_guard.h"

#include "common_log/trace_client.h"
#include "fmdb_common/db_maintain.h"
#include "fmdb_common/db_tools.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

namespace {
constexpr int kPoolConnections = 5;
}

// The code starts as a failure and turns to FM_OK in the last step, so each early return and the
// catch leave the right outcome without setting it.
CDBConnectionGuard::CDBConnectionGuard(const char* file, int line)
    : m_limit(file, line), m_code(FM_DB_CONNECT_FAIL) {
    if (!CDBMaintain::GetDBPool() && CDBMaintain::Init(kPoolConnections) != FM_OK) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR,
                           "FMDB_GET_DB_CONNECTION_AND_GUARD init database connection fail !");
        return;
    }
    try {
        m_lease =
            std::make_unique<FMAutoTransaction>(CDBMaintain::GetDBPool(), CDBMaintain::getConnPoolTimeOut());
        SAConnection* connection = m_lease->getConn();
        if (!connection || !connection->isConnected()) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "Get database connection fail!");
            // The lease stays held on this path, so a disconnected connection goes back when the
            // guard ends.
            return;
        }
        m_transaction = std::make_unique<CTransGuard>(connection);
        m_connection = connection;
        m_code = FM_OK;
    } catch (const SAException& e) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "Get database throw SAException!");
        CFMDBTools::showDBErrMsg(e, "FMDB_GET_DB_CONNECTION_AND_GUARD");
    }
}

CDBConnectionGuard::~CDBConnectionGuard() = default;

}  // namespace Norvfm
