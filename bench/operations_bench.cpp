// A "confirm" rule action over the current alarms its condition selects: 10000 matching alarms
// against 100000 (the goal: about 12x the cost at most), with 30000 between to tell the action's own
// growth from the point where the store no longer fits the caches. The alarms are unacknowledged again
// between runs, outside the measured time, so every run acknowledges them all. The action runs on the calling
// thread alone, so its CPU time is measured (the wall time of a shared machine says more about the machine).
#include <benchmark/benchmark.h>

#include <vector>

#include "common_log/trace_client.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/excute_rule_plugin.h"
#include "fmtask/result_codes.h"
#include "host_service.h"

namespace {

// The matching alarms (NE 1001) and, among them, one alarm of NE 1002 in ten that the condition
// leaves out.
std::vector<Norvfm::AlmPtr> FillStore(int32_t matching) {
    Norvfm::host::ResetAllServices();
    Norvfm::TraceClient::ClearSink();
    Norvfm::CurAlmMgr* store = Norvfm::CurAlmMgr::instance("tbl_cur_alm");
    std::vector<Norvfm::AlmPtr> selected;
    for (int32_t csn = 1; csn <= matching + matching / 10; ++csn) {
        Norvfm::AlmPtr alarm(new Norvfm::AlmRecord_t);
        alarm->csn = alarm->logId = csn;
        alarm->nefdn = csn % 11 == 0 ? "1002" : "1001";
        store->AddAlarm(alarm);
        if (csn % 11 != 0) selected.push_back(store->FindAlarm(csn));
    }
    return selected;
}

void BM_ConfirmRuleAction(benchmark::State& state) {
    const auto matching = static_cast<int32_t>(state.range(0));
    const std::vector<Norvfm::AlmPtr> selected = FillStore(matching);
    Norvfm::CExcuteRulePluginMgr* registry = Norvfm::CExcuteRulePluginMgr::Instance();
    Norvfm::stExcuteRule rule;
    rule.logType = 1;
    rule.condition.terms.push_back({Norvfm::TargetConditionCode::FIELD_NE, "1001"});
    rule.actionName = "confirm";
    for (auto _ : state) {
        state.PauseTiming();
        for (const Norvfm::AlmPtr& alarm : selected) alarm->ackFlag = 0;
        Norvfm::TraceClient::ClearSink();
        state.ResumeTiming();
        const long result = registry->doAction(rule);
        if (result != Norvfm::FM_OK || selected.back()->ackFlag != 1)
            state.SkipWithError("the action did not confirm the alarms");
    }
    registry->fini();
    Norvfm::CExcuteRulePluginMgr::Destroy();
    Norvfm::CAlmOperateTask::Destroy();
    Norvfm::host::ResetAllServices();
    state.SetItemsProcessed(state.iterations() * matching);
}
BENCHMARK(BM_ConfirmRuleAction)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
