// Throughput of the road of an alarm (input sides, correlation threads, the receive thread,
// persistence copies, alarm processing) with 1, 2, 4 and 8 engines, against a baseline that moves
// the same handles through two plain mutex-and-condition hand-offs. Two shapes: one giant pass over
// records fed before the receive thread starts, and the steady flow the example host feeds (the
// alarm sources hold back while the correlation buffers hold the in-flight limit, so passes stay at
// the size a host sees). A second baseline does the receive thread's required work in a bare loop in
// its place, over the batches the same flow hands it.
//
// The persistence style (FMTASK_BENCH_PERSIST_STYLE, 2 when unset: every alarm copied; 0: none) is
// read once per process, so each style runs in a process of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "alarm_road.h"
#include "common_log/trace_client.h"
#include "fm_common/fdn_manager.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fm_correlate_hm/product_alarm_process.h"
#include "fmtask/alm_persist_buffer_mgr.h"
#include "host_service.h"

namespace {

using Norvfm::AlmList;
using Clock = std::chrono::steady_clock;

constexpr int64_t kRecords = 200000;
// Records per receive pass in the road's steady flow (BM_RoadSteady's alarms_per_pass, events and
// deleted MOs included: about 16 000 to 18 000).
constexpr int64_t kSteadyPass = 16000;

// For one benchmark: the trace sink keeps warnings and errors only, as in the example host.
struct QuietTraces {
    QuietTraces() { Norvfm::TraceClient::SetSinkLevel(Norvfm::TRACE_WARNING); }
    ~QuietTraces() { Norvfm::TraceClient::SetSinkLevel(0); }
};

int PersistStyle() {
    const char* style = std::getenv("FMTASK_BENCH_PERSIST_STYLE");
    return style && *style ? std::atoi(style) : 2;
}

// The steady flow: four alarm sources, so the feed outruns the road and the figures are the road's.
Norvfm::road::RoadConfig SteadyConfig(int engines, int64_t records) {
    Norvfm::road::RoadConfig config;
    config.engines = engines;
    config.records = records;
    config.persistStyle = PersistStyle();
    config.sources = 4;
    return config;
}

void BM_Road(benchmark::State& state) {
    QuietTraces quiet;
    for (auto _ : state) {
        Norvfm::host::ResetAllServices();
        Norvfm::road::RoadConfig config;
        config.engines = static_cast<int>(state.range(0));
        config.persistStyle = PersistStyle();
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

// The road as the example host drives it: its alarm sources make records while they flow and hold
// back while the correlation buffers hold the in-flight limit. Reports ns per record fed and the mean
// alarms per receive pass.
void BM_RoadSteady(benchmark::State& state) {
    QuietTraces quiet;
    const int64_t records = state.range(1);
    double seconds = 0;
    double passes = 0;
    double processed = 0;
    for (auto _ : state) {
        Norvfm::host::ResetAllServices();
        Norvfm::road::AlarmRoad road(SteadyConfig(static_cast<int>(state.range(0)), records));
        road.Start();
        std::thread feeder([&road, records] { road.Feed(records, true); });
        // As in the giant pass, the receive thread starts once the output side has records, so the
        // clock does not take in its first pause on an empty road.
        while (Norvfm::CCorrelateBuff::GetOutBuffSize() == 0) std::this_thread::yield();
        const auto start = Clock::now();
        road.StartReceiver();
        feeder.join();  // drained only counts once everything is fed
        const bool drained = road.WaitDrained(600);
        const double taken = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(taken);
        seconds += taken;
        passes += static_cast<double>(Norvfm::ProductAlarmProcessImpl::instance()->Kinds().Total());
        processed += static_cast<double>(road.Summary().processed);
        road.Stop();
        if (!drained || !road.Summary().AddsUp()) state.SkipWithError("records lost or stuck on the road");
    }
    state.SetItemsProcessed(state.iterations() * records);
    const double fed = static_cast<double>(state.iterations() * records);
    state.counters["ns_per_alarm"] = fed > 0 ? 1e9 * seconds / fed : 0;
    state.counters["alarms_per_pass"] = passes > 0 ? processed / passes : 0;
}
BENCHMARK(BM_RoadSteady)
    ->ArgsProduct({{1, 2, 4, 8}, {20000, 200000, 2000000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The work the Parts require of the receive thread for one pass, done plainly: one id lookup per
// distinct FDN text and the ids set on each record, events and alarms split apart and (persisting)
// each alarm copied into a new record in a new handle. The pass's handles end in events and alarms.
void RequiredPass(AlmList& pass, bool persisting, AlmList& events, AlmList& alarms, AlmList& copies) {
    Norvfm::CFdnManager* fdns = Norvfm::CFdnManager::instance();
    std::unordered_map<std::string_view, int32_t> ids;
    const auto idOf = [&](const std::string& text) {
        auto it = ids.find(text);
        if (it == ids.end()) it = ids.emplace(text, fdns->GetIntFdn(text)).first;
        return it->second;
    };
    while (!pass.empty()) {
        Norvfm::AlmRecord_t& record = *pass.front();
        record.intFdnIds.setValue(0, Norvfm::FDN_ID_COL_LINK, idOf(record.linkDn));
        record.intFdnIds.setValue(0, Norvfm::FDN_ID_COL_NE, idOf(record.neFdn));
        record.intFdnIds.setValue(0, Norvfm::FDN_ID_COL_MO, idOf(record.moDn));
        if (record.category == Norvfm::ALM_CATEGORY_EVENT) {
            events.splice(events.end(), pass, pass.begin());
            continue;
        }
        if (persisting) copies.emplace_back(Norvfm::FMCopyInHolder(), record);
        alarms.splice(alarms.end(), pass, pass.begin());
    }
}

// The required work in a bare loop on one thread in place of the receive thread, over the batches
// the road hands it in the steady flow (the same sources, engines and correlation threads): passes
// of the steady size taken from the output side, the copies handed to the persistence buffer, which
// the host's consumer empties as on the road, and each pass released at its end.
void BM_RequiredWork(benchmark::State& state) {
    QuietTraces quiet;
    const int64_t records = state.range(1);
    const bool persisting = PersistStyle() == 2;
    double seconds = 0;
    for (auto _ : state) {
        Norvfm::host::ResetAllServices();
        Norvfm::road::AlarmRoad road(SteadyConfig(static_cast<int>(state.range(0)), records));
        road.Start();  // registers the FDNs the road's records name, starts the persistence consumer
        std::thread feeder([&road, records] { road.Feed(records, true); });
        while (Norvfm::CCorrelateBuff::GetOutBuffSize() == 0) std::this_thread::yield();
        const auto start = Clock::now();
        Norvfm::CAlmPersistBufferMgr* persist = Norvfm::CAlmPersistBufferMgr::instance();
        int64_t handled = 0;
        while (handled < records) {
            // Passes of the steady size, as the receive thread takes them: its own pass lasts while
            // the next one gathers.
            const long wanted = static_cast<long>(std::min(kSteadyPass, records - handled));
            while (Norvfm::CCorrelateBuff::GetOutBuffSize() < wanted)
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            AlmList pass;
            Norvfm::CCorrelateBuff::FetchOutRecords(pass, false);
            handled += static_cast<int64_t>(pass.size());
            AlmList events;
            AlmList alarms;
            AlmList copies;
            RequiredPass(pass, persisting, events, alarms, copies);
            if (!copies.empty()) persist->pushAlarms(copies);
        }
        const double taken = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(taken);
        seconds += taken;
        feeder.join();
        road.Stop();
    }
    state.SetItemsProcessed(state.iterations() * records);
    const double fed = static_cast<double>(state.iterations() * records);
    state.counters["ns_per_alarm"] = fed > 0 ? 1e9 * seconds / fed : 0;
}
BENCHMARK(BM_RequiredWork)
    ->ArgsProduct({{1, 2, 4, 8}, {200000, 2000000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The same required work over batches made on this thread before the clock starts, lying in memory
// in the order the loop walks them: what the work costs when nothing else runs and the records stay
// near. The copies are freed after the clock stops.
void BM_RequiredWorkMadeBatches(benchmark::State& state) {
    const int64_t records = state.range(0);
    const bool persisting = PersistStyle() == 2;
    for (auto _ : state) {
        state.PauseTiming();
        Norvfm::host::ResetAllServices();
        Norvfm::road::AlarmRoad maker(Norvfm::road::RoadConfig{});
        maker.Start();  // registers the FDNs the road's records name
        std::vector<AlmList> batches = maker.MakeBatches(records);
        std::vector<AlmList> kept;
        state.ResumeTiming();
        for (size_t next = 0; next < batches.size();) {
            AlmList pass;
            while (next < batches.size() && static_cast<int64_t>(pass.size()) < kSteadyPass)
                pass.splice(pass.end(), batches[next++]);
            AlmList events;
            AlmList alarms;
            AlmList copies;
            RequiredPass(pass, persisting, events, alarms, copies);
            kept.push_back(std::move(events));
            kept.push_back(std::move(alarms));
            kept.push_back(std::move(copies));
        }
        benchmark::DoNotOptimize(kept.data());
        state.PauseTiming();
        kept.clear();
        maker.Stop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_RequiredWorkMadeBatches)
    ->Arg(200000)
    ->Repetitions(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
