#include "operations/dev_answer_ids.h"

#include <algorithm>
#include <vector>

#include "common/fm_trace.h"

namespace Norvfm {

void KeepAnsweredIds(const AlmList& alarms, const std::list<int32_t>& answered, const char* where,
                     const std::string& ne, std::list<int32_t>& kept, std::set<int32_t>& seen) {
    std::vector<int32_t> given;
    given.reserve(alarms.size());
    for (const AlmPtr& alarm : alarms)
        if (alarm) given.push_back(alarm->getLogId());
    std::sort(given.begin(), given.end());
    for (int32_t id : answered) {
        if (std::binary_search(given.begin(), given.end(), id) && seen.insert(id).second) {
            kept.push_back(id);
        } else {
            FMTRACE(TRACE_WARNING, "%s%s, ignored id:%d", where, ne.c_str(), id);
        }
    }
}

size_t SettleFailedNe(const AlmList& alarms, bool noZone, int32_t code, std::list<int32_t>& kept,
                      std::set<int32_t>& seen, FailMap_t& failMap) {
    size_t filed = 0;
    for (const AlmPtr& alarm : alarms) {
        if (!alarm || seen.count(alarm->getLogId())) continue;
        if (noZone) {
            kept.push_back(alarm->getLogId());
            seen.insert(alarm->getLogId());
        } else {
            addFailedId(failMap, alarm->getLogId(), code);
            ++filed;
        }
    }
    return filed;
}

}  // namespace Norvfm
