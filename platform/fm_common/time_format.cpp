/*
 * Checks a time of day strictly by length, colon, digits and range, then converts it to seconds.
 */
#include "fm_common/time_format.h"

#include <cctype>

namespace Norvfm {

namespace {

// The value of the two decimal digits at `at`, or -1.
int TwoDigits(const std::string& text, size_t at) {
    const unsigned char high = static_cast<unsigned char>(text[at]);
    const unsigned char low = static_cast<unsigned char>(text[at + 1]);
    if (!std::isdigit(high) || !std::isdigit(low)) return -1;
    return (high - '0') * 10 + (low - '0');
}

}  // namespace

bool host::ParseTimeOfDay(const std::string& text, int& hour, int& minute) {
    // The length check comes first, as TwoDigits reads two characters without a bounds check.
    if (text.size() != 5 || text[2] != ':') return false;
    const int h = TwoDigits(text, 0);
    const int m = TwoDigits(text, 3);
    if (h < 0 || h > 23 || m < 0 || m > 59) return false;
    hour = h;
    minute = m;
    return true;
}

long TimeFormatStringToLong(const std::string& startTime) {
    int hour = 0;
    int minute = 0;
    if (!host::ParseTimeOfDay(startTime, hour, minute)) return 0;
    // "07:45" gives 25200 + 2700 = 27900; "00:00" gives 0, the same as a malformed text.
    return hour * 3600L + minute * 60L;
}

}  // namespace Norvfm
