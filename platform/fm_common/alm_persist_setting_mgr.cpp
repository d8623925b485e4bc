#include "fm_common/alm_persist_setting_mgr.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlmPersistSettingMgr, instance)

CAlmPersistSettingMgr::~CAlmPersistSettingMgr() = default;

ALM_PERSIST_STYLE CAlmPersistSettingMgr::GetPersistStyle() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_style;
}

bool CAlmPersistSettingMgr::IsAlarmHasPersistFlag(const AlmRecord_t& alarm) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_flagged.count(alarm.csn) > 0;
}

void CAlmPersistSettingMgr::SetPersistStyle(ALM_PERSIST_STYLE style) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_style = style;
}

void CAlmPersistSettingMgr::SetAlarmPersistFlag(int32_t csn, bool flagged) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (flagged)
        m_flagged.insert(csn);
    else
        m_flagged.erase(csn);
}

}  // namespace Norvfm
