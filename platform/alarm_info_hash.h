// Hash of an alarm type, for the stand-in stores keyed by alarm type.
#pragma once

#include <cstdint>
#include <functional>

#include "fm_common/fm_records.h"

namespace Norvfm {
namespace host {

struct AlarmInfoHash {
    size_t operator()(const AlarmInfo_t& alarm) const {
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(alarm.GroupID)) << 32) |
                                     static_cast<uint32_t>(alarm.AlarmID));
    }
};

}  // namespace host
}  // namespace Norvfm
