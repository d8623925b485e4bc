// The example host: starts the host stand-in, loads the task library and runs its main job, the road
// of an alarm, end to end in the host's start-up and shutdown order. Like a host built against the
// library it is linked with libfmtask; it also opens the library by path and checks that its export
// table holds the entry points a host resolves, listed in examples/host/exports.txt. Before the
// road it plays the automatic-task manager: it resolves getExportObj in the library, and runs the
// auto-confirm task once through the manager's interface alone.
//
// Usage: fmtask-host [engines (4)] [records (100000)] [--no-correlation] [--library PATH] [--print-exports]
// Exits non-zero when the counts of the summary do not add up.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <set>
#include <string>
#include <thread>

#include "alarm_road.h"
#include "common_log/trace_client.h"
#include "fm_auto_task_manager/auto_task_base.h"
#include "fm_business/auto_ack_alarm.h"
#include "fm_common/central_cfg.h"
#include "fm_common/debug_file.h"
#include "fm_common/fm_task_mgr.h"
#include "fm_common/norv_setting_op.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fm_correlate_hm/correlate_engine.h"
#include "fm_persistence/cur_alm_mgr.h"
#include "fmdb_common/db_maintain.h"
#include "fmtask/alm_operate_task.h"
#include "fmtask/correlate_task.h"
#include "fmtask/fm_info_timer.h"
#include "fmtask/mo_delete_timer.h"
#include "fmtask/ne_syn_task.h"
#include "fmtask/result_codes.h"
#include "fmtask/sm_event_process_task.h"
#include "fmtask/timer_alarm_list_delete.h"
#include "fmtask/timer_alm_duration.h"
#include "fmtask/timer_alm_gid_ino_db.h"
#include "fmtask/timer_correlate.h"
#include "fmtask/timer_correlate_fresh_buff.h"
#include "fmtask/timer_cur_alm_dump.h"
#include "fmtask/timer_raise_cor_alarm.h"
#include "fmtask/timer_refresh_all_ne_filt_data.h"
#include "fmtask/timer_refresh_deleted_mos.h"
#include "fmtask/timer_refresh_ne_stat_data.h"
#include "host_service.h"
#include "shut_down.h"

