/*
 * Keeps the current alarms in a map by log id, guarded by one mutex, and deletes, fetches,
 * acknowledges, re-levels, clears and looks them up there. Operations on given ids gather failures
 * in a map of their own while locked, then merge it into the caller's map. Where a filter decides,
 * the work splits into two locked stretches with the filter run on copies in between, so the
 * second stretch must look each alarm up again.
 */
#include "fm_persistence/cur_alm_mgr.h"

#include <set>
#include <unordered_set>

#include "call_journal.h"
#include "fm_client/product_customize.h"
#include "fmdb_fm/fm_db_util.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {

constexpr int32_t kSystemUser = -2;

// Dereferences the handle unchecked; AddAlarm turns empty handles away before they reach the map.
AlmPtr CopyOf(const AlmPtr& alarm) {
    return AlmPtr(new AlmRecord_t(*alarm));
}

// Files this call's failures in the caller's map and gives their batch result.
int32_t FileAndSummarise(const FailMap_t& filed, size_t total, FailMap_t& failMap) {
    // The result is taken from `filed`, not from the merged map, so failures the caller brought
    // from earlier calls do not affect it.
    mergeFailMap(filed, failMap);
    int32_t result = FM_OK;
    getBatchResult(filed, static_cast<int32_t>(total), result);
    return result;
}

// Calls `act` with every given id that is a current alarm and its stored handle; files the others
// under FM_REC_NOT_FOUND. The caller holds the store's lock.
template <class Act>
void ForEachCurrent(std::map<int32_t, AlmPtr>& alarms, const std::list<int32_t>& ids, FailMap_t& filed,
                    Act act) {
    // A repeated id runs `act` again, on the record as the first run left it.
    for (int32_t id : ids) {
        auto it = alarms.find(id);
        if (it == alarms.end())
            addFailedId(filed, id, FM_REC_NOT_FOUND);
        else
            act(id, it->second);
    }
}

}  // namespace

AlarmFilter::~AlarmFilter() = default;

CurAlmMgr::~CurAlmMgr() = default;

// The table name is ignored; there is one slot for the service.
CurAlmMgr* CurAlmMgr::instance(const std::string&) {
    return host::Slot<CurAlmMgr>().get();
}

void CurAlmMgr::Install(std::unique_ptr<CurAlmMgr> service) {
    host::Slot<CurAlmMgr>().install(std::move(service));
}

// `found` is only ever set to true, so the caller must start it at false.
void CurAlmMgr::delNEAlarms(const std::string& oid, bool& found) {
    host::Journal("CurAlmMgr::delNEAlarms", oid);
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_alarms.begin(); it != m_alarms.end();) {
        if (it->second->nefdn == oid) {
            found = true;
            // erase hands back the next position; advancing the erased iterator would be
            // undefined.
            it = m_alarms.erase(it);
        } else {
            ++it;
        }
    }
}

void CurAlmMgr::deleteLink(const std::string& oid) {
    host::Journal("CurAlmMgr::deleteLink", oid);
    std::string linkFdn;
    // Alarms hold the link's name, not its oid, so without a translation nothing is deleted. The
    // lookup runs before the lock is taken.
    if (ProductCustomizeModuleManager::instance()->oid2Fdn(oid, linkFdn) != FM_OK) return;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_alarms.begin(); it != m_alarms.end();) {
        if (it->second->linkDn == linkFdn)
            it = m_alarms.erase(it);
        else
            ++it;
    }
}

int32_t CurAlmMgr::getAlarmByLogId(const std::list<int32_t>& ids, AlmList& alarms, FailMap_t& failMap) {
    FailMap_t filed;
    std::list<int32_t> fetched;
    std::unordered_set<int32_t> seen(ids.size());
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (int32_t id : ids) {
            // Skipping repeats here also keeps a missing id from being filed twice: for ids 5,5,9
            // with only 5 current, one copy is fetched and 9 is filed once.
            if (!seen.insert(id).second) continue;
            auto it = m_alarms.find(id);
            if (it == m_alarms.end()) {
                addFailedId(filed, id, FM_REC_NOT_FOUND);
                continue;
            }
            alarms.push_back(CopyOf(it->second));
            fetched.push_back(id);
        }
    }
    mergeFailMap(filed, failMap);
    return CountRuleResult(fetched, ids);
}

