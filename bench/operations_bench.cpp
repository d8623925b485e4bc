// A "confirm" rule action over the current alarms its condition selects: 10000 matching alarms
// against 100000 (the goal: about 12x the cost at most), with 30000 between to tell the action's
// own growth from the point where the store no longer fits the caches. The baseline is the host
// store's share of the same action (the query and the acknowledgement alone), to tell the growth of
// the stand-in store from the library's. The alarms are unacknowledged again between runs, outside
// the measured time, so every run acknowledges them all. The work runs on the calling thread alone,
// so its CPU time is measured (the wall time of a shared machine says more about the machine).
// A client's batch of acknowledgements over the same alarms, complete in one piece and with MO
// auditing on (the goal again about 12x at most), adds the batch buffer and the MO-right filter.
#include <benchmark/benchmark.h>

#include <deque>
#include <list>
#include <string>
#include <vector>

#include "common_log/trace_client.h"
#include "fm_business/tc_buff_mgr.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/excute_rule_plugin.h"
#include "fmtask/result_codes.h"
#include "host_service.h"
#include "shut_down.h"
#include "sm_client/user_security.h"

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

Norvfm::TargetConditionCode OnNe1001() {
    Norvfm::TargetConditionCode condition;
    condition.terms.push_back({Norvfm::TargetConditionCode::FIELD_NE, "1001"});
    return condition;
}

// Runs `confirm` over the selected alarms, unacknowledged again before each run.
template <class Confirm>
void RunConfirm(benchmark::State& state, Confirm confirm) {
    const auto matching = static_cast<int32_t>(state.range(0));
    const std::vector<Norvfm::AlmPtr> selected = FillStore(matching);
    for (auto _ : state) {
        state.PauseTiming();
        for (const Norvfm::AlmPtr& alarm : selected) alarm->ackFlag = 0;
        Norvfm::TraceClient::ClearSink();
        state.ResumeTiming();
        if (confirm() != Norvfm::FM_OK || selected.back()->ackFlag != 1)
            state.SkipWithError("the alarms were not confirmed");
    }
    Norvfm::ShutDownLibrary();
    Norvfm::host::ResetAllServices();
    state.SetItemsProcessed(state.iterations() * matching);
}

void BM_ConfirmRuleAction(benchmark::State& state) {
    Norvfm::stExcuteRule rule;
    rule.logType = 1;
    rule.condition = OnNe1001();
    rule.actionName = "confirm";
    RunConfirm(state, [&] { return Norvfm::CExcuteRulePluginMgr::Instance()->doAction(rule); });
}

// Baseline: the store's share of the action.
void BM_ConfirmStoreShare(benchmark::State& state) {
    const Norvfm::TargetConditionCode condition = OnNe1001();
    const std::vector<Norvfm::FieldSortItem_t> sort{{1, 1}};
    RunConfirm(state, [&] {
        Norvfm::CurAlmMgr* store = Norvfm::CurAlmMgr::instance("tbl_cur_alm");
        std::deque<int32_t> found;
        store->queryAlarmIndex(condition, sort, 0, found);
        const std::list<int32_t> csns(found.begin(), found.end());
        Norvfm::FailMap_t failMap;
        return store->ackAlarmByLogId(-2, 1700000000, csns, failMap);
    });
}

// The same alarms acknowledged by a client's batch (type 1).
// The log ids of the alarms FillStore selects.
std::list<int32_t> SelectedIds(int32_t matching) {
    std::list<int32_t> ids;
    for (int32_t csn = 1; csn <= matching + matching / 10; ++csn)
        if (csn % 11 != 0) ids.push_back(csn);
    return ids;
}

void BM_ConfirmBatch(benchmark::State& state) {
    const std::list<int32_t> ids = SelectedIds(static_cast<int32_t>(state.range(0)));
    const std::string piece = Norvfm::CTCBuffMgr::PieceText(1, 1, ids);
    Norvfm::ClientOPInfo_t client;
    client.clientId = 7;
    client.userId = 100;
    bool issued = false;
    RunConfirm(state, [&] {
        if (!issued) {  // the host is fresh only once RunConfirm has filled the store
            client.token = Norvfm::host::CUserSecurity::instance()->IssueToken("bench");
            issued = true;
        }
        Norvfm::FailMap_t failMap;
        return Norvfm::CAlmOperateTask::Instance()->batchOperateAlarm(client, 1, 1, failMap, piece);
    });
}

// Baseline: the store's share of the batch (the walk over the alarms and the acknowledgement alone).
class NoVisit : public Norvfm::AlarmVisitor {
  public:
    void visit(const Norvfm::AlmRecord_t&) override {}
};

void BM_ConfirmBatchStoreShare(benchmark::State& state) {
    const std::list<int32_t> ids = SelectedIds(static_cast<int32_t>(state.range(0)));
    RunConfirm(state, [&] {
        Norvfm::CurAlmMgr* store = Norvfm::CurAlmMgr::instance("tbl_cur_alm");
        NoVisit walk;
        store->visitCurrentAlarmByLogId(ids, walk);
        Norvfm::FailMap_t failMap;
        return store->ackAlarmByLogId(100, 1700000000, ids, failMap);
    });
}

BENCHMARK(BM_ConfirmRuleAction)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ConfirmStoreShare)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ConfirmBatch)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ConfirmBatchStoreShare)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
