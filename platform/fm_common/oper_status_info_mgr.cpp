/*
 * Keeps the kinds of operation now running in a set behind a mutex. A caller that got FM_OK from
 * getStatus has to call setStatusIdle later, or the kind stays busy.
 */
#include "fm_common/oper_status_info_mgr.h"

#include "call_journal.h"
#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(COperStatusInfoMgr, instance)

COperStatusInfoMgr::~COperStatusInfoMgr() = default;

int32_t COperStatusInfoMgr::getStatus(int32_t kind, int32_t busyCode) {
    host::Journal("COperStatusInfoMgr::getStatus", std::to_string(kind));
    std::lock_guard<std::mutex> guard(m_mutex);
    // insert tells whether the kind was new, so of two simultaneous callers just one gets FM_OK.
    return m_busy.insert(kind).second ? FM_OK : busyCode;
}

void COperStatusInfoMgr::setStatusIdle(int32_t kind) {
    host::Journal("COperStatusInfoMgr::setStatusIdle", std::to_string(kind));
    std::lock_guard<std::mutex> guard(m_mutex);
    m_busy.erase(kind);
}

bool COperStatusInfoMgr::IsBusy(int32_t kind) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_busy.count(kind) != 0;
}

}  // namespace Norvfm
