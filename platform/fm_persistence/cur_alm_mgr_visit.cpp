// The current-alarm service: walks over the current alarms and the merged lists. The records are
// copied under the store's lock and visited outside it.
#include <unordered_map>
#include <vector>

#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t CurAlmMgr::visitCurrentAlarm(AlarmVisitor& visitor) {
    visitInChunks(m_alarms, visitor);
    return FM_OK;
}

void CurAlmMgr::visitInChunks(const std::map<int32_t, AlmPtr>& alarms, AlarmVisitor& visitor) {
    // A chunk at a time, in log-id order, so a large store is never copied whole; an alarm added or
    // removed meanwhile may or may not be seen.
    constexpr size_t kChunk = 512;
    std::vector<AlmRecord_t> copies;
    copies.reserve(kChunk);
    int32_t lastId = 0;
    bool started = false;
    bool more = true;
    while (more) {
        copies.clear();
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            auto it = started ? alarms.upper_bound(lastId) : alarms.begin();
            for (; it != alarms.end() && copies.size() < kChunk; ++it) {
                copies.push_back(*it->second);
                lastId = it->first;
            }
            more = it != alarms.end();
        }
        started = true;
        for (const AlmRecord_t& alarm : copies) visitor.visit(alarm);
    }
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

void CurAlmMgr::visitCurrentAlarmByListId(const std::list<int32_t>& listIds, AlarmVisitor& visitor) {
    // One pass over the store gathers the alarms of every list asked for.
    std::unordered_map<int32_t, std::vector<AlmRecord_t>> byList;
    byList.reserve(listIds.size());
    for (int32_t id : listIds) byList.emplace(id, std::vector<AlmRecord_t>());
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const auto& entry : m_alarms) {
            auto list = byList.find(entry.second->getListId());
            if (list != byList.end()) list->second.push_back(*entry.second);
        }
    }
    for (int32_t id : listIds) {
        const std::vector<AlmRecord_t>& alarms = byList[id];
        if (alarms.empty()) visitor.visitMissing(id);
        for (const AlmRecord_t& alarm : alarms) visitor.visit(alarm);
    }
}

}  // namespace Norvfm
