// Throughput of the road of an alarm (input sides, correlation threads, the receive thread,
// persistence copies, alarm processing) with 1, 2, 4 and 8 engines, against a baseline that moves
// the same handles through two plain mutex-and-condition hand-offs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "alarm_road.h"
#include "common_log/trace_client.h"
#include "fm_correlate_common/correlate_buff.h"
#include "host_service.h"

namespace {

using Norvfm::AlmList;
using Clock = std::chrono::steady_clock;

constexpr int64_t kRecords = 200000;

void BM_Road(benchmark::State& state) {
    for (auto _ : state) {
        Norvfm::host::ResetAllServices();
        Norvfm::road::RoadConfig config;
        config.engines = static_cast<int>(state.range(0));
        Norvfm::road::AlarmRoad road(config);
        road.Start();
        std::vector<AlmList> batches = road.MakeBatches(kRecords);
        const auto start = Clock::now();
        road.FeedBatches(batches);
        // The receive thread starts once the output side has records, so its first fetch finds some.
        while (Norvfm::CCorrelateBuff::GetOutBuffSize() == 0) std::this_thread::yield();
        road.StartReceiver();
        const bool drained = road.WaitDrained(300);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        road.Stop();
        if (!drained || !road.Summary().AddsUp()) state.SkipWithError("records lost or stuck on the road");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Road)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Iterations(3)->Unit(
    benchmark::kMillisecond);

// One plain hand-off: a list of handles behind a mutex and a condition.
class HandOff {
  public:
    void Put(AlmList& batch) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_list.splice(m_list.end(), batch);
        m_cond.notify_one();
    }
    // Everything queued; empty once closed and drained.
    AlmList Take() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [this] { return !m_list.empty() || m_closed; });
        AlmList out;
        out.swap(m_list);
        return out;
    }
    void Close() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_closed = true;
        m_cond.notify_all();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    AlmList m_list;
    bool m_closed = false;
};

void BM_TwoHandOffs(benchmark::State& state) {
    for (auto _ : state) {
        Norvfm::host::ResetAllServices();
        Norvfm::road::AlarmRoad maker(Norvfm::road::RoadConfig{});
        std::vector<AlmList> batches = maker.MakeBatches(kRecords);
        HandOff first;
        HandOff second;
        int64_t arrived = 0;
        const auto start = Clock::now();
        std::thread middle([&] {
            for (;;) {
                AlmList batch = first.Take();
                if (batch.empty()) break;
                second.Put(batch);
            }
            second.Close();
        });
        std::thread last([&] {
            for (;;) {
                AlmList batch = second.Take();
                if (batch.empty()) break;
                arrived += static_cast<int64_t>(batch.size());
            }
        });
        for (AlmList& batch : batches) first.Put(batch);
        first.Close();
        middle.join();
        last.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (arrived != kRecords) state.SkipWithError("records lost");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_TwoHandOffs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
