/*
 * Reads and writes single bits by shift and mask; bits outside 0 to 31 are turned away first, as
 * such a shift is undefined.
 */
#include "fm_common/param_flag.h"

namespace Norvfm {

int getParamFlag(uint32_t word, int bit) {
    if (bit < 0 || bit > 31) return 0;
    return (word >> bit) & 1u;
}

void setParamFlag(uint32_t& word, int bit, int value) {
    if (bit < 0 || bit > 31) return;
    // Any nonzero value sets the bit: word 4, bit 1 gives 6.
    if (value)
        word |= 1u << bit;
    else
        word &= ~(1u << bit);
}

void setParamFlag(int32_t& word, int bit, int value) {
    uint32_t bits = static_cast<uint32_t>(word);
    setParamFlag(bits, bit, value);
    word = static_cast<int32_t>(bits);
}

}  // namespace Norvfm
