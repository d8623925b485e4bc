// The two operating-system calls the task library makes (pauses and the thread id) and the clock
// behind every "now", on one seam: tests install a seam that counts pauses and sets the time.
#pragma once

#include <cstdint>
#include <memory>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

namespace host {

class FMHOST_API COsSeam {
  public:
    virtual ~COsSeam();
    virtual void Sleep(uint32_t milliseconds);
    // The calling thread's id, as a signed 32-bit number.
    virtual int32_t GetCurrentThreadId();
    // Seconds since 1970 (UTC).
    virtual int32_t Now();

    FMHOST_SERVICE(COsSeam, instance);
};

}  // namespace host

// Pauses the calling thread.
FMHOST_API void Sleep(uint32_t milliseconds);
FMHOST_API int32_t GetCurrentThreadId();
// The current time in seconds since 1970 (UTC).
FMHOST_API int32_t GetCurrentUtcTime();

}  // namespace Norvfm
