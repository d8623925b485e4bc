// The duration-alarm rebuild over the merged alarm lists and the running-data check over the
// current alarms, at 10000 and 100000 alarms: a pass over ten times the alarms should cost no more
// than about twelve times as much. 30000 and 200000 tell the pass's own growth from the point where
// the alarms no longer fit the caches.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "common_log/trace_client.h"
#include "fm_common/debug_file.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "host_service.h"
#include "shut_down.h"

namespace {

using namespace Norvfm;

// A quiet host whose current alarms each stand in a merged list of their own; every tenth list
// alarm is a duration alarm.
CAlmOperateTask* StartHost(int alarms) {
    host::ResetAllServices();
    TraceClient::ClearSink();
    CurAlmMgr& store = *CurAlmMgr::instance();
    for (int id = 1; id <= alarms; ++id) {
        AlmPtr alarm(new AlmRecord_t);
        alarm->logId = id;
        alarm->csn = id;
        alarm->listId = id;
        alarm->nefdn = "1001";
        alarm->moDn = "NE=1,Board=" + std::to_string(id % 64);
        store.AddAlarm(alarm);
        store.AddListAlarm(AlmPtr(new AlmRecord_t(*alarm)), id % 10 == 0);
    }
    store.storeIntoDB(0);
    return CAlmOperateTask::Instance();
}

void StopHost() {
    ShutDownLibrary();
    host::ResetAllServices();
}

void BM_CheckDurationAlm(benchmark::State& state) {
    CAlmOperateTask* task = StartHost(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(task->checkDurationAlm());
        state.PauseTiming();
        TraceClient::ClearSink();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    StopHost();
}

// The host's walk of the merged lists alone, with a visitor that only counts: what the
// duration rebuild costs at least.
class CountingVisitor : public AlarmVisitor {
  public:
    void visit(const AlmRecord_t&) override { ++m_count; }
    int64_t m_count = 0;
};

void BM_ListWalk(benchmark::State& state) {
    StartHost(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CountingVisitor visitor;
        CurAlmMgr::instance()->visitAlarmList(visitor);
        benchmark::DoNotOptimize(visitor.m_count);
    }
    state.SetItemsProcessed(state.iterations());
    StopHost();
}

void BM_AutoCheck(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "fmtask-bench-XXXXXX").string();
    if (!mkdtemp(&folder[0])) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const CAlmOperateTask* task = StartHost(static_cast<int>(state.range(0)));
    host::SetDebugFolder(folder);
    for (auto _ : state) task->autoCheckRunningExceptionData();
    state.SetItemsProcessed(state.iterations());
    StopHost();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_CheckDurationAlm)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWalk)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoCheck)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
