// Decimal number texts.
#pragma once

#include <cstdint>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

// True for an optional sign followed by one or more decimal digits and nothing else; the value may
// lie outside any integer type.
FMHOST_API bool isValidIntNumStr(const std::string& text);
// The decimal text of the number.
FMHOST_API std::string LongToString(long value);

namespace host {
// The value of a valid integer text within [low, high]; false for any other text.
FMHOST_API bool ParseDecimal(const std::string& text, int64_t low, int64_t high, int64_t& value);
}  // namespace host

}  // namespace Norvfm
