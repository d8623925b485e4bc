// The current-alarm service: moving an NE's alarms to its changed FDN.
#include "call_journal.h"
#include "fm_common/fdn_move.h"
#include "fm_moresource/fdn_splitter.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t CurAlmMgr::updateNefdn(const FdnUpdateSource& change, const std::map<int32_t, int32_t>& changed,
                               int32_t newNeFdnId, std::set<int32_t>& logIds) {
    host::Journal("CurAlmMgr::updateNefdn", change.oldFdn + " " + change.newFdn);
    m_nefdnMoves.Add(NefdnMove{change, changed, newNeFdnId});
    const char splitter = CFDNSplitter::instance()->getSplitter();
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto& entry : m_alarms) {
        // A moved alarm is a new record: a reader holding the old handle keeps what it read.
        AlmPtr moved(new AlmRecord_t(*entry.second));
        if (!host::MoveRecordFdns(*moved, change, splitter)) continue;
        host::RemapFdnIds(*moved, changed);
        if (moved->neFdn == change.newNeFdn) moved->intFdnIds.setValue(0, FDN_ID_COL_NE, newNeFdnId);
        entry.second = moved;
        logIds.insert(entry.first);
    }
    return FM_OK;
}

}  // namespace Norvfm
