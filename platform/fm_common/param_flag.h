// Single bits of a flag word, counted from 0 (bit 0 is the value 1).
#pragma once

#include <cstdint>

#include "fmhost_export.h"

namespace Norvfm {

// 1 when the bit is set, else 0; 0 for a bit outside the word.
FMHOST_API int getParamFlag(uint32_t word, int bit);
// Sets (value 1) or clears (value 0) one bit, the other bits unchanged.
FMHOST_API void setParamFlag(uint32_t& word, int bit, int value);
FMHOST_API void setParamFlag(int32_t& word, int bit, int value);

}  // namespace Norvfm
