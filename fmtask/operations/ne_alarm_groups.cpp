#include "operations/ne_alarm_groups.h"

#include <string>
#include <unordered_map>

#include "common/fm_trace.h"

namespace Norvfm {

void MoveIntoNeGroups(AlmList& alarms, std::list<NEAlarmClassify>& groups) {
    // An index by NE keeps the grouping linear in the alarms however many NEs there are; the first
    // group of an NE is the one that grows.
    std::unordered_map<std::string, NEAlarmClassify*> byNe;
    for (NEAlarmClassify& group : groups) byNe.emplace(group.neOid, &group);
    while (!alarms.empty()) {
        const auto first = alarms.begin();
        if (!*first) {
            FMTRACE(TRACE_WARNING, "CAlmOperateTask::ClassifyAlarm, skipped an empty alarm handle");
            alarms.erase(first);
            continue;
        }
        auto found = byNe.find((*first)->nefdn);
        if (found == byNe.end()) {
            groups.push_back(NEAlarmClassify{(*first)->nefdn, AlmList()});
            found = byNe.emplace(groups.back().neOid, &groups.back()).first;
        }
        found->second->alarms.splice(found->second->alarms.end(), alarms, first);
    }
}

}  // namespace Norvfm
