// Serial-number lists arrive as `long` from the host's records and are filed as 32-bit ids.
#pragma once

#include <cstdint>
#include <list>

namespace Norvfm {

// The ids that fit in 32 bits, in their order. Each one that does not is left out with the level-5
// trace "<function>, id <id> out of range, refused!"; a narrowing cast would file another alarm's id.
std::list<int32_t> ToIdList(const std::list<long>& ids, const char* function);

}  // namespace Norvfm
