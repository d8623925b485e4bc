/*
 * Gives worker passes a usable engine count, a short sleep and a per-second limit on failure
 * traces.
 */
#include "common/task_pass.h"

#include "common/singleton.h"
#include "fm_common/norv_setting_op.h"
#include "os/os_seam.h"

namespace Norvfm {

int CorrelationEngineCount(const char* caller) {
    const int engines = CNorvSettingOP::instance()->getCorEngineNum();
    if (engines >= 1) return engines;
    // No engine would leave the binding nothing to divide by and the stop no buffer to wake.
    FMTRACE(TRACE_WARNING, "%s, correlation engine number %d invalid! Set default value:%d", caller, engines,
            1);
    return 1;
}

void PauseIdlePass() {
    Sleep(kIdlePassPauseMs);
}

bool FailureTraceLimiter::Due(int32_t& skipped) {
    const uint64_t startUp = HostCreations().load();
    const int32_t now = GetCurrentUtcTime();
    std::lock_guard<std::mutex> guard(m_mutex);
    // A clock set back also differs from m_second and opens a new burst; m_skipped survives the
    // reset.
    if (startUp != m_startUp || now != m_second) {
        m_startUp = startUp;
        m_second = now;
        m_traced = 0;
    }
    // Of five failures in one second three are traced; the next one traced, in a later second,
    // reports 2 skipped.
    if (m_traced >= kBurst) {
        ++m_skipped;
        return false;
    }
    ++m_traced;
    skipped = m_skipped;
    m_skipped = 0;
    return true;
}

}  // namespace Norvfm
