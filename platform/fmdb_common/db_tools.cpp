/*
 * Turns a caught database exception into one error trace with the caller, native code and text.
 */
#include "fmdb_common/db_tools.h"

#include "common_log/trace_client.h"

namespace Norvfm {

void CFMDBTools::showDBErrMsg(const SAException& e, const std::string& caller) {
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_ERROR, "%s, database error %d: %s", caller.c_str(),
                       e.ErrNativeCode(), e.ErrText().GetMultiByteChars());
}

}  // namespace Norvfm
