// The current-alarm service: walks over the current alarms. The records are copied under the
// store's lock and visited outside it.
#include <vector>

#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t CurAlmMgr::visitCurrentAlarm(AlarmVisitor& visitor) {
    std::vector<AlmRecord_t> copies;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        copies.reserve(m_alarms.size());
        for (const auto& entry : m_alarms) copies.push_back(*entry.second);
    }
    for (const AlmRecord_t& alarm : copies) visitor.visit(alarm);
    return FM_OK;
}

void CurAlmMgr::visitCurrentAlarmByLogId(const std::list<int32_t>& ids, AlarmVisitor& visitor) {
    std::vector<AlmPtr> copies;  // one per id; empty for an id with no current alarm
    copies.reserve(ids.size());
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (int32_t id : ids) {
            auto it = m_alarms.find(id);
            copies.push_back(it == m_alarms.end() ? AlmPtr() : AlmPtr(new AlmRecord_t(*it->second)));
        }
    }
    auto copy = copies.begin();
    for (int32_t id : ids) {
        if (*copy)
            visitor.visit(**copy);
        else
            visitor.visitMissing(id);
        ++copy;
    }
}

}  // namespace Norvfm
