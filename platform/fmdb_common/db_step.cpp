/*
 * Takes the database guard for the step's lifetime and, when that fails, adds a trace naming the
 * caller.
 */
#include "fmdb_common/db_step.h"

#include "common_log/trace_client.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace host {

CDBStep::CDBStep(const char* caller, const char* file, int line) : m_guard(file, line) {
    if (m_guard.code() != FM_OK)
        TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "%s, no database connection", caller);
}

}  // namespace host
}  // namespace Norvfm
