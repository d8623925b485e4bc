#include "fm_common/fdn_update.h"

#include "common_log/trace_client.h"
#include "fm_common/fdn_move.h"
#include "fm_moresource/fdn_splitter.h"
#include "os/os_seam.h"

namespace Norvfm {

void updateFdn4Alms(const std::string& caller, int32_t existTime, std::list<FdnUpdateSource>& pending,
                    AlmList& batch) {
    const char splitter = CFDNSplitter::instance()->getSplitter();
    for (AlmPtr& handle : batch) {
        AlmRecord_t* record = handle.get();
        if (!record) continue;
        for (const FdnUpdateSource& change : pending) host::MoveRecordFdns(*record, change, splitter);
    }
    const int32_t now = GetCurrentUtcTime();
    for (auto it = pending.begin(); it != pending.end();) {
        if (now - it->lStartTime > existTime) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS, "%s, FDN change %s -> %s expired",
                               caller.c_str(), it->oldFdn.c_str(), it->newFdn.c_str());
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Norvfm
