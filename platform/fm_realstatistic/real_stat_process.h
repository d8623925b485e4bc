// Real-time alarm statistics.
#pragma once

#include <memory>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API RealStatProcess {
  public:
    virtual ~RealStatProcess();
    FMHOST_SERVICE(RealStatProcess, instance);

    // Moves the statistics' time on to now; the stand-in keeps no statistics and only records the
    // call.
    virtual void refreshRTStatDataTime();
};

}  // namespace Norvfm
