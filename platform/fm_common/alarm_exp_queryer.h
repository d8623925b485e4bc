// Reads of the alarm-experience store (CAlarmExpOperator's experiences).
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "fm_common/fm_records.h"
#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CAlarmExpQueryer {
  public:
    virtual ~CAlarmExpQueryer();
    FMHOST_SERVICE(CAlarmExpQueryer, instance);

    // Appends the live experiences of the alarm types, in the given order (a type without one is
    // skipped); FM_OK.
    virtual int32_t queryFromDB(const std::list<AlarmInfo_t>& alarms, std::list<AlmExp_t>& exps);
    // Appends the experiences changed at or after the time stamp, deleted ones included (a client
    // that follows the changes must see deletions), in alarm-type order; FM_OK.
    virtual int32_t queryByTimeStamp(int32_t timeStamp, std::list<AlmExp_t>& exps);
};

}  // namespace Norvfm
