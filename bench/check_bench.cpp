// Cost of an existence check as the alarms and their NEs grow together: 10000 alarms over 100 NEs
// against 100000 alarms over 1000 NEs, the NEs' alarms interleaved, every tenth alarm gone from its
// device and so cleared. Ten times the work should cost little more than ten times as much. The
// machine may be busy with other work: each case runs five times and its median counts.
#include <benchmark/benchmark.h>

#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "eamutil2db/eam_util2db.h"
#include "fm_client/product_customize.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fm_pluginmgr/plugin_manager.h"
#include "fm_pluginmgr/scripted_dev_extension.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/result_codes.h"
#include "host_service.h"
#include "shut_down.h"
#include "sm_client/user_security.h"

namespace {

// The calling thread's processor time in seconds: the machine may be busy with other work.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A fresh host holding `alarms` current alarms (log ids 1 to `alarms`) spread over `nes` NEs, every
// tenth of them gone from its device.
std::list<int32_t> FillHost(int32_t alarms, int32_t nes) {
    Norvfm::host::ResetAllServices();
    std::list<int32_t> ids;
    for (int32_t id = 1; id <= alarms; ++id) {
        Norvfm::AlmPtr alarm(new Norvfm::AlmRecord_t);
        alarm->logId = id;
        alarm->csn = id;
        alarm->nefdn = std::to_string(100000 + id % nes);
        Norvfm::CurAlmMgr::instance()->AddAlarm(alarm);
        ids.push_back(id);
    }
    for (int32_t ne = 0; ne < nes; ++ne) {
        const std::string oid = std::to_string(100000 + ne);
        Norvfm::ProductCustomizeModuleManager::instance()->SetMapping(oid, "NE=" + oid);
        Norvfm::EAMUtil2DB::instance()->SetZone("NE=" + oid, "zone-1");
    }
    return ids;
}

// Fresh device plug-ins (their call records would grow from run to run) that report every tenth
// alarm gone, and those alarms current again.
void ArmDevices(int32_t alarms, int32_t nes) {
    Norvfm::PluginManager::Install(std::make_unique<Norvfm::PluginManager>());
    std::map<int32_t, std::list<int32_t>> goneByNe;
    for (int32_t id = 10; id <= alarms; id += 10) {
        goneByNe[id % nes].push_back(id);
        Norvfm::CurAlmMgr::instance()->FindAlarm(id)->cleared = 0;
    }
    Norvfm::host::CScriptedDevExtension& device =
        *Norvfm::PluginManager::Instance()->Plugin(Norvfm::PM_DEV_PLUGIN);
    for (const auto& ne : goneByNe)
        device.Script("NE=" + std::to_string(100000 + ne.first),
                      Norvfm::host::DevReply::WithIds(Norvfm::DEV_ANSWER_OK, ne.second));
}

// Checks of `alarms` alarms over `nes` NEs on one host, timed in processor time.
void BM_CheckAlarmLog(benchmark::State& state) {
    const auto alarms = static_cast<int32_t>(state.range(0));
    const auto nes = static_cast<int32_t>(state.range(1));
    const std::list<int32_t> ids = FillHost(alarms, nes);
    Norvfm::ClientOPInfo_t client;
    client.token = Norvfm::host::CUserSecurity::instance()->IssueToken("bench");
    for (auto _ : state) {
        ArmDevices(alarms, nes);
        Norvfm::FailMap_t failMap;
        const double start = ThreadSeconds();
        const int result = Norvfm::CAlmOperateTask::Instance()->checkAlarmLog(client, ids, failMap);
        state.SetIterationTime(ThreadSeconds() - start);
        if (result != Norvfm::FM_OK || !failMap.empty()) {
            state.SkipWithError("the check did not succeed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * alarms);
    Norvfm::ShutDownLibrary();
}
BENCHMARK(BM_CheckAlarmLog)
    ->Args({10000, 100})
    ->Args({100000, 1000})
    ->UseManualTime()
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
