#include "fm_persistence/cur_alm_mgr.h"

namespace Norvfm {

AlarmFilter::~AlarmFilter() = default;

CurAlmMgr::~CurAlmMgr() = default;

CurAlmMgr* CurAlmMgr::instance(const std::string&) {
    return host::Slot<CurAlmMgr>().get();
}

void CurAlmMgr::Install(std::unique_ptr<CurAlmMgr> service) {
    host::Slot<CurAlmMgr>().install(std::move(service));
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
