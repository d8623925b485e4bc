#include "fm_persistence/cur_alm_mgr.h"

#include <set>

#include "call_journal.h"
#include "fm_client/product_customize.h"
#include "fmtask/result_codes.h"
#include "os/os_seam.h"

namespace Norvfm {

namespace {

constexpr int32_t kSystemUser = -2;

AlmPtr CopyOf(const AlmPtr& alarm) {
    return AlmPtr(new AlmRecord_t(*alarm));
}

// Files this call's failures in the caller's map and gives their batch result.
int32_t FileAndSummarise(const FailMap_t& filed, size_t total, FailMap_t& failMap) {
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

CurAlmMgr* CurAlmMgr::instance(const std::string&) {
    return host::Slot<CurAlmMgr>().get();
}

void CurAlmMgr::Install(std::unique_ptr<CurAlmMgr> service) {
    host::Slot<CurAlmMgr>().install(std::move(service));
}

void CurAlmMgr::delNEAlarms(const std::string& oid, bool& found) {
    host::Journal("CurAlmMgr::delNEAlarms", oid);
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_alarms.begin(); it != m_alarms.end();) {
        if (it->second->nefdn == oid) {
            found = true;
            it = m_alarms.erase(it);
        } else {
            ++it;
        }
    }
}

void CurAlmMgr::deleteLink(const std::string& oid) {
    host::Journal("CurAlmMgr::deleteLink", oid);
    std::string linkFdn;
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
    size_t fetched = 0;
    std::set<int32_t> seen;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (int32_t id : ids) {
            if (!seen.insert(id).second) continue;
            auto it = m_alarms.find(id);
            if (it == m_alarms.end()) {
                addFailedId(filed, id, FM_REC_NOT_FOUND);
                continue;
            }
            alarms.push_back(CopyOf(it->second));
            ++fetched;
        }
    }
    mergeFailMap(filed, failMap);
    if (fetched == seen.size()) return FM_OK;
    return fetched == 0 ? FM_FAIL : FM_HOK;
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
            if (ack && alarm->ackFlag == 1) return;  // the first acknowledgement stands
            alarm->ackFlag = ack ? 1 : 0;
            alarm->ackTime = time;
            alarm->ackUserId = userId;
        });
    }
    return FileAndSummarise(filed, ids.size(), failMap);
}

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
        ++count;
    }
    return FM_OK;
}

int32_t CurAlmMgr::levelRedefine(const std::list<int32_t>& ids, long mode, long value, FailMap_t& failMap) {
    FailMap_t filed;
    if (mode != CUR_ALM_LEVEL_NEW && mode != CUR_ALM_LEVEL_RELATIVE) {
        for (int32_t id : ids) addFailedId(filed, id, FM_PARA_ERROR);
        return FileAndSummarise(filed, ids.size(), failMap);
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ForEachCurrent(m_alarms, ids, filed, [&](int32_t id, const AlmPtr& alarm) {
            const long level = mode == CUR_ALM_LEVEL_NEW ? value : alarm->level + value;
            if (level < 1 || level > 127)
                addFailedId(filed, id, FM_PARA_ERROR);
            else
                alarm->level = static_cast<int8_t>(level);
        });
    }
    return FileAndSummarise(filed, ids.size(), failMap);
}

void CurAlmMgr::AddAlarm(const AlmPtr& alarm) {
    if (!alarm) return;
    std::lock_guard<std::mutex> guard(m_mutex);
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
    for (const auto& entry : m_alarms) alarms.push_back(entry.second);
    return alarms;
}

}  // namespace Norvfm
