#include "fm_common/fdn_update.h"

#include "common_log/trace_client.h"
#include "fm_moresource/fdn_splitter.h"
#include "os/os_seam.h"

namespace Norvfm {
namespace {

// Moves a DN under `from` to under `to`; false when it does not lie under `from`.
bool moveUnder(std::string& dn, const std::string& from, const std::string& to, char splitter) {
    if (!host::FdnLiesUnder(from, dn, splitter)) return false;
    dn = to + dn.substr(from.size());
    return true;
}

}  // namespace

void updateFdn4Alms(const std::string& caller, int32_t existTime, std::list<FdnUpdateSource>& pending,
                    AlmList& batch) {
    const char splitter = CFDNSplitter::instance()->getSplitter();
    for (AlmPtr& handle : batch) {
        AlmRecord_t* record = handle.get();
        if (!record) continue;
        for (const FdnUpdateSource& change : pending) {
            if (!change.oldNeFdn.empty() && record->neFdn == change.oldNeFdn) record->neFdn = change.newNeFdn;
            moveUnder(record->moDn, change.oldFdn, change.newFdn, splitter);
            moveUnder(record->linkDn, change.oldFdn, change.newFdn, splitter);
        }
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
