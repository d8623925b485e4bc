// Copy and drop of the alarm handle against std::shared_ptr of the same record, with 1 and 8
// threads each copying its own handle of one shared record.
#include <benchmark/benchmark.h>

#include <memory>

#include "fmtask/alarm_batch.h"

namespace {

using Norvfm::AlmPtr;
using Norvfm::AlmRecord_t;

AlmPtr& SharedHandle() {
    static AlmPtr* handle = new AlmPtr(new AlmRecord_t);
    return *handle;
}

std::shared_ptr<AlmRecord_t>& SharedStd() {
    static auto* handle = new std::shared_ptr<AlmRecord_t>(std::make_shared<AlmRecord_t>());
    return *handle;
}

void BM_AlmPtrCopyDrop(benchmark::State& state) {
    AlmPtr& source = SharedHandle();
    for (auto _ : state) {
        AlmPtr copy(source);
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SharedPtrCopyDrop(benchmark::State& state) {
    std::shared_ptr<AlmRecord_t>& source = SharedStd();
    for (auto _ : state) {
        std::shared_ptr<AlmRecord_t> copy(source);
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// Make and drop a handle of a new record: the holder's allocation and pooled lock.
void BM_AlmPtrMakeDrop(benchmark::State& state) {
    for (auto _ : state) {
        AlmPtr handle(new AlmRecord_t);
        benchmark::DoNotOptimize(handle.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SharedPtrMakeDrop(benchmark::State& state) {
    for (auto _ : state) {
        std::shared_ptr<AlmRecord_t> handle(new AlmRecord_t);
        benchmark::DoNotOptimize(handle.get());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_AlmPtrCopyDrop)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_SharedPtrCopyDrop)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_AlmPtrMakeDrop)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_SharedPtrMakeDrop)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
