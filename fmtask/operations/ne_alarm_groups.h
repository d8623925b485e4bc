// Alarms grouped per NE, the unit the device plug-ins are asked about.
#pragma once

#include <list>

#include "fmtask/alarm_batch.h"
#include "fmtask/alm_operate_task.h"

namespace Norvfm {

// Moves the handles of `alarms` (left empty) into the groups of their NEs (exact `nefdn` text),
// appending a group for each NE not there yet, in the order of its first alarm; null handles are
// dropped with a level-4 trace. No handle is copied, so a caller that gives its own list up saves
// a copy per alarm.
void MoveIntoNeGroups(AlmList& alarms, std::list<NEAlarmClassify>& groups);

}  // namespace Norvfm
