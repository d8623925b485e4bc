// The alarm-log service.
#pragma once

#include <memory>

#include "fm_persistence/alarm_operator_base.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CAlarmLogMgr : public CAlarmOperatorBase {
  public:
    CAlarmLogMgr();
    ~CAlarmLogMgr() override;
    FMHOST_SERVICE(CAlarmLogMgr, instance);
};

}  // namespace Norvfm