int32_t CurAlmMgr::ackAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& ids,
                                   FailMap_t& failMap) {
    return setAckState(true, userId, time, ids, failMap);
}

int32_t CurAlmMgr::unackAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& ids,
                                     FailMap_t& failMap) {
    return setAckState(false, userId, time, ids, failMap);
}

int32_t CurAlmMgr::setAckState(bool ack, int32_t userId, int32_t time, const std::list<int32_t>& ids,
                               FailMap_t& failMap) {
    FailMap_t filed;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ForEachCurrent(m_alarms, ids, filed, [&](int32_t, const AlmPtr& alarm) {
            // Only acknowledging stops here. Taking an acknowledgement back writes time and user
            // even on an alarm that has none.
            if (ack && alarm->ackFlag == 1) return;  // the first acknowledgement stands
            alarm->ackFlag = ack ? 1 : 0;
            alarm->ackTime = time;
            alarm->ackUserId = userId;
        });
    }
    return FileAndSummarise(filed, ids.size(), failMap);
}

// Works in three steps: copy the unacknowledged alarms under the lock, ask the filter without it,
// then lock again and acknowledge those accepted.
int32_t CurAlmMgr::autoAckAlarm(AlarmFilter& filter, long& count) {
    count = 0;
    AlmList candidates;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const auto& entry : m_alarms)
            if (entry.second->ackFlag != 1) candidates.push_back(CopyOf(entry.second));
    }
    std::list<int32_t> due;
    for (const AlmPtr& alarm : candidates)
        if (filter.accept(*alarm)) due.push_back(alarm->logId);
    const int32_t now = GetCurrentUtcTime();
    std::lock_guard<std::mutex> guard(m_mutex);
    for (int32_t id : due) {
        auto it = m_alarms.find(id);
        if (it == m_alarms.end() || it->second->ackFlag == 1) continue;  // gone or acknowledged meanwhile
        it->second->ackFlag = 1;
        it->second->ackTime = now;
        it->second->ackUserId = kSystemUser;
        // Counts alarms changed here, which can be fewer than the filter accepted.
        ++count;
    }
    return FM_OK;
}

int32_t CurAlmMgr::levelRedefine(const std::list<int32_t>& ids, long mode, long value, FailMap_t& failMap) {
    FailMap_t filed;
    // An unknown mode is refused before the lock is taken, with each given id filed.
    if (mode != CUR_ALM_LEVEL_NEW && mode != CUR_ALM_LEVEL_RELATIVE) {
        for (int32_t id : ids) addFailedId(filed, id, FM_PARA_ERROR);
        return FileAndSummarise(filed, ids.size(), failMap);
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ForEachCurrent(m_alarms, ids, filed, [&](int32_t id, const AlmPtr& alarm) {
            // The sum is checked as a long before it is narrowed to int8_t: level 120 plus 10
            // gives 130 and is refused. A repeated id adds twice in relative mode, so ids 7,7 with
            // value 1 take level 3 to 5.
            const long level = mode == CUR_ALM_LEVEL_NEW ? value : alarm->level + value;
            if (level < 1 || level > 127)
                addFailedId(filed, id, FM_PARA_ERROR);
            else
                alarm->level = static_cast<int8_t>(level);
        });
    }
    return FileAndSummarise(filed, ids.size(), failMap);
}

