#include "fm_persistence/event_log_mgr.h"

#include "fmtask/result_codes.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CEventLogMgr, instance)

CEventLogMgr::CEventLogMgr() : CAlarmOperatorBase("CEventLogMgr") {}

CEventLogMgr::~CEventLogMgr() = default;

int32_t CEventLogMgr::addRecords(AlmList& events) {
    m_rows.AddRange(events.begin(), events.end());
    return FM_OK;
}

}  // namespace Norvfm
