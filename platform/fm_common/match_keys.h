// The keys by which alarms are matched for clearing and for merging.
#pragma once

#include <list>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "fmtask/alarm_batch.h"

namespace Norvfm {

// One pair per alarm changed, the key before the change as the name and the key after it as the
// value; the two lists pair by position. Clear keys are "<nefdn>/<devCsn>", merge keys
// "<nefdn>/<groupId>/<alarmId>/<extendInfo>". Appends to both key lists.
FMHOST_API void createMatchKeys(const AlmList& before, const AlmList& after,
                                std::list<FMNameValue_t>& clearKeys, std::list<FMNameValue_t>& mergeKeys);

}  // namespace Norvfm
