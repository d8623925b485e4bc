// The shared steps of the timer singletons.
#include "maintenance/timer_pass.h"

#include "fm_common/fm_counter.h"
#include "fm_common/fm_task_mgr.h"
#include "fmtask/result_codes.h"

namespace Norvfm {
namespace timers {

// The task manager gets the unique_ptr itself, not a moved temporary; whatever it leaves in there
// is freed when this function returns.
int32_t RegisterTask(std::unique_ptr<TimerTask> task, int32_t interval) {
    return CFMTaskMgr::Instance()->RegisteTimerTask(task, 0, interval);
}

int32_t UnRegisterTask(int32_t timerId) {
    return CFMTaskMgr::Instance()->UnRegisteTimerTask(timerId);
}

int32_t Guarded(const char* operation, const std::function<int32_t()>& step) {
    try {
        return step();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s, throw some exception!", operation);
        return FM_FAIL;
    }
}

int RepeatGuardedPass(const char* name, const std::function<void()>& work) {
    // GuardedPass runs the lambda before it returns, so the captured reference to the work does
    // not outlive it.
    return GuardedPass(name, [name, &work] {
        // Destroyed on every way out, which gives this pass's count back.
        CFMCounter counter(name, 0);
        // The total includes this pass: 1 means it runs alone, 2 that another is under way and
        // this one must leave. A skipped pass counts too while it lasts.
        const int32_t total = counter.addCount(1);
        if (total >= 2) {
            FMTRACE(TRACE_PROGRESS, "CHECK_COUNT_REPEAT_RET:%s:lTotalNum(%d) > 0 ", name, total);
            return;
        }
        work();
    });
}

int GuardedPass(const char* name, const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        FMTRACE(TRACE_ERROR, "%s, throw some exception!", name);
    }
    return 0;
}

}  // namespace timers
}  // namespace Norvfm
