// The alarms a change touched, as they were before it and as they are after it.
#pragma once

#include "fmtask/alarm_batch.h"

namespace Norvfm {

struct ChangeOp {
    AlmList almListBf;  // copies taken before the change
    AlmList almListAf;  // copies taken after it, in the same order
};

}  // namespace Norvfm
