// A named reader-writer lock and its write guard.
#pragma once

#include <ace/RW_Thread_Mutex.h>

#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API RW_Lock {
  public:
    explicit RW_Lock(const std::string& name);
    RW_Lock(const RW_Lock&) = delete;
    RW_Lock& operator=(const RW_Lock&) = delete;

    // Both return 0.
    int acquire_write();
    int release();

    const std::string& name() const { return m_name; }

  private:
    std::string m_name;
    ACE_RW_Thread_Mutex m_lock;
};

// Holds the lock for writing for its scope.
class FMHOST_API RW_Write_Guard {
  public:
    explicit RW_Write_Guard(RW_Lock& lock);
    ~RW_Write_Guard();
    RW_Write_Guard(const RW_Write_Guard&) = delete;
    RW_Write_Guard& operator=(const RW_Write_Guard&) = delete;

  private:
    RW_Lock& m_lock;
};

}  // namespace Norvfm
