// Cost of a look-up of alarms by device serial number as the store and the request grow together:
// 1000 numbers over 10000 current alarms against 10000 over 100000. The alarms are spread over 10
// NEs; every number asked names an alarm of the first NE, nine in ten of them current and the tenth
// in the alarm log. Ten times the work should cost little more than ten times as much. The machine
// may be busy with other work: each case runs five times and its median counts.
#include <benchmark/benchmark.h>

#include <list>
#include <string>
#include <vector>

#include "fm_persistence/alarm_log_mgr.h"
#include "fm_persistence/alarm_visitor.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "host_service.h"
#include "shut_down.h"

namespace {

constexpr int32_t kNes = 10;

// Pushes the store out of the caches: a look-up on a busy server finds it cold, whatever its size, so
// the small case must not run from caches the large one cannot fit in.
void EvictCaches() {
    static std::vector<char> junk(std::size_t{96} << 20);
    static char round = 0;
    ++round;
    for (std::size_t at = 0; at < junk.size(); at += 64) junk[at] = round;
    benchmark::ClobberMemory();
}

std::string NeFdn(int32_t ne) {
    return "NE=" + std::to_string(ne);
}

// A fresh host of `alarms` alarms (log id i: NE i % 10, device serial number i / 10); the alarms of
// NE 0 whose number ends in 9 are in the alarm log instead of the current alarms. The numbers of
// `asked` alarms of NE 0.
std::list<int32_t> FillHost(int32_t alarms, int32_t asked) {
    Norvfm::host::ResetAllServices();
    for (int32_t id = 1; id <= alarms; ++id) {
        Norvfm::AlmPtr alarm(new Norvfm::AlmRecord_t);
        alarm->logId = id;
        alarm->csn = id;
        alarm->neFdn = NeFdn(id % kNes);
        alarm->devCsn = id / kNes;
        if (id % kNes == 0 && alarm->devCsn % 10 == 9)
            Norvfm::CAlarmLogMgr::instance()->AddRow(alarm);
        else
            Norvfm::CurAlmMgr::instance()->AddAlarm(alarm);
    }
    std::list<int32_t> devCsns;
    for (int32_t devCsn = 1; devCsn <= asked; ++devCsn) devCsns.push_back(devCsn);
    return devCsns;
}

// Runs the pass on a host of range(0) alarms asked for range(1) numbers, each pass from cold caches
// (the eviction is not timed); false from the pass ends the run as failed.
template <class Pass>
void ColdPasses(benchmark::State& state, Pass pass) {
    const auto asked = static_cast<int32_t>(state.range(1));
    const std::list<int32_t> devCsns = FillHost(static_cast<int32_t>(state.range(0)), asked);
    for (auto _ : state) {
        state.PauseTiming();
        EvictCaches();
        state.ResumeTiming();
        if (!pass(devCsns)) {
            state.SkipWithError("the pass did not do its work");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * asked);
    Norvfm::ShutDownLibrary();
}

// 1000 numbers over 10000 alarms, and ten times both; CPU time of the calling thread.
void Sizes(benchmark::internal::Benchmark* bench) {
    bench->Args({10000, 1000})
        ->Args({100000, 10000})
        ->MinTime(1.0)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

void BM_GetAlmsByNefdnDevcsns(benchmark::State& state) {
    const Norvfm::ClientOPInfo_t client;
    ColdPasses(state, [&](const std::list<int32_t>& devCsns) {
        std::list<Norvfm::AlmRecord_t> found;
        std::list<int32_t> notFound;
        const long result = Norvfm::CAlmOperateTask::Instance()->GetAlmsByNefdnDevcsns(
            client, NeFdn(0), devCsns, found, notFound);
        return result == Norvfm::FM_OK && found.size() == devCsns.size();
    });
}
BENCHMARK(BM_GetAlmsByNefdnDevcsns)->Apply(Sizes);

// Baseline: the host store's own walk over the same current alarms, with a visitor that only counts;
// the look-up above can cost no less than this.
class CountingVisitor : public Norvfm::AlarmVisitor {
  public:
    void visit(const Norvfm::AlmRecord_t&) override { ++count; }
    size_t count = 0;
};

void BM_CurrentAlarmWalk(benchmark::State& state) {
    ColdPasses(state, [](const std::list<int32_t>&) {
        CountingVisitor visitor;
        Norvfm::CurAlmMgr::instance()->visitCurrentAlarm(visitor);
        return visitor.count > 0;
    });
}
BENCHMARK(BM_CurrentAlarmWalk)->Apply(Sizes);

}  // namespace
