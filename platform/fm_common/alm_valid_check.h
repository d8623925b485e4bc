// Validity checks of the alarm service's identifiers.
#pragma once

#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CAlmValidCheck {
  public:
    // An oid is a non-empty string of decimal digits.
    static bool isOIDValid(const std::string& oid);
    // True when the child FDN lies under the object of the parent oid (its FDN from oid2Fdn): it
    // continues that FDN after the splitter or, with `includeSelf`, equals it. An empty or unknown
    // parent is the parent of nothing.
    static bool isFdnParent(const std::string& parentOid, const std::string& child, bool includeSelf);
};

}  // namespace Norvfm
