#include "fm_common/fdn_move.h"

#include "fm_moresource/fdn_splitter.h"

namespace Norvfm {
namespace host {

bool MoveFdnUnder(std::string& fdn, const std::string& from, const std::string& to, char splitter) {
    if (!FdnLiesUnder(from, fdn, splitter)) return false;
    fdn = to + fdn.substr(from.size());
    return true;
}

bool MoveRecordFdns(AlmRecord_t& record, const FdnUpdateSource& change, char splitter) {
    bool moved = false;
    if (!change.oldNeFdn.empty() && record.neFdn == change.oldNeFdn) {
        record.neFdn = change.newNeFdn;
        moved = true;
    }
    moved |= MoveFdnUnder(record.moDn, change.oldFdn, change.newFdn, splitter);
    moved |= MoveFdnUnder(record.linkDn, change.oldFdn, change.newFdn, splitter);
    return moved;
}

bool RemapFdnIds(AlmRecord_t& record, const std::map<int32_t, int32_t>& changed) {
    bool remapped = false;
    for (uint32_t column : {FDN_ID_COL_NE, FDN_ID_COL_MO, FDN_ID_COL_LINK}) {
        auto it = changed.find(record.intFdnIds.getValue(0, column));
        if (it == changed.end()) continue;
        record.intFdnIds.setValue(0, column, it->second);
        remapped = true;
    }
    return remapped;
}

}  // namespace host
}  // namespace Norvfm
