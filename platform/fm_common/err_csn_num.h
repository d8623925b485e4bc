// The number of alarm serial numbers a failure map holds.
#pragma once

#include <cstdint>

#include "fmhost_export.h"
#include "fmtask/fail_map.h"

namespace Norvfm {

// The ids of all codes together; an id filed twice counts twice.
FMHOST_API int32_t getErrCsnNum(const FailMap_t& failMap);

}  // namespace Norvfm
