// The MO-delete bookkeeping at the size of its bounds: a refresh that re-queues 10 000 and 100 000
// recorded deletions, 10 000 and 100 000 MOs added to the deleted-MO buffer and flushed once, and
// the receive thread's map lookup while a refresh of 100 000 runs. The task has no worker thread
// here (its Init stops at the policy read), so the queue only grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "common_log/trace_client.h"
#include "fm_common/central_cfg.h"
#include "fm_common/norv_setting_op.h"
#include "fm_message/mo_del_info.h"
#include "fmtask/deleted_mo_buffer.h"
#include "fmtask/mo_delete_process.h"
#include "fmtask/result_codes.h"
#include "host_service.h"

namespace {

using Norvfm::CDeletedMoBufferMgr;
using Norvfm::CMODeleteProcess;
using Clock = std::chrono::steady_clock;

// A fresh host and a task without a worker thread, its map holding `count` unqueued deletions.
CMODeleteProcess* TaskWithDeletions(int64_t count) {
    CMODeleteProcess::destroy();
    CDeletedMoBufferMgr::Destroy();
    Norvfm::host::ResetAllServices();
    Norvfm::CCentralCfg::instance()->SetDelNePolicy(false, false, Norvfm::FM_DB_CONNECT_FAIL);
    CMODeleteProcess* process = CMODeleteProcess::instance();
    for (int64_t i = 0; i < count; ++i) {
        Norvfm::MODelInfo_t info;
        info.oid = std::to_string(1000000 + i);
        info.moc = "NE";
        process->addToMODelList(info);
    }
    Norvfm::TraceClient::ClearSink();
    return process;
}

void BM_RefreshDeletedMOs(benchmark::State& state) {
    for (auto _ : state) {
        CMODeleteProcess* process = TaskWithDeletions(state.range(0));
        const auto start = Clock::now();
        process->refreshDeletedMOs();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    CMODeleteProcess::destroy();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshDeletedMOs)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_BufferedMOs(benchmark::State& state) {
    for (auto _ : state) {
        TaskWithDeletions(0);
        Norvfm::CNorvSettingOP::instance()->setNeedFilterByNE(true);
        CDeletedMoBufferMgr* buffer = CDeletedMoBufferMgr::Instance();
        const auto start = Clock::now();
        for (int64_t i = 0; i < state.range(0); ++i)
            buffer->AddDeletedMoInfo(std::to_string(1000000 + i), "NE");
        buffer->FlushDeletedModInfo();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    CMODeleteProcess::destroy();
    CDeletedMoBufferMgr::Destroy();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BufferedMOs)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The longest checkIfDeletedMOAlarm of a thread that asks again and again while the refresh runs.
void BM_CheckDuringRefresh(benchmark::State& state) {
    double worstMs = 0;
    for (auto _ : state) {
        CMODeleteProcess* process = TaskWithDeletions(state.range(0));
        Norvfm::AlmRecord_t alarm;
        alarm.nefdn = "1000001";
        std::atomic<bool> done{false};
        std::atomic<long> asked{0};
        double worst = 0;
        std::thread receiver([&] {
            while (!done.load()) {
                const auto start = Clock::now();
                benchmark::DoNotOptimize(process->checkIfDeletedMOAlarm(alarm));
                worst =
                    std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                ++asked;
            }
        });
        while (asked.load() == 0) std::this_thread::yield();
        const auto start = Clock::now();
        process->refreshDeletedMOs();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        done = true;
        receiver.join();
        worstMs = std::max(worstMs, worst);
    }
    CMODeleteProcess::destroy();
    state.counters["worst_check_ms"] = worstMs;
}
BENCHMARK(BM_CheckDuringRefresh)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
