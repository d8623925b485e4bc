// The alarm shield rules.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

class FMHOST_API QVFMAlarmShieldManager {
  public:
    virtual ~QVFMAlarmShieldManager();
    FMHOST_SERVICE(QVFMAlarmShieldManager, instance);

    // Forgets the MO; the two values start at 0 and mean nothing to the caller.
    virtual void delMO(const std::string& oid, int& first, int& second);
    // True when a filter condition that covers all NEs exists.
    virtual bool isExistAllNeFilterCond();

    // --- stand-in control (tests, example host) ---
    // Whether such a condition exists (none by default).
    void SetAllNeFilterCond(bool exists) { m_allNeFilterCond = exists; }

  private:
    std::atomic<bool> m_allNeFilterCond{false};
};

}  // namespace Norvfm
