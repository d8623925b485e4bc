// Times of day as texts.
#pragma once

#include <string>

#include "fmhost_export.h"

namespace Norvfm {

// The seconds after midnight of a time of day "HH:MM" (00:00 to 23:59); 0 for any other text.
FMHOST_API long TimeFormatStringToLong(const std::string& startTime);

namespace host {
// The hour and minute of "HH:MM" (two digits each, 00:00 to 23:59); false for any other text.
FMHOST_API bool ParseTimeOfDay(const std::string& text, int& hour, int& minute);
}  // namespace host

}  // namespace Norvfm
