/*
 * Both checks ask the service flag anew on each call and keep no state here, so a loop must repeat
 * them.
 */
#include "common/service_stop.h"

#include "common/fm_trace.h"
#include "fmdb_common/service_flag.h"

namespace Norvfm {

bool ServiceStopping() {
    return CFMServiceFlag::instance()->getServiceStatus() == FM_SERVICE_STOPPING;
}

bool IsSystemStopping(const char* function) {
    if (!ServiceStopping()) return false;
    FMTRACE(TRACE_ERROR, "%s, the system is stopping!", function);
    return true;
}

}  // namespace Norvfm
