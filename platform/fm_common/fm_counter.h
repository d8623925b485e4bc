// Process-wide named counters: the calls under a name that are in progress anywhere in the process.
// A caller constructs one under the name, adds its own count and learns the total; the destructor
// takes that count back.
#pragma once

#include <cstdint>
#include <string>

#include "fmhost_export.h"

namespace Norvfm {

class FMHOST_API CFMCounter {
  public:
    // Starts this counter's share of the name at `count`.
    CFMCounter(const std::string& name, int32_t count);
    ~CFMCounter();
    CFMCounter(const CFMCounter&) = delete;
    CFMCounter& operator=(const CFMCounter&) = delete;

    // Adds to this counter's share; the total of every live counter under the name, this one's
    // included.
    int32_t addCount(int32_t count);

    // --- stand-in control (tests, example host) ---
    // The total under the name now.
    static int32_t Total(const std::string& name);

  private:
    void* m_total;  // the name's total, owned by the process-wide registry
    int32_t m_count;
};

}  // namespace Norvfm
