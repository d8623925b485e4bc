#include "globalutil/norv_global_utils.h"

#include <string>

namespace {

// The length of the longest prefix of the text, at most `limit` bytes, that ends on a character
// boundary of UTF-8 (a byte 10xxxxxx continues the character before it).
size_t WholeCharacters(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

// The length of the well-formed UTF-8 character at `pos`, or 0 (overlong forms, surrogates and
// values past U+10FFFF are not well formed).
size_t CharacterAt(const std::string& text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - pos < length) return 0;
    if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

size_t NorvGlobalUtils::NorvGetCharLen(const std::string& text) {
    size_t characters = 0;
    for (size_t pos = 0; pos < text.size(); ++characters) {
        const size_t length = CharacterAt(text, pos);
        pos += length == 0 ? 1 : length;
    }
    return characters;
}

void NorvGlobalUtils::NorvFormat(char* buffer, size_t size, const char* format, const char* argument) {
    if (!buffer || size == 0) return;
    const std::string placeholder = "%1";
    const std::string value = argument ? argument : "";
    std::string text = format ? format : "";
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    const size_t length = WholeCharacters(text, size - 1);
    text.copy(buffer, length);
    buffer[length] = '\0';
}
