// The rate counter of the NE alarm synchronisation: made with a rate and told of each NE done. What
// it does with the count is the host's; the stand-in only records what it was given.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "fmhost_export.h"
#include "host_service.h"

namespace Norvfm {

namespace host {
class DelayCounterLog;
}

class FMHOST_API CFMDelayCounter {
  public:
    CFMDelayCounter(int countPerSecond, int step);
    CFMDelayCounter(const CFMDelayCounter&) = delete;
    CFMDelayCounter& operator=(const CFMDelayCounter&) = delete;

    void IncreaseCount();

  private:
    // The stand-in's record of this counter (a replaced log stays alive until the next reset).
    host::DelayCounterLog* m_log;
    size_t m_record;
};

namespace host {

// --- stand-in control (tests, example host) ---
// One entry per counter made, oldest first.
struct DelayCounterRecord {
    int countPerSecond;
    int step;
    int increases;
};

class FMHOST_API DelayCounterLog {
  public:
    virtual ~DelayCounterLog();
    FMHOST_SERVICE(DelayCounterLog, instance);

    size_t Made(int countPerSecond, int step);
    void Increased(size_t record);
    std::vector<DelayCounterRecord> Counters() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<DelayCounterRecord> m_counters;
};

}  // namespace host
}  // namespace Norvfm
