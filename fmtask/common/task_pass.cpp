#include "common/task_pass.h"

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
    const int32_t now = GetCurrentUtcTime();
    int32_t last = m_lastSecond.load();
    if (last != now && m_lastSecond.compare_exchange_strong(last, now)) {
        skipped = m_skipped.exchange(0);
        return true;
    }
    m_skipped.fetch_add(1);
    return false;
}

}  // namespace Norvfm
