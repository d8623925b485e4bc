// The operation-status registry: which long operations (kind 1: the import and export of alarm
// knowledge) are running, so that a write that must not overlap one is refused meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API COperStatusInfoMgr {
  public:
    virtual ~COperStatusInfoMgr();
    FMHOST_SERVICE(COperStatusInfoMgr, instance);

    // Takes the kind when it is idle (FM_OK); `busyCode` when it is already taken. One test and set.
    virtual int32_t getStatus(int32_t kind, int32_t busyCode);
    // Gives the kind back.
    virtual void setStatusIdle(int32_t kind);

    // --- stand-in control (tests, example host) ---
    bool IsBusy(int32_t kind) const;

  private:
    mutable std::mutex m_mutex;
    std::set<int32_t> m_busy;
};

}  // namespace Norvfm
