// Translation of a device plug-in's answer into a result code.
#pragma once

#include <cstdint>

#include "fmhost_export.h"

namespace Norvfm {

// Answers of the device plug-ins: 0 the device did its part, 1 to 4 the device-side failures,
// 5 the plug-in does not handle the NE.
enum { DEV_ANSWER_OK = 0, DEV_ANSWER_NOT_HANDLED = 5 };

// 0 -> FM_OK; 1, 2, 3, 4 -> FM_NE_ERR_1 .. FM_NE_ERR_4; a value that already is a result code
// (33000 and above) passes unchanged; anything else (5 among them) -> FM_FAIL.
FMHOST_API int32_t transNeErrCode(int answer);

}  // namespace Norvfm
