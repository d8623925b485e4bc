// One raise pass of the correlated alarms over the current alarms: 10000 current alarms of which
// 1000 are correlated, against ten times as many of both (with 30000 and 200000 between and beyond,
// to tell the pass's own growth from the point where the store no longer fits the caches). Every
// correlated alarm names its own root, a current alarm cleared long ago, so every pass raises them
// all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "common_log/trace_client.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "host_service.h"
#include "os/os_seam.h"

namespace {

using Clock = std::chrono::steady_clock;

void FillStore(int32_t alarms, int32_t correlated) {
    Norvfm::host::ResetAllServices();
    Norvfm::TraceClient::ClearSink();
    Norvfm::CurAlmMgr* store = Norvfm::CurAlmMgr::instance("tbl_cur_alm");
    const int32_t longAgo = Norvfm::GetCurrentUtcTime() - 1000;
    const int32_t firstCorrelated = alarms - correlated + 1;
    for (int32_t csn = 1; csn <= alarms; ++csn) {
        Norvfm::AlmPtr alarm(new Norvfm::AlmRecord_t);
        alarm->csn = alarm->logId = csn;
        alarm->nefdn = "1001";
        alarm->arrivedUtcTime = longAgo;
        if (csn >= firstCorrelated) {
            alarm->rootId = std::to_string(csn - firstCorrelated + 1);
            alarm->para8 = 1u << 6;
        } else if (csn <= correlated) {
            alarm->cleared = 1;
            alarm->clearUtcTime = longAgo;
        }
        store->AddAlarm(alarm);
    }
}

void BM_RaiseCorAlarm(benchmark::State& state) {
    const auto alarms = static_cast<int32_t>(state.range(0));
    const auto correlated = static_cast<int32_t>(state.range(1));
    const long clearPeriod = 300;
    for (auto _ : state) {
        FillStore(alarms, correlated);
        const auto start = Clock::now();
        Norvfm::CAlmOperateTask::Instance()->RaiseCorAlarm(clearPeriod);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!Norvfm::CurAlmMgr::instance("tbl_cur_alm")->FindAlarm(alarms)->getRootId().empty())
            state.SkipWithError("the correlated alarms were not raised");
    }
    Norvfm::CAlmOperateTask::Destroy();
    Norvfm::host::ResetAllServices();
    state.SetItemsProcessed(state.iterations() * alarms);
}
BENCHMARK(BM_RaiseCorAlarm)
    ->Args({10000, 1000})
    ->Args({30000, 3000})
    ->Args({100000, 10000})
    ->Args({200000, 20000})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
