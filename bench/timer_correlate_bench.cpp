// The engine timer's passes: one engine's pass on one thread against the passes of 8 engines on 8
// threads at once, each thread firing its own engine's task. The passes share only the brief
// lookup of the timer id, so a pass on 8 threads should cost about what it costs on one.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "fm_common/central_cfg.h"
#include "fm_common/fm_task_mgr.h"
#include "fm_common/norv_setting_op.h"
#include "fmtask/timer_correlate.h"
#include "host_service.h"
#include "os/os_seam.h"
#include "shut_down.h"

namespace {

constexpr int kEngines = 8;

// A fresh host with one timer task per engine, registered with a long period so only the
// benchmark fires them (ids 1 to kEngines).
void RegisterEngineTimers(const benchmark::State&) {
    Norvfm::ShutDownLibrary();
    Norvfm::host::ResetAllServices();
    Norvfm::CNorvSettingOP::instance()->setCorEngineNum(kEngines);
    Norvfm::CCentralCfg::instance()->SetParamValue("/norv/tazo/timer", "Correlate_Process", "3600");
    Norvfm::CTimerCorrelate::instance()->RegisterTimerTask();
}

void ReleaseEngineTimers(const benchmark::State&) {
    Norvfm::ShutDownLibrary();
    Norvfm::host::ResetAllServices();
}

void BM_CorrelateTimerPass(benchmark::State& state) {
    Norvfm::CFMTaskMgr* manager = Norvfm::CFMTaskMgr::Instance();
    const int32_t timerId = 1 + state.thread_index() % kEngines;
    for (auto _ : state) benchmark::DoNotOptimize(manager->FireTimer(timerId));
    state.SetItemsProcessed(state.iterations());
}
// Reference: work of a pass's shape (a lock of its own held around two calls, the time, a signal)
// that shares nothing, to tell the machine's own scaling from the passes'.
void BM_UnsharedPassShape(benchmark::State& state) {
    std::mutex lock;
    std::condition_variable wake;
    int32_t now = 0;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> guard(lock);
            now = Norvfm::GetCurrentUtcTime();
            benchmark::DoNotOptimize(now);
        }
        wake.notify_one();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnsharedPassShape)->Threads(1)->Threads(kEngines)->UseRealTime();

// The pass alone, without the task manager's own bookkeeping of a run.
void BM_CorrelateTimeOut(benchmark::State& state) {
    Norvfm::CTimerCorrelate* timer = Norvfm::CTimerCorrelate::instance();
    const int timerId = 1 + state.thread_index() % kEngines;
    for (auto _ : state) benchmark::DoNotOptimize(timer->TimeOut(timerId));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CorrelateTimeOut)
    ->Setup(RegisterEngineTimers)
    ->Teardown(ReleaseEngineTimers)
    ->Threads(1)
    ->Threads(kEngines)
    ->UseRealTime();

BENCHMARK(BM_CorrelateTimerPass)
    ->Setup(RegisterEngineTimers)
    ->Teardown(ReleaseEngineTimers)
    ->Threads(1)
    ->Threads(kEngines)
    ->UseRealTime();

}  // namespace
