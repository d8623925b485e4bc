// The service status: whether the alarm service is stopping.
#pragma once

#include <atomic>
#include <memory>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

enum { FM_SERVICE_RUNNING = 0, FM_SERVICE_STOPPING = 1 };

class FMHOST_API CFMServiceFlag {
  public:
    virtual ~CFMServiceFlag();
    FMHOST_SERVICE(CFMServiceFlag, instance);

    // 1 while the service is stopping.
    virtual int getServiceStatus();

    // --- stand-in control (tests, example host) ---
    void setServiceStatus(int status) { m_status = status; }

  private:
    std::atomic<int> m_status{FM_SERVICE_RUNNING};
};

}  // namespace Norvfm
