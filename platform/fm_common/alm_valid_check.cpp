#include "fm_common/alm_valid_check.h"

#include "fm_client/product_customize.h"
#include "fm_moresource/fdn_splitter.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

bool CAlmValidCheck::isOIDValid(const std::string& oid) {
    if (oid.empty()) return false;
    for (char c : oid)
        if (c < '0' || c > '9') return false;
    return true;
}

bool CAlmValidCheck::isFdnParent(const std::string& parentOid, const std::string& child, bool includeSelf) {
    if (parentOid.empty()) return false;
    std::string parent;
    if (ProductCustomizeModuleManager::instance()->oid2Fdn(parentOid, parent) != FM_OK) return false;
    if (!includeSelf && child == parent) return false;
    return host::FdnLiesUnder(parent, child, CFDNSplitter::instance()->getSplitter());
}

}  // namespace Norvfm
