// Text helpers of the host's utility library.
#pragma once

#include <list>
#include <string>

#include "fmhost_export.h"

class FMHOST_API NorvUtils {
  public:
    // Appends the pieces of the text between the separators, empty pieces included ("a::b" gives
    // "a", "", "b"); an empty text appends nothing, an empty separator the whole text.
    static void split(const std::string& text, const std::string& separator, std::list<std::string>& pieces);
};
