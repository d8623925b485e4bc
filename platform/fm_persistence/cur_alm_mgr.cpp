#include "fm_persistence/cur_alm_mgr.h"

#include "call_journal.h"
#include "fm_client/product_customize.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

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
