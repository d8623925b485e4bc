// Reading numbers from configuration texts.
#pragma once

#include <cstdint>
#include <string>

namespace Norvfm {

// True and the value when the whole text is a decimal number (optional sign) within 32 bits.
bool ParseWholeNumber(const std::string& text, int32_t& value);

}  // namespace Norvfm
