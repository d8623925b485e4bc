// System attributes of the alarm service.
#pragma once

#include <atomic>
#include <memory>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API CSysAttr {
  public:
    virtual ~CSysAttr();
    FMHOST_SERVICE(CSysAttr, instance);

    // How many NEs a second the alarm synchronisation may start.
    static int GetSyncNenumPerSecond();
    virtual int syncNenumPerSecond();

    // --- stand-in control (tests, example host) ---
    void SetSyncNenumPerSecond(int count) { m_syncNenumPerSecond = count; }

  private:
    std::atomic<int> m_syncNenumPerSecond{5};
};

}  // namespace Norvfm
