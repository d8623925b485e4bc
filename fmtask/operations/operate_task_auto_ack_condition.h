// The filter given to every clear of current alarms: accepts the alarms that the auto-acknowledge
// rules want acknowledged at once.
#pragma once

#include "fm_persistence/alarm_filter.h"

namespace Norvfm {

class OperateTaskAutoAckCondition : public AlarmFilter {
  public:
    ~OperateTaskAutoAckCondition() override;
    bool accept(const AlmRecord_t& alarm) override;
};

}  // namespace Norvfm
