// A plain (not re-entrant) lock and its scope guard: the correlation task's rule-map locks and the
// lock of each correlation buffer.
#pragma once

#include <mutex>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API Lock {
  public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Both return 0.
    int acquire();
    int release();

    // --- stand-in control (tests, example host) ---
    // Takes the lock when it is free; false (nothing taken) while another holds it.
    bool tryAcquire();

  private:
    std::mutex m_mutex;
};

// Holds the lock for its scope.
class FMHOST_API Lock_Guard {
  public:
    explicit Lock_Guard(Lock& lock);
    ~Lock_Guard();
    Lock_Guard(const Lock_Guard&) = delete;
    Lock_Guard& operator=(const Lock_Guard&) = delete;

  private:
    Lock& m_lock;
};

}  // namespace Norvfm
