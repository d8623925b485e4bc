// The event service's channel as this process sees it: whether a supplier can connect. A test
// installs a channel that refuses to make the creation of a supplier proxy fail.
#pragma once

#include <memory>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvem {

namespace host {

class FMHOST_API EventChannel {
  public:
    virtual ~EventChannel();
    FMHOST_SERVICE(EventChannel, instance);

    // True when a supplier with these parameters may connect.
    virtual bool connectSupplier(int clientType, bool flag, int connectionMode);
};

}  // namespace host

}  // namespace Norvem
