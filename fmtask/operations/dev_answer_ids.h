// What a device plug-in's answer for one NE leaves to do, shared by the clear and the check on the
// devices. A device speaks only for the alarms it was given: an id of another alarm, or one reported
// twice, must not clear an alarm the operator never named nor skew a count.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>

#include "fmtask/alarm_batch.h"
#include "fmtask/fail_map.h"

namespace Norvfm {

// Appends to `kept` (and `seen`) the ids of `answered` that are log ids of `alarms` and not yet in
// `seen`, in answer order; every other id is traced at level 4 as "<where><ne>, ignored id:<id>".
void KeepAnsweredIds(const AlmList& alarms, const std::list<int32_t>& answered, const char* where,
                     const std::string& ne, std::list<int32_t>& kept, std::set<int32_t>& seen);

// The alarms of an NE whose device failed that are not yet in `seen`: added to `kept` (and `seen`)
// when the NE has no zone record, since it cannot be reached and its alarms count as gone; else
// filed under `code`. The number filed.
size_t SettleFailedNe(const AlmList& alarms, bool noZone, int32_t code, std::list<int32_t>& kept,
                      std::set<int32_t>& seen, FailMap_t& failMap);

}  // namespace Norvfm
