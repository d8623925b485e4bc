/*
 * Parses comma-separated 32-bit numbers, all or nothing: they gather in a local list and join the
 * caller's only when each token is valid. Blank text leaves the caller's list alone, while a bad
 * token empties it.
 */
#include "fm_common/string_list.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "common_log/trace_client.h"

namespace Norvfm {
namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The number of text[first, last), blanks trimmed; false when it is not a whole signed 32-bit number.
bool ParseToken(const std::string& text, size_t first, size_t last, int32_t& value) {
    while (first < last && Blank(text[first])) ++first;
    while (last > first && Blank(text[last - 1])) --last;
    if (first == last) return false;
    const std::string token = text.substr(first, last - first);
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(token.c_str(), &end, 10);
    // The parse must end at the token's end: "12x" stops at the x and fails.
    if (errno != 0 || end != token.c_str() + token.size()) return false;
    // 2147483648 fits a long long without setting errno, so the 32-bit range needs its own test.
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

}  // namespace

void String2List(const std::string& text, std::list<int32_t>& out) {
    std::list<int32_t> numbers;
    size_t first = 0;
    bool blankText = true;
    for (char c : text)
        if (!Blank(c)) blankText = false;
    if (blankText) return;
    // With `<=`, the empty token after a final comma is still parsed: "1," brings first to 2, the
    // text's size, and is refused.
    while (first <= text.size()) {
        size_t comma = text.find(',', first);
        if (comma == std::string::npos) comma = text.size();
        int32_t value = 0;
        if (!ParseToken(text, first, comma, value)) {
            TraceClient::Trace(FM_TRACE_MODULE, TRACE_WARNING, "String2List, not a number list: \"%s\"",
                               text.c_str());
            out.clear();
            return;
        }
        numbers.push_back(value);
        first = comma + 1;
    }
    // Appends by moving the nodes; numbers already in the list stay in front.
    out.splice(out.end(), numbers);
}

}  // namespace Norvfm