namespace {

// The example host's database: a file in a folder of its own, removed at the end, with one package
// of inner correlation rules (package 500: one rule switched on, one off).
constexpr int32_t kExamplePackage = 500;

class ExampleDatabase {
  public:
    ExampleDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fmtask-host-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        m_folder = pattern;
        Norvfm::CCentralCfg::instance()->SetParamValue(Norvfm::FMDB_SETTING_PATH, Norvfm::FMDB_SETTING_FILE,
                                                       m_folder + "/fm.db");
    }
    ~ExampleDatabase() {
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    bool SeedPackage() const {
        if (m_folder.empty()) return false;
        std::list<Norvfm::InnerCorRuleAttr_t> rows(3);
        int32_t id = kExamplePackage;
        for (Norvfm::InnerCorRuleAttr_t& row : rows) {
            row.ruleId = id++;
            row.packageId = kExamplePackage;
            row.name = row.ruleId == kExamplePackage ? "Example package"
                                                     : "Example rule " + std::to_string(row.ruleId);
            row.type = row.ruleId == kExamplePackage ? 1 : Norvfm::INNER_ROW_RULE;
            row.ruleKey = "example." + std::to_string(row.ruleId);
            row.ruleContent = "example content";
            row.corAlarms = "5,1,5,2";
            row.active = row.ruleId == kExamplePackage + 1 ? 1 : 0;
        }
        return Norvfm::CCorRuleLog::instance()->SeedInnerRows(rows) == Norvfm::FM_OK;
    }
    const std::string& Folder() const { return m_folder; }

  private:
    std::string m_folder;
};

// The example package as the correlation task holds it.
void ReportInnerRules() {
    Norvfm::CCorrelateTask* task = Norvfm::CCorrelateTask::m_pInstance.load();
    if (!task) return;
    std::string name;
    task->getNameById(kExamplePackage, name);
    std::list<Norvfm::CorrelateRule_t> rules;
    task->getInnerCorRules(kExamplePackage, 1, {}, rules);
    int active = 0;
    for (const Norvfm::CorrelateRule_t& rule : rules)
        if (task->IsActiveInterCorRule(rule.ruleId.getRuleID())) ++active;
    std::printf("host: inner rules: package %d \"%s\", %d rules, %d switched on\n", kExamplePackage,
                name.c_str(), static_cast<int>(rules.size()), active);
}

// The two worker tasks the host constructs itself and publishes in the exported pointers, before
// it delivers system events or synchronisation requests. The road's shutdown (ShutDownLibrary)
// clears the pointers and deletes them.
void StartHostTasks() {
    Norvfm::g_SMEvtProcessTask = new Norvfm::CSMEventProcessTask();
    Norvfm::g_NESynTask = new Norvfm::CNESynTask();
}

// The settings the timers depend on: every timer runs, those with a configurable period often
// enough to run during the road. Set before the road starts (NE filtering also chooses the
// deleted-MO buffer when it is made).
void TimerSettings() {
    Norvfm::CNorvSettingOP* settings = Norvfm::CNorvSettingOP::instance();
    settings->setSupportDynamicDuration(true);
    settings->setRaiseCorAlmFlag(true);
    settings->setRaiseCorAlmChkInterval(2);
    settings->setNeedFilterByNE(true);
    settings->setFilterNECycle(2);
    Norvfm::CCentralCfg::instance()->SetParamValue("/norv/tazo/timer", "Correlate_Process", "1");
}

// Registers the twelve timers once the correlation task runs (the engine timer registers one task
// per engine). ShutDownLibrary unregisters each before it destroys it.
void StartTimers() {
    const int results[] = {Norvfm::CTimerCurAlmDump::instance()->RegisterTimerTask(),
                           Norvfm::CTimerAlmDuration::instance()->RegisterTimerTask(),
                           Norvfm::CTimerAlmGIdInoDB::instance()->RegisterTimerTask(),
                           Norvfm::CTimerCorrelate::instance()->RegisterTimerTask(),
                           Norvfm::CTimerCorrelateFreshBuff::instance()->RegisterTimerTask(),
                           Norvfm::CTimerAlarmListDelete::instance()->RegisterTimerTask(),
                           Norvfm::CTimerRefreshDeletedMOs::instance()->RegisterTimerTask(),
                           Norvfm::CTimerRefreshNEStatData::instance()->RegisterTimerTask(),
                           Norvfm::CTimerRefreshAllNeFiltData::instance()->RegisterTimerTask(),
                           Norvfm::CTimerRaiseCorAlarm::instance()->RegisterTimerTask(),
                           Norvfm::CMoDeleteTimer::instance()->RegisterTimerTask(),
                           Norvfm::CFMInfoTimer::instance()->RegisterTimerTask()};
    int failed = 0;
    for (int result : results)
        if (result != Norvfm::FM_OK) ++failed;
    std::printf("host: timers: 12 registered (%d failed), %zu tasks with the task manager\n", failed,
                Norvfm::CFMTaskMgr::Instance()->TimerCount());
}

// How often the engine timer has run the engines' periodic work; a short road waits (at most 3 s)
// until each engine had a pass, so the shutdown meets running timers.
void ReportEngineTimer(int engines) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    long passes = 0;
    for (;;) {
        passes = 0;
        int idle = 0;
        for (int engine = 0; engine < engines; ++engine) {
            const long count = Norvfm::CCorrelateEngine::Instance(engine)->GetTimerProcessCount();
            passes += count;
            if (count == 0) ++idle;
        }
        if (idle == 0 || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf("host: timers: %ld engine timer passes on %d engines\n", passes, engines);
}

// Switches the whole example package on, as an operator would.
void SwitchExamplePackageOn() {
    Norvfm::CCorrelateTask* task = Norvfm::CCorrelateTask::m_pInstance.load();
    if (!task) return;
    Norvfm::FailMap_t failures;
    const int32_t result =
        task->setInnerCorRuleIsActive(Norvfm::ClientOPInfo_t(), {{kExamplePackage, 1}}, 1, failures);
    std::printf("host: inner rules: package %d switched on, result %d\n", kExamplePackage, result);
}

// The export table as `nm -DC` prints it, made readable: default template arguments (allocators,
// comparators, character traits) and the library's inline namespace left out, strings by their names.
std::string Readable(std::string name) {
    const auto replaceAll = [&name](const std::string& from, const std::string& to) {
        for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
            name.replace(at, from.size(), to);
    };
    replaceAll("std::__cxx11::", "std::");
    for (const char* defaulted : {", std::allocator<", ", std::less<", ", std::char_traits<"}) {
        for (size_t at = name.find(defaulted); at != std::string::npos; at = name.find(defaulted, at)) {
            size_t end = at + std::strlen(defaulted);
            for (int depth = 1; end < name.size() && depth > 0; ++end) {
                if (name[end] == '<') ++depth;
                if (name[end] == '>') --depth;
            }
            name.erase(at, end - at);
        }
    }
    replaceAll(" >", ">");
    replaceAll("std::basic_string<char>", "std::string");
    replaceAll("std::basic_string<wchar_t>", "std::wstring");
    return name;
}

// The library's exported functions and data (the pointers a host sets), readable, from its dynamic
// symbol table.
bool ExportTable(const std::string& library, std::set<std::string>& exports) {
    const std::string command = "nm -DC --defined-only '" + library + "' 2>/dev/null";
    FILE* nm = popen(command.c_str(), "r");
    if (!nm) return false;
    char line[8192];
    while (std::fgets(line, sizeof line, nm)) {
        // "<address> <type> <name>"
        std::string entry(line);
        if (!entry.empty() && entry.back() == '\n') entry.pop_back();
        const size_t type = entry.find(' ');
        if (type == std::string::npos || type + 3 > entry.size()) continue;
        const char kind = entry[type + 1];
        if (kind == 'T' || kind == 'W' || kind == 'B' || kind == 'D')
            exports.insert(Readable(entry.substr(type + 3)));
    }
    return pclose(nm) == 0 && !exports.empty();
}

// The entry points a host resolves, one a line, as Readable() prints them (--print-exports lists the
// whole table); every exported operation joins the list when it lands.
// Writes the running-data check file and shows it (the run folder goes when the host ends). The
// operation task is released with the rest of the library at shutdown.
void ReportRunningDataCheck() {
    Norvfm::CAlmOperateTask::Instance()->outPutMemInfo("autoCheck");
    std::ifstream check(Norvfm::getDebugFileName("check_running_data"));
    std::printf("host: running-data check%s\n", check ? ":" : " not written");
    std::string line;
    while (std::getline(check, line))
        if (!line.empty()) std::printf("  %s\n", line.c_str());
}

bool CheckExports(const std::string& library, const std::string& list) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        std::fprintf(stderr, "host: cannot load %s: %s\n", library.c_str(), dlerror());
        return false;
    }
    dlclose(handle);  // still loaded: the host is linked with it
    std::set<std::string> exports;
    if (!ExportTable(library, exports)) {
        std::fprintf(stderr, "host: cannot read the export table of %s with nm\n", library.c_str());
        return false;
    }
    std::ifstream entries(list);
    if (!entries) {
        std::fprintf(stderr, "host: cannot read the export list %s\n", list.c_str());
        return false;
    }
    bool ok = true;
    size_t checked = 0;
    std::string entry;
    while (std::getline(entries, entry)) {
        if (entry.empty() || entry[0] == '#') continue;
        ++checked;
        if (!exports.count(entry)) {
            std::fprintf(stderr, "host: %s does not export %s\n", library.c_str(), entry.c_str());
            ok = false;
        }
    }
    std::printf("host: loaded %s, %zu entry points %s\n", library.c_str(), checked,
                ok ? "present" : "MISSING");
    return ok && checked > 0;
}

