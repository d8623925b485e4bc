// Text helpers of the host's global utility library.
#pragma once

#include <cstddef>
#include <string>

#include "fmhost_export.h"

class FMHOST_API NorvGlobalUtils {
  public:
    // Writes the format into the buffer of `size` bytes with every "%1" replaced by the argument;
    // nothing else of the format is interpreted (a '%' followed by anything else stays as it is).
    // Writes at most size - 1 bytes and the terminator, and never the first bytes of a UTF-8
    // character without the rest. Nothing is written when the buffer has no byte.
    static void NorvFormat(char* buffer, size_t size, const char* format, const char* argument);
    // The number of characters of the UTF-8 text, over all its bytes (a NUL is a character like any
    // other); a byte that starts no well-formed character counts as one.
    static size_t NorvGetCharLen(const std::string& text);
};
