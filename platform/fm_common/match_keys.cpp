#include "fm_common/match_keys.h"

#include <string>

namespace Norvfm {

namespace {

std::string ClearKey(const AlmRecord_t& alarm) {
    return alarm.nefdn + "/" + std::to_string(alarm.devCsn);
}

std::string MergeKey(const AlmRecord_t& alarm) {
    return alarm.nefdn + "/" + std::to_string(alarm.groupId) + "/" + std::to_string(alarm.alarmId) + "/" +
           alarm.extendInfo;
}

}  // namespace

void createMatchKeys(const AlmList& before, const AlmList& after, std::list<FMNameValue_t>& clearKeys,
                     std::list<FMNameValue_t>& mergeKeys) {
    auto old = before.begin();
    for (auto now = after.begin(); old != before.end() && now != after.end(); ++old, ++now) {
        if (!*old || !*now) continue;
        clearKeys.push_back(FMNameValue_t{ClearKey(**old), ClearKey(**now)});
        mergeKeys.push_back(FMNameValue_t{MergeKey(**old), MergeKey(**now)});
    }
}

}  // namespace Norvfm
