// Cost of adding alarm experiences through the configuration facade (the store, the version, the
// added event and the knowledge entries) for 10000, 100000 and 200000 experiences: 100000 should cost
// no more than about 12 times 10000. A baseline that only builds the lists the store's interface asks
// for shows how the machine's allocator and caches alone scale over the same sizes.
//
// Cost of a batch delete of alarm name groups by a client outside the super-user group (the owner
// check reads every stored group): 10000 ids among 100000 groups should cost no more than about 12
// times 1000 among 10000. That read copies the whole store; a baseline that only copies and drops a
// map of as many groups shows how the machine alone scales such a copy.
//
// Cost of a partial update of level-redefinition rules (each rule names its id, alarm type and new
// level) against as many stored rules, ten per alarm type: 10000 against 10000 should cost no more
// than about 15 times 1000 against 1000 (each stored rule meets only the rules of its own id). The
// 1000 rules and their copies fit the caches, 10000 do not; 30000 over 3000 shows the cost per rule
// once neither fits, and a baseline that only makes the rule copies a change cannot avoid shows how
// the machine alone scales them.
#include <benchmark/benchmark.h>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "fm_business/alarm_redefine_mgr.h"
#include "fm_business/name_group_config_mgr.h"
#include "fm_common/client_op_info.h"
#include "fmtask/alm_attr_op.h"
#include "host_service.h"
#include "shut_down.h"
#include "sm_client/user_security.h"

