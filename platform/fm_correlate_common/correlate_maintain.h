// The correlation switch: whether new alarms go through the correlation engines (true) or straight
// to the correlation buffers' output side.
#pragma once

#include <atomic>
#include <memory>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CCorrelateMaintain {
  public:
    virtual ~CCorrelateMaintain();
    FMHOST_SERVICE(CCorrelateMaintain, instance);

    virtual bool GetEngineSwitchTag();

    // --- stand-in control (tests, example host) ---
    // Setting, written by the host or a test.
    void SetEngineSwitchTag(bool on) { m_switch = on; }

  private:
    std::atomic<bool> m_switch{true};
};

}  // namespace Norvfm
