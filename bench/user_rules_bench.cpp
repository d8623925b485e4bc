// Removal of the user rules of a deleted NE against 100 and 300 stored rules of five object
// conditions each: the cost should grow with the number of rules and no faster. "NoVictim" walks
// every condition of every rule (none lies under the NE; many start with its FDN); "TenthWatched"
// also unregisters and deletes every tenth rule, which is stored again between iterations.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common_log/trace_client.h"
#include "fm_client/product_customize.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fmtask/correlate_task.h"
#include "host_service.h"

namespace {

using namespace Norvfm;

constexpr int kConditions = 5;

CorrelateRule_t MakeRule(int index, bool watched) {
    std::string text = "<rule>";
    for (int c = 0; c < kConditions; ++c) {
        // NE=1x lies beside NE=1, not under it, so the FDN test must look past the common start.
        const bool last = c == kConditions - 1;
        const std::string ne = watched && last ? "NE=1" : "NE=1" + std::to_string(c + 1);
        text += "<condition kind=\"2\" fdn=\"" + ne + ",Board=" + std::to_string(index) + "\"/>";
    }
    text += "</rule>";
    CorrelateRule_t rule;
    rule.ruleId.setAdvRuleID(index + 1);
    rule.ruleText = text;
    rule.active = watched ? COR_RULE_ACTIVE : COR_RULE_INACTIVE;
    return rule;
}

// A quiet host with the rules stored and the correlation task running.
const CCorrelateTask* StartHost(int rules, bool tenthWatched) {
    host::ResetAllServices();
    TraceClient::ClearSink();
    CNorvSettingOP::instance()->setCorEngineNum(1);
    ProductCustomizeModuleManager::instance()->SetMapping("1001", "NE=1");
    for (int i = 0; i < rules; ++i)
        CCorRuleLog::instance()->SeedRule(MakeRule(i, tenthWatched && i % 10 == 0));
    return CCorrelateTask::Instance();
}

void StopHost() {
    CCorrelateBuff::Instance(0)->setExitFlag(true);
    CCorrelateTask::Destroy();
    host::ResetAllServices();
}

void BM_DelMoNoVictim(benchmark::State& state) {
    const CCorrelateTask* task = StartHost(static_cast<int>(state.range(0)), false);
    for (auto _ : state) benchmark::DoNotOptimize(task->delMo("1001"));
    state.SetItemsProcessed(state.iterations());
    StopHost();
}

void BM_DelMoTenthWatched(benchmark::State& state) {
    const int rules = static_cast<int>(state.range(0));
    const CCorrelateTask* task = StartHost(rules, true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(task->delMo("1001"));
        state.PauseTiming();
        for (int i = 0; i < rules; i += 10) CCorRuleLog::instance()->SeedRule(MakeRule(i, true));
        TraceClient::ClearSink();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    StopHost();
}

BENCHMARK(BM_DelMoNoVictim)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DelMoTenthWatched)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