namespace {

std::list<Norvfm::AlmExp_t> MakeExps(int64_t count) {
    std::list<Norvfm::AlmExp_t> exps;
    for (int64_t i = 0; i < count; ++i) {
        Norvfm::AlmExp_t exp;
        exp.alarm.GroupID = static_cast<int32_t>(i / 1000);
        exp.alarm.AlarmID = static_cast<int32_t>(i % 1000);
        exp.alarmId = static_cast<int32_t>(i);
        exp.name = "link down";
        exps.push_back(exp);
    }
    return exps;
}

// The reset frees the last round's stores in many small blocks; the allocator merges such blocks on
// the next mid-sized request. One such request here keeps that merge out of the timed call.
void SettleHeap() {
    std::unique_ptr<char[]> block(new char[64 * 1024]);
    benchmark::DoNotOptimize(block.get());
}

void BM_AddAlarmExp(benchmark::State& state) {
    const std::list<Norvfm::AlmExp_t> exps = MakeExps(state.range(0));
    const Norvfm::ClientOPInfo_t client;
    for (auto _ : state) {
        state.PauseTiming();
        Norvfm::host::ResetAllServices();  // empty stores: every experience is new
        SettleHeap();
        Norvfm::AlmFailMap_t failMap;
        state.ResumeTiming();
        const int result = Norvfm::CAlmAttrOP::Instance()->addAlarmExp(client, exps, failMap);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        if (result != 33000) state.SkipWithError("addAlarmExp failed");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Norvfm::ShutDownLibrary();
}

// Baseline: only the lists the store's interface makes every add build (the added experiences and
// their alarm types), made and dropped with nothing else, to tell the scaling of the machine's
// allocator and caches from the facade's.
void BM_AddListsOnly(benchmark::State& state) {
    const std::list<Norvfm::AlmExp_t> exps = MakeExps(state.range(0));
    for (auto _ : state) {
        std::list<Norvfm::AlmExp_t> added(exps.begin(), exps.end());
        std::list<Norvfm::AlarmInfo_t> alarms;
        for (const Norvfm::AlmExp_t& exp : exps) alarms.push_back(exp.alarm);
        benchmark::DoNotOptimize(added.size() + alarms.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

Norvfm::AlarmNameGroupAttr_t MakeNameGroup(int32_t id, int32_t owner) {
    Norvfm::AlarmNameGroupAttr_t group;
    group.groupId = id;
    group.owner = owner;
    group.name = "link alarms";
    group.members = {Norvfm::AlarmInfo_t{1, id % 1000}};
    return group;
}

// Deletes the first range(0) of range(1) stored name groups, all the client's own; the deleted groups
// are put back outside the timing.
void BM_BatchDelNameGroupAttr(benchmark::State& state) {
    const Norvfm::ClientOPInfo_t client;  // not a super user: the owner check reads every group
    Norvfm::host::ResetAllServices();
    Norvfm::CNameGroupConfigMgr* store = Norvfm::CNameGroupConfigMgr::instance();
    for (int32_t id = 1; id <= static_cast<int32_t>(state.range(1)); ++id)
        store->Put(MakeNameGroup(id, client.userId));
    std::list<int32_t> ids;
    for (int32_t id = 1; id <= static_cast<int32_t>(state.range(0)); ++id) ids.push_back(id);
    for (auto _ : state) {
        const int result = Norvfm::CAlmAttrOP::Instance()->batchDelNameGroupAttr(client, ids);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        if (result != 33000) state.SkipWithError("batchDelNameGroupAttr failed");
        for (int32_t id : ids) store->Put(MakeNameGroup(id, client.userId));
        SettleHeap();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Norvfm::ShutDownLibrary();
    Norvfm::host::ResetAllServices();
}

// Baseline: only the copy of range(1) stored groups that the owner check's read makes, and its release.
void BM_CopyNameGroupsOnly(benchmark::State& state) {
    std::map<int32_t, Norvfm::AlarmNameGroupAttr_t> stored;
    for (int32_t id = 1; id <= static_cast<int32_t>(state.range(1)); ++id)
        stored[id] = MakeNameGroup(id, Norvfm::ClientOPInfo_t().userId);
    for (auto _ : state) {
        std::map<int32_t, Norvfm::AlarmNameGroupAttr_t> copy = stored;
        benchmark::DoNotOptimize(copy.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

Norvfm::CAlarmRedefineAttr MakeRedefineRule(int32_t id) {
    Norvfm::CAlarmRedefineAttr rule;
    rule.ruleId = id;
    rule.alarm = Norvfm::AlarmInfo_t{1, id / 10};
    rule.newLevel = 2;
    rule.oldLevel = 3;
    rule.oldName = "link down";
    rule.moSet = {"NE=" + std::to_string(id % 500)};
    return rule;
}

// Updates the level of range(0) rules, stored afresh outside the timing before each round.
void BM_PartialUpdateRedefine(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::list<Norvfm::CAlarmRedefineAttr> rules;
    std::list<std::set<std::string>> fieldSets;
    std::list<std::string> texts;
    for (int32_t id = 1; id <= count; ++id) {
        Norvfm::CAlarmRedefineAttr rule = MakeRedefineRule(id);
        rule.newLevel = 4;
        rules.push_back(rule);
        fieldSets.push_back({"RuleID", "GroupID", "AlarmID", "NewLevel"});
        texts.push_back("level 4");
    }
    for (auto _ : state) {
        state.PauseTiming();
        Norvfm::host::ResetAllServices();
        Norvfm::CAlarmRedefineMgr* store = Norvfm::CAlarmRedefineMgr::instance();
        for (int32_t id = 1; id <= count; ++id) store->AddRule(MakeRedefineRule(id), "level 2");
        Norvfm::ClientOPInfo_t client;
        client.clientName = "bench";
        client.token = Norvfm::host::CUserSecurity::instance()->IssueToken("bench");
        Norvfm::AlmFailMap_t almFailMap;
        std::list<int32_t> ids;
        Norvfm::RedefineFailMap_t ruleFailMap;
        std::list<std::string> outTexts;
        SettleHeap();
        state.ResumeTiming();
        const int result = Norvfm::CAlmAttrOP::Instance()->setAlarmRedefineAttr(
            client, Norvfm::CAlmAttrOP::REDEFINE_UPDATE, rules, fieldSets, texts, almFailMap, ids,
            ruleFailMap, outTexts);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        if (result != 33000 || static_cast<int32_t>(ids.size()) != count)
            state.SkipWithError("setAlarmRedefineAttr failed");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Norvfm::ShutDownLibrary();
    Norvfm::host::ResetAllServices();
}

// Baseline: only the copies of the rules that a change cannot avoid (its working copy, the stored
// rules it reads for the completion and again by alarm type, the list the store is handed and the
// rules it reports done), made and dropped with nothing else, to tell how the machine alone scales
// the same volume of rule copies.
void BM_RedefineCopiesOnly(benchmark::State& state) {
    std::list<Norvfm::CAlarmRedefineAttr> rules;
    for (int32_t id = 1; id <= static_cast<int32_t>(state.range(0)); ++id)
        rules.push_back(MakeRedefineRule(id));
    for (auto _ : state) {
        std::list<std::list<Norvfm::CAlarmRedefineAttr>> copies;
        for (int i = 0; i < 5; ++i) copies.push_back(rules);
        benchmark::DoNotOptimize(copies.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_RedefineCopiesOnly)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialUpdateRedefine)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyNameGroupsOnly)->Args({1000, 10000})->Args({10000, 100000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchDelNameGroupAttr)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAlarmExp)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddListsOnly)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