// The automatic-task manager's part: the task from the library's getExportObj, Init, one scheduled
// run (id -1) and its task information read back. Three current alarms are due for the periodic
// acknowledgement. True when the run's information says it succeeded.
bool RunAutoConfirm(const std::string& library) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        std::fprintf(stderr, "host: cannot load %s: %s\n", library.c_str(), dlerror());
        return false;
    }
    using ExportObj = Norvfm::QVFMAutoTaskBase* (*)();
    auto getExportObj = reinterpret_cast<ExportObj>(dlsym(handle, "getExportObj"));
    dlclose(handle);  // still loaded: the host is linked with it
    Norvfm::QVFMAutoTaskBase* task = getExportObj ? getExportObj() : nullptr;
    if (!task) {
        std::fprintf(stderr, "host: no auto-confirm task from getExportObj\n");
        return false;
    }

    Norvfm::QVFMAutoAckAlarm* rules = Norvfm::QVFMAutoAckAlarm::instance();
    Norvfm::AutoAckAttr_t periodic;
    periodic.type = Norvfm::AUTO_ACK_PERIODIC;
    periodic.ruleId = rules->allocateRuleId();
    rules->AddAutoAckRule(periodic);
    rules->SetDelayTimeRule([](const Norvfm::AlmRecord_t&) { return true; });
    for (int32_t id = 1; id <= 3; ++id) {
        Norvfm::AlmPtr alarm(new Norvfm::AlmRecord_t);
        alarm->logId = id;
        alarm->csn = id;
        Norvfm::CurAlmMgr::instance()->AddAlarm(alarm);
    }

    Norvfm::TimerParam timer;
    Norvfm::TaskFlag flag;
    NorvTask::tagTaskInfo schedule;
    const long init = task->Init(timer, flag, schedule);
    const long start = init == Norvfm::FM_OK ? task->startTask(-1, schedule) : init;
    Norvfm::ProductTaskInfo info;
    const long read = task->getTaskInfo(-1, info);
    std::printf(
        "host: auto-confirm task \"%s\" daily at %s: Init %ld, startTask %ld; task information: "
        "status %d, progress %d%%, \"%s\"\n",
        static_cast<const char*>(schedule.taskName), static_cast<const char*>(schedule.startTime), init,
        start, static_cast<int>(info.status), static_cast<int>(info.progress), info.resultText.c_str());
    return init == Norvfm::FM_OK && start == Norvfm::FM_OK && read == Norvfm::FM_OK && info.status == 4 &&
           info.progress == 100 && !info.resultText.empty();
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Norvfm::road::RoadConfig config;
    std::string library = FMTASK_LIBRARY_PATH;
    int positional = 0;
    bool printExports = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-correlation") == 0) {
            config.correlation = false;
        } else if (std::strcmp(argv[i], "--print-exports") == 0) {
            printExports = true;
        } else if (std::strcmp(argv[i], "--library") == 0 && i + 1 < argc) {
            library = argv[++i];
        } else if (positional == 0) {
            config.engines = std::atoi(argv[i]);
            ++positional;
        } else if (positional == 1) {
            config.records = std::atoll(argv[i]);
            ++positional;
        } else {
            std::fprintf(stderr,
                         "usage: fmtask-host [engines] [records] [--no-correlation] [--library PATH] "
                         "[--print-exports]\n");
            return 2;
        }
    }
    if (config.engines < 1 || config.records < 1) {
        std::fprintf(stderr, "host: engines and records must be at least 1\n");
        return 2;
    }
    if (printExports) {
        std::set<std::string> exports;
        if (!ExportTable(library, exports)) return 1;
        for (const std::string& entry : exports) std::printf("%s\n", entry.c_str());
        return 0;
    }
    // This host reads no traces back: the sink keeps warnings and errors only, so the road formats no
    // progress traces (FMTASK_TRACE_LEVEL still shows any level on stderr).
    Norvfm::TraceClient::SetSinkLevel(Norvfm::TRACE_WARNING);
    if (!CheckExports(library, FMTASK_EXPORT_LIST)) return 1;
    if (!RunAutoConfirm(library)) {
        std::fprintf(stderr, "host: the auto-confirm run gave no task information\n");
        Norvfm::ShutDownLibrary();
        return 1;
    }

    // Before the correlation task starts: it loads the inner rules when it is created.
    ExampleDatabase database;
    if (!database.SeedPackage()) {
        std::fprintf(stderr, "host: cannot set up the example database\n");
        return 1;
    }
    std::printf("host: database %s/fm.db (setting /fmdb/sqlite DBFile)\n", database.Folder().c_str());
    // Debug files (the running-data check) go to a folder of their own in the run folder.
    const std::string debugFolder = database.Folder() + "/debug";
    std::error_code error;
    std::filesystem::create_directory(debugFolder, error);
    Norvfm::host::SetDebugFolder(error ? std::string() : debugFolder);

    std::printf("host: %d engines, %lld records, correlation %s\n", config.engines,
                static_cast<long long>(config.records), config.correlation ? "on" : "off");
    StartHostTasks();
    TimerSettings();
    Norvfm::road::AlarmRoad road(config);
    road.Start();
    StartTimers();
    const bool drained = road.Run(600, [](const Norvfm::road::RoadSummary& now) {
        std::printf("host: ... fed %lld, processed %lld, events %lld, diverted %lld, persisted %lld\n",
                    static_cast<long long>(now.fed), static_cast<long long>(now.processed),
                    static_cast<long long>(now.eventsLogged), static_cast<long long>(now.diverted),
                    static_cast<long long>(now.persisted));
        std::fflush(stdout);
    });
    ReportInnerRules();
    ReportRunningDataCheck();
    SwitchExamplePackageOn();
    ReportInnerRules();
    ReportEngineTimer(config.engines);
    road.Stop();
    const Norvfm::road::RoadSummary s = road.Summary();
    std::printf("host: summary\n");
    std::printf("  fed          %lld (%lld alarms, %lld events)\n", static_cast<long long>(s.fed),
                static_cast<long long>(s.fedAlarms), static_cast<long long>(s.fedEvents));
    std::printf("  diverted     %lld (records of the deleted MO, to clear matching; expected %lld)\n",
                static_cast<long long>(s.diverted), static_cast<long long>(s.expectedDiverted));
    std::printf("  events       %lld (event log)\n", static_cast<long long>(s.eventsLogged));
    std::printf("  processed    %lld (alarm processing)\n", static_cast<long long>(s.processed));
    std::printf("  persisted    %lld (copies taken from the persistence buffer)\n",
                static_cast<long long>(s.persisted));
    std::printf("  time         %.2f s to the first arrival, then %.2f s: %.0f records per second\n",
                s.startSeconds, s.seconds, s.AlarmsPerSecond());
    std::printf("  peak memory  %ld KiB resident\n", PeakResidentKiB());
    Norvfm::host::ResetAllServices();
    const bool ok = drained && s.AddsUp();
    std::printf("host: %s\n",
                ok ? "every record accounted for, stopped cleanly" : "FAILED: counts do not add up");
    return ok ? 0 : 1;
}
