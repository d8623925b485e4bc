// The "fmOtherNotify" event that tells the clients an id map changed, so they reload it.
#pragma once

#include <cstdint>
#include <string>

namespace Norvfm {

// Sends it with the map's kind as its addition (empty for the group-id map) through the common
// event sender, naming the caller; the sender's result. Host failures may throw.
int32_t SendIdMapChanged(const std::string& kind, const std::string& caller);

}  // namespace Norvfm
