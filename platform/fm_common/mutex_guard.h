// Process-wide named locks that serialise operations across components ("CObjGroupConfigMgr").
// The thread that holds one may take it again.
#pragma once

#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CFMMutexGuard {
  public:
    explicit CFMMutexGuard(const std::string& name);
    ~CFMMutexGuard();
    CFMMutexGuard(const CFMMutexGuard&) = delete;
    CFMMutexGuard& operator=(const CFMMutexGuard&) = delete;

    // --- stand-in control (tests, example host) ---
    // Whether any thread holds the named lock now.
    static bool IsHeld(const std::string& name);

  private:
    void* m_lock;  // the named lock, owned by the process-wide registry
};

}  // namespace Norvfm
