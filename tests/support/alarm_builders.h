// Alarm batches for tests: records numbered by csn, and the csns of a batch.
#pragma once

#include <cstdint>
#include <vector>

#include "fmtask/alarm_batch.h"

namespace Norvfm {
namespace test {

// `count` alarms with csn first, first + 1, ..., each in a handle of its own.
inline AlmList MakeAlarms(int32_t count, int32_t first = 1, int8_t category = 1) {
    AlmList alarms;
    for (int32_t i = 0; i < count; ++i) {
        AlmPtr alarm(new AlmRecord_t);
        alarm->csn = first + i;
        alarm->category = category;
        alarms.push_back(alarm);
    }
    return alarms;
}

inline std::vector<int32_t> Csns(const AlmList& alarms) {
    std::vector<int32_t> csns;
    for (const AlmPtr& alarm : alarms) csns.push_back(alarm->csn);
    return csns;
}

inline std::vector<int32_t> CsnRange(int32_t first, int32_t count) {
    std::vector<int32_t> csns;
    for (int32_t i = 0; i < count; ++i) csns.push_back(first + i);
    return csns;
}

}  // namespace test
}  // namespace Norvfm
