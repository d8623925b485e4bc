#include "fm_persistence/alarm_log_mgr.h"

namespace Norvfm {

FMHOST_DEFINE_SERVICE(CAlarmLogMgr, instance)

CAlarmLogMgr::CAlarmLogMgr() : CAlarmOperatorBase("CAlarmLogMgr") {}

CAlarmLogMgr::~CAlarmLogMgr() = default;

}  // namespace Norvfm
