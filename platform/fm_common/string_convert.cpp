/*
 * Converts between UTF-8 and wide strings one code point at a time, and builds small texts for
 * alarms and numbers. Both directions share isScalarValue and the replacement character, so
 * neither puts out a surrogate or a value above 0x10FFFF.
 */
#include "fm_common/string_convert.h"

#include <cstdint>

namespace Norvfm {
namespace {

static_assert(sizeof(wchar_t) == 4, "wide strings hold one code point per wchar_t");

constexpr char32_t kReplacement = 0xFFFD;

bool isScalarValue(char32_t cp) {
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

void appendUtf8(std::string& out, char32_t cp) {
    // Done first, so the branches below see only values that UTF-8 can encode.
    if (!isScalarValue(cp)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // 0x20AC comes here and gives E2 82 AC: 0xE0 | 0x2, 0x80 | 0x02, 0x80 | 0x2C.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string WstringToString(const std::wstring& wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) appendUtf8(out, static_cast<char32_t>(static_cast<uint32_t>(c)));
    return out;
}

std::wstring StringToWstring(const std::string& narrow) {
    std::wstring out;
    out.reserve(narrow.size());
    const size_t size = narrow.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = static_cast<unsigned char>(narrow[i]);
        size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // C0 and C1 are left out because they could only start an overlong form of a value
            // below 0x80; `minimum` catches longer ones such as E0 80 80.
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        }
        // A stray continuation byte, an impossible lead byte, or a sequence cut short or broken:
        // one replacement for the bytes read so far, and go on from the first byte that did not fit.
        size_t used = 1;
        // A length of 0 means the byte cannot start a sequence; the loop is skipped and one byte
        // is used up.
        bool valid = length != 0;
        while (valid && used < length) {
            if (i + used >= size) {
                valid = false;
                break;
            }
            const unsigned char next = static_cast<unsigned char>(narrow[i + used]);
            // The byte that does not fit is not counted in `used`: E2 82 41 gives one replacement,
            // then 41 is read afresh as "A".
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
            ++used;
        }
        // ED A0 80 has well-formed continuation bytes but yields the surrogate 0xD800, so its
        // three bytes become one replacement.
        if (valid && (cp < minimum || !isScalarValue(cp))) valid = false;
        out += static_cast<wchar_t>(valid ? cp : kReplacement);
        i += used;
    }
    return out;
}

std::wstring changeAlarm2Wstring(const AlarmInfo_t& alarm) {
    return std::to_wstring(alarm.GroupID) + L"," + std::to_wstring(alarm.AlarmID);
}

std::wstring changeNumber2Wstring(long number) {
    return std::to_wstring(number);
}

std::wstring getSeperator(int kind) {
    return kind == 0 ? L"; " : L"";
}

}  // namespace Norvfm
