// The alarm handle over the host's record, and the alarm batch that every host alarm interface
// takes and gives: a list of handles in arrival order.
#pragma once

#include <list>

#include "fm_client/alm_record.h"
#include "fmtask/fm_smart_point.h"

namespace Norvfm {

using AlmPtr = FMSmartPoint<AlmRecord_t, FMSmartPointPoolLockStrategy<10>>;
using AlmList = std::list<AlmPtr>;

}  // namespace Norvfm
