// Reading numbers from configuration texts: one rule for every numeric setting of the library.
#pragma once

#include <cstdint>
#include <string>

namespace Norvfm {

// The number at the start of the text, as atoi reads it: blanks before it, an optional sign, the
// leading digits; whatever follows is ignored. False when there are no such digits. A value
// outside [low, high] is clamped to it (no overflow).
bool ReadSettingNumber(const std::string& text, int64_t low, int64_t high, int64_t& value);

}  // namespace Norvfm
