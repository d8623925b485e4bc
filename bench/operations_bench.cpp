// Also the manual notification of 1000 and 10000 records and the lock of alarm lists holding 10000
// and 100000 alarms, with the same goal.
//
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
#include <memory>
#include <string>
#include <vector>

#include "common_log/trace_client.h"
#include "fm_business/tc_buff_mgr.h"
#include "fm_common/client_op_info.h"
#include "fm_common/common_event_sender.h"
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

// An event service that takes the events and keeps none: the stand-in's recorder keeps a copy of
// each, whose allocations would grow the cost with the number kept. For the same reason the trace
// sink keeps only the newest records while these run.
constexpr size_t kFewTraces = 100;
constexpr size_t kUsualTraces = 20000;

class DroppingSender : public Norvfm::CCommonEventSender {
  public:
    int32_t pushEvent(Norvem::EventSupplierProxy*, Norvem::EventBase&, const std::string&) override {
        return Norvfm::FM_OK;
    }
};

// The manual notification of N current alarms (log type 1): a mark and an event per record, one
// audit record. The events are dropped between runs, outside the measured time.
void BM_ManualNotify(benchmark::State& state) {
    Norvfm::TraceClient::SetSinkCapacity(kFewTraces);
    const auto count = static_cast<int32_t>(state.range(0));
    FillStore(count * 10 / 11);
    std::list<Norvfm::AlmRecord_t> records;
    for (const Norvfm::AlmPtr& alarm : Norvfm::CurAlmMgr::instance("tbl_cur_alm")->AllAlarms())
        records.push_back(*alarm);
    Norvfm::CCommonEventSender::Install(std::make_unique<DroppingSender>());
    Norvfm::CAlmOperateTask* task = Norvfm::CAlmOperateTask::Instance();
    task->Init();
    Norvfm::ClientOPInfo_t client;
    for (auto _ : state) {
        state.PauseTiming();
        Norvfm::TraceClient::ClearSink();
        state.ResumeTiming();
        if (task->updateLog(client, 1, records, static_cast<unsigned int>(records.size()), L"") !=
            Norvfm::FM_OK)
            state.SkipWithError("the records were not notified");
    }
    Norvfm::ShutDownLibrary();
    Norvfm::host::ResetAllServices();
    Norvfm::TraceClient::SetSinkCapacity(kUsualTraces);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}

// Baseline: the store's share of the notification, the marks alone.
void BM_ManualNotifyStoreShare(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    FillStore(count * 10 / 11);
    Norvfm::CurAlmMgr* store = Norvfm::CurAlmMgr::instance("tbl_cur_alm");
    std::list<int32_t> csns;
    for (const Norvfm::AlmPtr& alarm : store->AllAlarms()) csns.push_back(alarm->csn);
    for (auto _ : state) {
        for (int32_t csn : csns)
            if (store->modifyAlarmIdentifier(csn, 5, 1) != Norvfm::FM_OK)
                state.SkipWithError("a mark failed");
    }
    Norvfm::host::ResetAllServices();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(csns.size()));
}

// Locking the alarm lists that hold N current alarms (100 alarms a list): one walk of the store and
// an event per alarm. The lists are unlocked again between runs, outside the measured time.
void BM_LockAlarmLists(benchmark::State& state) {
    Norvfm::TraceClient::SetSinkCapacity(kFewTraces);
    const auto count = static_cast<int32_t>(state.range(0));
    FillStore(count * 10 / 11);
    std::list<int32_t> lists;
    for (const Norvfm::AlmPtr& alarm : Norvfm::CurAlmMgr::instance("tbl_cur_alm")->AllAlarms()) {
        alarm->listId = alarm->logId / 100 + 1;
        if (lists.empty() || lists.back() != alarm->listId) lists.push_back(alarm->listId);
    }
    Norvfm::CCommonEventSender::Install(std::make_unique<DroppingSender>());
    Norvfm::CAlmOperateTask* task = Norvfm::CAlmOperateTask::Instance();
    task->Init();
    Norvfm::ClientOPInfo_t client;
    unsigned int unused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Norvfm::FailMap_t failMap;
        task->unlockAlmList(client, lists, failMap, unused);
        Norvfm::TraceClient::ClearSink();
        state.ResumeTiming();
        if (task->lockAlmList(client, lists, failMap, unused) != Norvfm::FM_OK)
            state.SkipWithError("the lists were not locked");
    }
    Norvfm::ShutDownLibrary();
    Norvfm::host::ResetAllServices();
    Norvfm::TraceClient::SetSinkCapacity(kUsualTraces);
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_ManualNotify)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManualNotifyStoreShare)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LockAlarmLists)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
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
