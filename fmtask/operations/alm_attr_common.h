// Shared by the attribute changes and the correlated alarms: the log types of an attribute change,
// and the hand-over of alarms no longer current: before they are read or changed in the alarm log,
// the current-alarm service writes out the alarms it is still moving there.
#pragma once

#include <cstdint>
#include <list>

#include "fm_persistence/cur_alm_mgr.h"

namespace Norvfm {

enum : char { ALM_LOG_CURRENT = 1, ALM_LOG_EVENTS = 2, ALM_LOG_CURRENT_TOO = 3 };

inline void StoreIfDumpingLogs(const std::list<int32_t>& csns) {
    CurAlmMgr* current = CurAlmMgr::instance(CUR_ALM_TABLE);
    if (current->isDumpingLogs(csns)) current->storeIntoDB(2, nullptr);
}

}  // namespace Norvfm
