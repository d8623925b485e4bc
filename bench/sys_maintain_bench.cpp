// Cost of the live-session check on the task manager's worker for 1000 and 10000 client sessions
// (one in ten northbound, half of the others ended): 10000 should cost no more than about 12 times
// 1000, which holds only while membership is looked up in sets, not by scanning lists.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>

#include "common_log/trace_client.h"
#include "fm_business/alm_query_task.h"
#include "fm_common/client_mgr.h"
#include "host_service.h"
#include "support/peers.h"

namespace {

void BM_AllLiveSessionID(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    Norvfm::CAlmQueryTask queries;
    // The check traces every dropped session; a small sink keeps the recorder out of the measure.
    Norvfm::TraceClient::SetSinkCapacity(16);
    for (auto _ : state) {
        state.PauseTiming();
        Norvfm::host::ResetAllServices();
        Norvfm::TraceClient::ClearSink();
        Norvfm::g_AlarmQueryTask = &queries;
        Norvfm::CFMClientMgr* clients = Norvfm::CFMClientMgr::instance();
        auto* live = new std::set<uint32_t>;  // freed by the worker
        for (int32_t id = 1; id <= count; ++id) {
            if (id % 10 == 0)
                clients->AddNorthboundClient(id);
            else
                clients->AddClient(id);
            if (id % 2 == 0) live->insert(static_cast<uint32_t>(id));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(Norvfm::test::CSysMaintainPeer::AllLiveSessionID(live));
    }
    Norvfm::g_AlarmQueryTask = nullptr;
    Norvfm::host::ResetAllServices();
    Norvfm::TraceClient::SetSinkCapacity(20000);
}
BENCHMARK(BM_AllLiveSessionID)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
