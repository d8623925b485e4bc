// The current-alarm service: memory information, the merged alarm lists and the alarm-list locks.
#include <map>
#include <set>

#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

int32_t CurAlmMgr::getCurAlmCntInMem() {
    host::Journal("CurAlmMgr::getCurAlmCntInMem");
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int32_t>(m_alarms.size());
}

void CurAlmMgr::getCurAlmLogId(std::set<long>& logIds) {
    host::Journal("CurAlmMgr::getCurAlmLogId");
    std::lock_guard<std::mutex> guard(m_mutex);
    // The map is walked in ascending order, so the end of the set is the right hint when logIds
    // starts empty. Ids already in the set stay, and a hint that does not fit costs time, not
    // correctness.
    for (const auto& entry : m_alarms) logIds.insert(logIds.end(), entry.first);
}

void CurAlmMgr::getMergerAlmLogId(std::set<long>& logIds) {
    host::Journal("CurAlmMgr::getMergerAlmLogId");
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : m_listAlarms) logIds.insert(logIds.end(), entry.first);
}

void CurAlmMgr::visitAlarmList(AlarmVisitor& visitor) {
    host::Journal("CurAlmMgr::visitAlarmList");
    // No lock is taken here because visitInChunks locks m_mutex itself for each chunk; a
    // std::mutex must not be locked twice by one thread.
    visitInChunks(m_listAlarms, visitor);
}

void CurAlmMgr::outputMemInfo() {
    host::Journal("CurAlmMgr::outputMemInfo");
    size_t current = 0;
    size_t listed = 0;
    {
        // Both sizes are read under one lock so that they describe the same moment, and the trace
        // is written after it is released.
        std::lock_guard<std::mutex> guard(m_mutex);
        current = m_alarms.size();
        listed = m_listAlarms.size();
    }
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS,
                       "CurAlmMgr::outputMemInfo, current alarms:%zu, list alarms:%zu", current, listed);
}

int32_t CurAlmMgr::lockAlmList(std::list<int32_t> ids, AlmList& affected, FailMap_t& failMap) {
    host::Journal("CurAlmMgr::lockAlmList", host::JoinItems(ids));
    return changeListLock(true, ids, affected, failMap);
}

int32_t CurAlmMgr::unlockAlmList(std::list<int32_t> ids, AlmList& affected, FailMap_t& failMap) {
    host::Journal("CurAlmMgr::unlockAlmList", host::JoinItems(ids));
    return changeListLock(false, ids, affected, failMap);
}

// Shared body of lockAlmList and unlockAlmList. It groups copies of the alarms by list, decides
// which ids are known, then changes the locks in the order asked. Only lists whose lock state
// really changes add their alarms to affected; a list already in the wanted state is neither a
// failure nor reported there.
int32_t CurAlmMgr::changeListLock(bool lock, const std::list<int32_t>& ids, AlmList& affected,
                                  FailMap_t& failMap) {
    FailMap_t filed;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // One walk of the current alarms gives every asked list's alarms.
        std::map<int32_t, AlmList> byList;
        // emplace ignores an id already present, so a list given twice still has one group.
        for (int32_t id : ids) byList.emplace(id, AlmList());
        for (const auto& entry : m_alarms) {
            auto list = byList.find(entry.second->listId);
            if (list != byList.end()) list->second.push_back(AlmPtr(new AlmRecord_t(*entry.second)));
        }
        // Known: a current alarm carries the id, or the list is locked (its alarms may all be gone).
        std::set<int32_t> known;
        // This is settled before any lock changes, because the loop below empties the groups and
        // removes locks. For an unlock of {5, 5}, the first 5 erases the lock and moves the alarms
        // out; testing only then would file the second 5 as not found.
        for (const auto& list : byList)
            if (!list.second.empty() || m_lockedLists.count(list.first) > 0) known.insert(list.first);
        for (int32_t id : ids) {
            if (known.count(id) == 0) {
                addFailedId(filed, id, FM_REC_NOT_FOUND);
                continue;
            }
            // A list given twice changes on its first mention only.
            const bool changed = lock ? m_lockedLists.insert(id).second : m_lockedLists.erase(id) > 0;
            // splice moves the list nodes without copying the records and leaves the group empty.
            if (changed) affected.splice(affected.end(), byList[id]);
        }
    }
    // The failures are gathered in a local map so that the batch result rests on this call alone,
    // not on entries failMap may already hold. The total handed over below counts repeated ids
    // too.
    mergeFailMap(filed, failMap);
    int32_t result = FM_OK;
    getBatchResult(filed, static_cast<int32_t>(ids.size()), result);
    return result;
}

bool CurAlmMgr::IsListLocked(int32_t listId) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_lockedLists.count(listId) > 0;
}

int32_t CurAlmMgr::getUpperLimit() {
    return m_upperLimit;
}

void CurAlmMgr::AddListAlarm(const AlmPtr& alarm, bool duration) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // The handle itself is stored, not a copy of the record, and it replaces an earlier list alarm
    // with the same log id.
    m_listAlarms[alarm->logId] = alarm;
    // The mark follows the latest call: adding log id 8 with duration true and then again with
    // false leaves it unmarked.
    if (duration)
        m_durationMarks.insert(alarm->logId);
    else
        m_durationMarks.erase(alarm->logId);
}

bool CurAlmMgr::IsDurationAlarm(int32_t logId) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_durationMarks.count(logId) > 0;
}

void CurAlmMgr::autoDelAlmListByTime() {
    host::Journal("CurAlmMgr::autoDelAlmListByTime");
}

void CurAlmMgr::autoVerifyCurAlmTableByMem() {
    host::Journal("CurAlmMgr::autoVerifyCurAlmTableByMem");
}

}  // namespace Norvfm
