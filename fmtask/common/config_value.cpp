/*
 * Parses by hand in one pass: blanks, sign, digits gathered as an unsigned magnitude, then sign
 * and clamp. The output is written only on success, so a caller's default survives a false return.
 */
#include "common/config_value.h"

#include <cctype>

namespace Norvfm {

bool ReadSettingNumber(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
    // Accumulated as a magnitude that stops growing past the range, so no text overflows.
    const uint64_t cap = static_cast<uint64_t>(INT64_MAX);
    uint64_t magnitude = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // A magnitude equal to cap / 10 may still grow, ending at most 2 above cap, which uint64_t
        // holds and the check after the loop trims.
        magnitude = magnitude > cap / 10 ? cap : magnitude * 10 + static_cast<uint64_t>(text[at] - '0');
    }
    if (magnitude > cap) magnitude = cap;
    const int64_t number = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    value = number < low ? low : number > high ? high : number;
    return true;
}

}  // namespace Norvfm
