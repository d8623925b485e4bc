#include "fm_common/alm_valid_check.h"

namespace Norvfm {

bool CAlmValidCheck::isOIDValid(const std::string& oid) {
    if (oid.empty()) return false;
    for (char c : oid)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace Norvfm
