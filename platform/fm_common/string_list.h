// Number lists written as text.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

// Appends the comma-separated signed 32-bit numbers of the text, in order (blanks around a number
// are allowed). A token that is not a whole signed 32-bit number leaves `out` empty, with a
// level-4 trace, so a corrupt text never yields a shifted list. An empty text gives no number.
FMHOST_API void String2List(const std::string& text, std::list<int32_t>& out);

}  // namespace Norvfm
