/*
 * Checks the shape of decimal texts and converts them within the caller's bounds. ParseDecimal
 * checks the shape first because strtoll alone would accept leading blanks and trailing text.
 */
#include "fm_common/num_string.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace Norvfm {

bool isValidIntNumStr(const std::string& text) {
    const size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (start == text.size()) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string LongToString(long value) {
    return std::to_string(value);
}

bool host::ParseDecimal(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    if (!isValidIntNumStr(text)) return false;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll clamps on overflow, so without ERANGE a huge text could pass as the 64-bit limit.
    if (errno == ERANGE || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

}  // namespace Norvfm
