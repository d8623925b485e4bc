#include "common/config_value.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Norvfm {

bool ParseWholeNumber(const std::string& text, int32_t& value) {
    // strtoll would skip leading blanks; the whole text must be the number.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    if (errno != 0 || end != begin + text.size() || number < INT32_MIN || number > INT32_MAX) return false;
    value = static_cast<int32_t>(number);
    return true;
}

}  // namespace Norvfm
