// The filter of the periodic auto-acknowledge: accepts the alarms whose delayed automatic
// acknowledgement is due by the auto-acknowledge rules.
#pragma once

#include "fm_persistence/alarm_filter.h"

namespace Norvfm {

class AutoAckFilter : public AlarmFilter {
  public:
    ~AutoAckFilter() override;
    bool accept(const AlmRecord_t& alarm) override;
};

}  // namespace Norvfm
