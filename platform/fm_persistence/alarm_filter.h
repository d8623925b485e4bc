// A condition on alarm records that the current-alarm service consults (auto-acknowledge).
#pragma once

#include "fm_client/alm_record.h"
#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API AlarmFilter {
  public:
    virtual ~AlarmFilter();
    virtual bool accept(const AlmRecord_t& record) = 0;
};

}  // namespace Norvfm
