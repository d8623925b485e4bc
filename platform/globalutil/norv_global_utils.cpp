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

}  // namespace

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
