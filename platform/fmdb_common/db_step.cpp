#include "fmdb_common/db_step.h"

#include "common_log/trace_client.h"
#include "fmdb_common/db_maintain.h"
#include "fmdb_common/db_tools.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace host {

namespace {
constexpr int kStandInConnections = 5;
}

CDBStep::CDBStep(const char* caller, const char* file, int line)
    : m_limit(file, line), m_code(FM_DB_CONNECT_FAIL) {
    if (!CDBMaintain::GetDBPool() && CDBMaintain::Init(kStandInConnections) != FM_OK) {
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "%s, database not initialised", caller);
        return;
    }
    try {
        m_lease =
            std::make_unique<FMAutoTransaction>(CDBMaintain::GetDBPool(), CDBMaintain::getConnPoolTimeOut());
        SAConnection* connection = m_lease->getConn();
        if (!connection || !connection->isConnected()) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "%s, no database connection", caller);
            return;
        }
        m_connection = connection;
        m_code = FM_OK;
    } catch (const SAException& e) {
        CFMDBTools::showDBErrMsg(e, caller);
    }
}

CDBStep::~CDBStep() = default;

}  // namespace host
}  // namespace Norvfm
