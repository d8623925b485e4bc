// The alarm-experience version: clients compare it with the one they hold to know when to read the
// experiences again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API AlmExpVersionID {
  public:
    virtual ~AlmExpVersionID();
    FMHOST_SERVICE(AlmExpVersionID, instance);

    // Raises the version by one; FM_OK.
    virtual int32_t upgradeVersion();

    // --- stand-in control (tests, example host) ---
    int64_t Version() const { return m_version.load(); }

  private:
    std::atomic<int64_t> m_version{0};
};

}  // namespace Norvfm
