// Inner correlation rules against 1000 and 10000 rule rows (packages of ten rules, every rule
// switched on): loading every row when the correlation task is created, and reloading every id.
// Both should grow with the number of rows and little faster (sorting, the ids table's index).
// Switching 100 and 1000 rules by rule (one transaction each) and one package of 100 and 1000 rules
// (one transaction): the tenfold request should cost about ten times as much, no more than twelve.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <list>
#include <string>

#include "common_log/trace_client.h"
#include "fm_common/central_cfg.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fm_correlate_common/correlate_buff.h"
#include "fmdb_common/db_maintain.h"
#include "fmtask/correlate_task.h"
#include "host_service.h"
#include "support/peers.h"

namespace {

using namespace Norvfm;

constexpr int kRulesPerPackage = 10;
constexpr uint8_t kByRule = 0;
constexpr uint8_t kByPackage = 1;

// A quiet host on a fresh database file of its own, removed at the end.
class BenchHost {
  public:
    BenchHost() {
        host::ResetAllServices();
        TraceClient::ClearSink();
        CNorvSettingOP::instance()->setCorEngineNum(1);
        std::string pattern = (std::filesystem::temp_directory_path() / "fmtask-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_folder = pattern;
        CCentralCfg::instance()->SetParamValue(FMDB_SETTING_PATH, FMDB_SETTING_FILE, m_folder + "/fm.db");
    }
    ~BenchHost() {
        StopTask();
        host::ResetAllServices();
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    static void StopTask() {
        if (!CCorrelateTask::m_pInstance.load()) return;
        CCorrelateBuff::Instance(0)->setExitFlag(true);
        CCorrelateTask::Destroy();
        CCorrelateBuff::Instance(0)->setExitFlag(false);
    }
    // Seeds `rules` rule rows and their package rows (`perPackage` rules each); the rule ids.
    static std::list<int32_t> SeedRules(int rules, int perPackage = kRulesPerPackage) {
        std::list<InnerCorRuleAttr_t> rows;
        std::list<int32_t> ids;
        for (int i = 0; i < rules; ++i) {
            const int32_t packageId = 1 + (i / perPackage) * (perPackage + 1);
            if (i % perPackage == 0) {
                InnerCorRuleAttr_t package;
                package.ruleId = packageId;
                package.packageId = packageId;
                package.name = "package " + std::to_string(packageId);
                package.type = 1;
                rows.push_back(package);
            }
            InnerCorRuleAttr_t rule;
            rule.ruleId = packageId + 1 + i % perPackage;
            rule.packageId = packageId;
            rule.name = "rule " + std::to_string(rule.ruleId);
            rule.ruleKey = "key" + std::to_string(rule.ruleId);
            rule.ruleContent = "content";
            rule.corAlarms = "5,1,5,2";
            rule.type = INNER_ROW_RULE;
            rule.active = 1;
            rows.push_back(rule);
            ids.push_back(rule.ruleId);
        }
        CCorRuleLog::instance()->SeedInnerRows(rows);
        return ids;
    }

  private:
    std::string m_folder;
};

void BM_InnerRulesLoadAtCreation(benchmark::State& state) {
    BenchHost host;
    BenchHost::SeedRules(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CCorrelateTask::Instance());
        state.PauseTiming();
        BenchHost::StopTask();
        TraceClient::ClearSink();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InnerRulesReload(benchmark::State& state) {
    BenchHost host;
    CCorrelateTask* task = CCorrelateTask::Instance();
    const std::list<int32_t> ids = BenchHost::SeedRules(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::list<std::string> failedKeys;
        benchmark::DoNotOptimize(task->reloadInnerCorRule(ids, failedKeys));
        state.PauseTiming();
        test::CCorrelateTaskPeer::ForgetInnerRules(*task);
        TraceClient::ClearSink();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each pass switches the request's items the other way: off, then on, then off again.
void SwitchBack(benchmark::State& state, CCorrelateTask* task, std::list<IdActive_t>& request, uint8_t mode) {
    const ClientOPInfo_t client;
    for (auto _ : state) {
        for (IdActive_t& item : request) item.active = item.active == 1 ? 0 : 1;
        FailMap_t failures;
        benchmark::DoNotOptimize(task->setInnerCorRuleIsActive(client, request, mode, failures));
        state.PauseTiming();
        TraceClient::ClearSink();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InnerRulesSwitchByRule(benchmark::State& state) {
    BenchHost host;
    const std::list<int32_t> ids = BenchHost::SeedRules(static_cast<int>(state.range(0)));
    CCorrelateTask* task = CCorrelateTask::Instance();
    std::list<IdActive_t> request;
    for (int32_t id : ids) request.push_back({id, 1});
    SwitchBack(state, task, request, kByRule);
}

void BM_InnerRulesSwitchPackage(benchmark::State& state) {
    BenchHost host;
    const int rules = static_cast<int>(state.range(0));
    BenchHost::SeedRules(rules, rules);
    CCorrelateTask* task = CCorrelateTask::Instance();
    std::list<IdActive_t> request{{1, 1}};  // the one package
    SwitchBack(state, task, request, kByPackage);
}

BENCHMARK(BM_InnerRulesLoadAtCreation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InnerRulesReload)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InnerRulesSwitchByRule)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InnerRulesSwitchPackage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
