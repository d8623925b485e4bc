// Helpers of the worker threads' passes: the engine count every task divides its work by, the short
// pause after a pass that did no work (so a closed input or a failing host call never spins a core),
// a trace of a repeated failure that does not flood the trace, and the guard of one host call.
#pragma once

#include <cstdint>
#include <mutex>

#include "common/fm_trace.h"

namespace Norvfm {

// The configured number of correlation engines, repaired to 1 (with a level-4 trace naming the
// caller) when it is below 1.
int CorrelationEngineCount(const char* caller);

// The pause after a pass that found its input empty or closed, or failed at once.
constexpr uint32_t kIdlePassPauseMs = 20;
void PauseIdlePass();

// Lets the first few failures of a second through (by the os clock), then none until the next
// second, the next traced one saying how many were left out. A new start-up (the host created a
// singleton since) starts afresh.
class FailureTraceLimiter {
  public:
    // True when this failure is to be traced; `skipped` then says how many were not since the last.
    bool Due(int32_t& skipped);

  private:
    static constexpr int32_t kBurst = 3;
    std::mutex m_mutex;
    uint64_t m_startUp = 0;
    int32_t m_second = 0;
    int32_t m_traced = 0;
    int32_t m_skipped = 0;
};

// Runs one host call (`step`) of a pass; an exception is traced at level 5 ("<where>, throw some
// exception!", rate-limited per call site) and the pass goes on. False when the call threw.
template <class Call>
bool GuardedStep(const char* where, const char* step, Call call) {
    try {
        call();
        return true;
    } catch (...) {
        static FailureTraceLimiter limiter;
        int32_t skipped = 0;
        if (limiter.Due(skipped))
            FMTRACE(TRACE_ERROR, "%s, throw some exception! (%s; %d like it not traced)", where, step,
                    skipped);
        return false;
    }
}

}  // namespace Norvfm