int32_t CurAlmMgr::clearAlarmByLogId(int32_t userId, int32_t time, const std::list<int32_t>& logIds,
                                     AlarmFilter& filter, AlmList& cleared, FailMap_t& failMap, long flag) {
    FailMap_t filed;
    AlmList done;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Recorded once per call, even when no alarm gets cleared.
        m_clearFlags.push_back(flag);
        ForEachCurrent(m_alarms, logIds, filed, [&](int32_t id, const AlmPtr& alarm) {
            // This also catches a repeated id: for 7,7 the first clears the alarm and the second
            // is filed as FM_ALM_CLEARED, so `done` holds one copy per alarm.
            if (alarm->cleared == 1) {
                addFailedId(filed, id, FM_ALM_CLEARED);
                return;
            }
            alarm->cleared = 1;
            alarm->clearUtcTime = time;
            alarm->clearUserId = userId;
            // Copied after the fields are set, so the filter and the caller see the alarm as
            // cleared.
            done.push_back(CopyOf(alarm));
        });
    }
    // The auto-acknowledge rules see each cleared alarm.
    std::set<int32_t> toAck;
    for (const AlmPtr& alarm : done)
        if (filter.accept(*alarm)) toAck.insert(alarm->logId);
    if (!toAck.empty()) {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const AlmPtr& alarm : done) {
            auto it = m_alarms.find(alarm->logId);
            // While the filter ran unlocked the alarm may have been deleted or acknowledged; its
            // copy then stays as it was taken.
            if (!toAck.count(alarm->logId) || it == m_alarms.end() || it->second->ackFlag == 1) continue;
            // The stored record and the copy for the caller get the same values, so the returned
            // copy shows the acknowledgement too.
            for (AlmRecord_t* record : {it->second.get(), alarm.get()}) {
                record->ackFlag = 1;
                record->ackTime = time;
                record->ackUserId = userId;
            }
        }
    }
    // Moves the copies behind whatever `cleared` already held and leaves `done` empty.
    cleared.splice(cleared.end(), done);
    return FileAndSummarise(filed, logIds.size(), failMap);
}

void CurAlmMgr::storeIntoDB(int32_t mode, const int32_t*) {
    host::Journal("CurAlmMgr::storeIntoDB", std::to_string(mode));
    int32_t rows = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_storeCount;
        rows = static_cast<int32_t>(m_alarms.size());
    }
    // Called after the lock is released, with the row count taken under it.
    Norvfmdb::host::CFMCurAlmTable::instance()->stored(rows);
}

void CurAlmMgr::getLogIDByFdnAndDevCsn(const std::string& neFdn, const std::map<int32_t, int32_t>& byDevCsn,
                                       std::map<int32_t, int32_t>& byLogId,
                                       std::map<int32_t, int32_t>& notFound) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : byDevCsn) {
        // Searches in log-id order, so the lowest matching log id wins. With device serial number
        // 40 paired with 7 and found on log id 12, `byLogId` gets 12 paired with 7.
        auto match = m_alarms.begin();
        while (match != m_alarms.end() &&
               !(match->second->getNE() == neFdn && match->second->devCsn == entry.first))
            ++match;
        if (match == m_alarms.end())
            notFound.insert(entry);
        else
            byLogId.insert(std::make_pair(match->first, entry.second));
    }
}

void CurAlmMgr::FindAckAndclearAlarm(const AlmList& records, AlmList& unmatched, std::list<int32_t>& logIds) {
    // Only `unmatched` is emptied; `logIds` is appended to, and ids it already held are not
    // checked for repeats.
    unmatched.clear();
    std::set<int32_t> seen;
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const AlmPtr& record : records) {
        // An empty handle lands in neither output.
        if (!record) continue;
        auto match = m_alarms.begin();
        while (match != m_alarms.end() && match->second->csn != record->csn) ++match;
        // Two records with the same csn find the same alarm: its log id is added once, and neither
        // record counts as unmatched.
        if (match == m_alarms.end())
            unmatched.push_back(record);
        else if (seen.insert(match->first).second)
            logIds.push_back(match->first);
    }
}

void CurAlmMgr::AddAlarm(const AlmPtr& alarm) {
    if (!alarm) return;
    std::lock_guard<std::mutex> guard(m_mutex);
    // Stores the caller's handle itself and replaces an alarm with the same log id. The key is
    // taken now, so the record's log id must not change while it is stored.
    m_alarms[alarm->logId] = alarm;
}

AlmPtr CurAlmMgr::FindAlarm(int32_t logId) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_alarms.find(logId);
    return it == m_alarms.end() ? AlmPtr() : it->second;
}

size_t CurAlmMgr::AlarmCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_alarms.size();
}

AlmList CurAlmMgr::AllAlarms() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    AlmList alarms;
    // These are the stored handles, as with FindAlarm, so later changes to the alarms show through
    // them.
    for (const auto& entry : m_alarms) alarms.push_back(entry.second);
    return alarms;
}

std::vector<long> CurAlmMgr::ClearFlags() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Returns a copy made under the lock, which later clears do not alter.
    return m_clearFlags;
}

size_t CurAlmMgr::StoreIntoDBCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_storeCount;
}

}  // namespace Norvfm
