// Validity checks of the alarm service's identifiers.
#pragma once

#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CAlmValidCheck {
  public:
    // An oid is a non-empty string of decimal digits.
    static bool isOIDValid(const std::string& oid);
};

}  // namespace Norvfm
