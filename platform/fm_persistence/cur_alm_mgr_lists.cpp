// The current-alarm service: memory information and the merged alarm lists.
#include "call_journal.h"
#include "common_log/trace_client.h"
#include "fm_persistence/cur_alm_mgr.h"

namespace Norvfm {

int32_t CurAlmMgr::getCurAlmCntInMem() {
    host::Journal("CurAlmMgr::getCurAlmCntInMem");
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int32_t>(m_alarms.size());
}

void CurAlmMgr::getCurAlmLogId(std::set<long>& logIds) {
    host::Journal("CurAlmMgr::getCurAlmLogId");
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : m_alarms) logIds.insert(logIds.end(), entry.first);
}

void CurAlmMgr::getMergerAlmLogId(std::set<long>& logIds) {
    host::Journal("CurAlmMgr::getMergerAlmLogId");
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& entry : m_listAlarms) logIds.insert(logIds.end(), entry.first);
}

void CurAlmMgr::visitAlarmList(AlarmVisitor& visitor) {
    host::Journal("CurAlmMgr::visitAlarmList");
    visitInChunks(m_listAlarms, visitor);
}

void CurAlmMgr::outputMemInfo() {
    host::Journal("CurAlmMgr::outputMemInfo");
    size_t current = 0;
    size_t listed = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        current = m_alarms.size();
        listed = m_listAlarms.size();
    }
    TraceClient::Trace(FM_TRACE_MODULE, TRACE_PROGRESS,
                       "CurAlmMgr::outputMemInfo, current alarms:%zu, list alarms:%zu", current, listed);
}

void CurAlmMgr::AddListAlarm(const AlmPtr& alarm, bool duration) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_listAlarms[alarm->logId] = alarm;
    if (duration)
        m_durationMarks.insert(alarm->logId);
    else
        m_durationMarks.erase(alarm->logId);
}

bool CurAlmMgr::IsDurationAlarm(int32_t logId) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_durationMarks.count(logId) > 0;
}

}  // namespace Norvfm
