// The example host: starts the host stand-in, loads the task library and runs its main job, the road
// of an alarm, end to end in the host's start-up and shutdown order. Like a host built against the
// library it is linked with libfmtask; it also opens the library by path and checks that its export
// table holds what a host resolves.
//
// Usage: fmtask-host [engines (4)] [records (100000)] [--no-correlation] [--library PATH]
// Exits non-zero when the counts of the summary do not add up.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>

#include "alarm_road.h"
#include "fm_common/central_cfg.h"
#include "fm_correlate_common/cor_rule_log.h"
#include "fmdb_common/db_maintain.h"
#include "fmtask/correlate_task.h"
#include "fmtask/result_codes.h"
#include "host_service.h"

namespace {

// Exported entry points a host resolves, by their linker names.
constexpr const char* kExportedSymbols[] = {
    "_ZN6Norvfm11CAlmRecTask8InstanceEv",     // CAlmRecTask::Instance()
    "_ZN6Norvfm14CCorrelateTask8InstanceEv",  // CCorrelateTask::Instance()
    // CCorrelateTask's user correlation rules
    "_ZNK6Norvfm14CCorrelateTask19AddCorrelationRulesERKNS_14ClientOPInfo_tERNSt7__cxx114listINS_"
    "15CorrelateRule_tESaIS6_EEERNS5_IiSaIiEEERKj",
    "_ZNK6Norvfm14CCorrelateTask21QueryCorrelationRulesERNSt7__cxx114listINS_15CorrelateRule_tESaIS3_EEE",
    "_ZNK6Norvfm14CCorrelateTask22UpdateCorrelationRulesERKNS_14ClientOPInfo_tERNSt7__cxx114listINS_"
    "15CorrelateRule_tESaIS6_EEERSt3mapIiNS5_IiSaIiEEESt4lessIiESaISt4pairIKiSC_EEERKj",
    "_ZNK6Norvfm14CCorrelateTask19DelCorrelationRulesERKNS_14ClientOPInfo_tERKNSt7__cxx114listIiSaIiEEERSt3"
    "mapIiS7_St4lessIiESaISt4pairIKiS7_EEERKj",
    "_ZNK6Norvfm14CCorrelateTask11ActiveRulesERKNSt7__cxx114listINS_15CorrelateRule_tESaIS3_EEERSt3mapIiNS2_"
    "IiSaIiEEESt4lessIiESaISt4pairIKiSA_EEEb",
    "_ZNK6Norvfm14CCorrelateTask15ActiveRuleByIDsERKNSt7__cxx114listIiSaIiEEERSt3mapIiS4_St4lessIiESaISt4pair"
    "IKiS4_EEEb",
    "_ZNK6Norvfm14CCorrelateTask5delMoERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
    "_ZNK6Norvfm14CCorrelateTask18GetRuleRestrictionERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
    // CAlmOperateTask::setAlarmAttribute
    "_ZNK6Norvfm15CAlmOperateTask17setAlarmAttributeERKNS_14ClientOPInfo_tEcRKNSt7__cxx114listINS_"
    "16AlarmAttribute_tESaIS6_EEERSt3mapIiNS5_IiSaIiEEESt4lessIiESaISt4pairIKiSD_EEEbb",
    // CAlmOperateTask::setCurAlmAttr
    "_ZNK6Norvfm15CAlmOperateTask13setCurAlmAttrERKNS_16AlarmAttribute_tERSt3mapIiNSt7__"
    "cxx114listIiSaIiEEESt4lessIiESaISt4pairIKiS8_EEEbRNS_8ChangeOpERNS6_INS_12FMSmartPointINS_11AlmRecord_"
    "tENS_28FMSmartPointPoolLockStrategyILi10EEEEESaISN_EEEb",
    // CAlmOperateTask::setAlmLogAttr
    "_ZNK6Norvfm15CAlmOperateTask13setAlmLogAttrERKNS_16AlarmAttribute_tERSt3mapIiNSt7__"
    "cxx114listIiSaIiEEESt4lessIiESaISt4pairIKiS8_EEEbRNS6_INS_12FMSmartPointINS_11AlmRecord_tENS_"
    "28FMSmartPointPoolLockStrategyILi10EEEEESaISL_EEE",
    // CAlmOperateTask::setEvtLogAttr
    "_ZNK6Norvfm15CAlmOperateTask13setEvtLogAttrERKNS_16AlarmAttribute_tERSt3mapIiNSt7__"
    "cxx114listIiSaIiEEESt4lessIiESaISt4pairIKiS8_EEEbRNS6_INS_12FMSmartPointINS_11AlmRecord_tENS_"
    "28FMSmartPointPoolLockStrategyILi10EEEEESaISL_EEE",
    // CAlmOperateTask::modifyLogCorAlarmsASN
    "_ZN6Norvfm15CAlmOperateTask21modifyLogCorAlarmsASNEjiRKNSt7__cxx114listINS_11AlmRecord_tESaIS3_EEERNS2_"
    "INS_16AlarmAttribute_tESaIS8_EEE",
    // CAlmOperateTask::RaiseCorAlarm
    "_ZN6Norvfm15CAlmOperateTask13RaiseCorAlarmERKl",
    // CAlmOperateTask::doRaiseCorAlarm
    "_ZN6Norvfm15CAlmOperateTask15doRaiseCorAlarmERSt3mapIiNS_12CorAlmAttr_tESt4lessIiESaISt4pairIKiS2_EEE",
    // CCorrelateTask's inner correlation rules
    "_ZN6Norvfm14CCorrelateTask21loadInnerCorRuleToMemERNSt7__cxx114listINS_18InnerCorRuleAttr_tESaIS"
    "3_EEERNS2_INS1_12basic_stringIcSt11char_traitsIcESaIcEEESaISB_EEE",
    "_ZN6Norvfm14CCorrelateTask18reloadInnerCorRuleERKNSt7__cxx114listIiSaIiEEERNS2_INS1_12basic_stri"
    "ngIcSt11char_traitsIcESaIcEEESaISB_EEE",
    "_ZN6Norvfm14CCorrelateTask11getNameByIdEiRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
    "_ZN6Norvfm14CCorrelateTask19IsExistInterCorRuleEi",
    "_ZN6Norvfm14CCorrelateTask20IsActiveInterCorRuleEi",
    "_ZN6Norvfm14CCorrelateTask16getInnerCorRulesEihRKSt3setIiSt4lessIiESaIiEERNSt7__cxx114listINS_15"
    "CorrelateRule_tESaISA_EEE",
    "_ZN6Norvfm14CCorrelateTask16getInnerCorRulesERSt3mapINSt7__cxx1112basic_stringIcSt11char_traitsI"
    "cESaIcEEENS_15CorrelateRule_tESt4lessIS7_ESaISt4pairIKS7_S8_EEE",
    "_ZN6Norvfm14CCorrelateTask19setFlagForDBRecordsEiRKNSt7__cxx1112basic_stringIcSt11char_traitsIcE"
    "SaIcEEEiRS6_",
    "_ZN6Norvfm14CCorrelateTask16setFlagForActiveERahh",
    // CAlmAttrOP: the instance, alarm experience, experience queries and alarm knowledge
    "_ZN6Norvfm10CAlmAttrOP8InstanceEv",
    "_ZN6Norvfm10CAlmAttrOP7DestroyEv",
    "_ZNK6Norvfm10CAlmAttrOP12UpdateAlmExpERKNS_14ClientOPInfo_tERKNSt7__cxx114listINS_8AlmExp_tESaIS6_"
    "EEE",
    "_ZNK6Norvfm10CAlmAttrOP11addAlarmExpERKNS_14ClientOPInfo_tERKNSt7__cxx114listINS_8AlmExp_tESaIS6_E"
    "EERSt3mapIiNS5_INS_11AlarmInfo_tESaISC_EEESt4lessIiESaISt4pairIKiSE_EEE",
    "_ZNK6Norvfm10CAlmAttrOP14deleteAlarmExpERKNS_14ClientOPInfo_tERKNSt7__cxx114listINS_8AlmExp_tESaIS"
    "6_EEERSt3mapIiNS5_INS_11AlarmInfo_tESaISC_EEESt4lessIiESaISt4pairIKiSE_EEE",
    "_ZNK6Norvfm10CAlmAttrOP20cleanDeletedAlarmExpERKNS_14ClientOPInfo_tEi",
    "_ZNK6Norvfm10CAlmAttrOP14updateAlarmExpERKNS_14ClientOPInfo_tERKNSt7__cxx114listINS_8AlmExp_tESaIS"
    "6_EEERSt3mapIiNS5_INS_11AlarmInfo_tESaISC_EEESt4lessIiESaISt4pairIKiSE_EEE",
    "_ZNK6Norvfm10CAlmAttrOP14reloadAlarmExpERKNS_14ClientOPInfo_tERKNSt7__cxx114listIiSaIiEEE",
    "_ZNK6Norvfm10CAlmAttrOP11QueryAlmExpERKNSt7__cxx114listINS_11AlarmInfo_tESaIS3_EEERNS2_INS_8AlmExp"
    "_tESaIS8_EEE",
    "_ZNK6Norvfm10CAlmAttrOP22QueryAlmExpByTimeStampEiRNSt7__cxx114listINS_8AlmExp_tESaIS3_EEE",
    "_ZNK6Norvfm10CAlmAttrOP14QueryAlmKnowlgERKNSt7__cxx114listINS_11AlarmInfo_tESaIS3_EEERNS2_INS_11Al"
    "mKnowlg_tESaIS8_EEE",
    "_ZNK6Norvfm10CAlmAttrOP19queryAlarmClearTypeERKNSt7__cxx114listINS_11AlarmInfo_tESaIS3_EEERNS2_IiS"
    "aIiEEE",
    "_ZNK6Norvfm10CAlmAttrOP15UpdateAlmKnowlgERKNS_14ClientOPInfo_tERKNSt7__cxx114listINS_11AlmKnowlg_t"
    "ESaIS6_EEEiRSt3mapIiNS5_INS_11AlarmInfo_tESaISC_EEESt4lessIiESaISt4pairIKiSE_EEE",
};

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

// The example package as the correlation task loaded it.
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

bool CheckExports(const std::string& library) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        std::fprintf(stderr, "host: cannot load %s: %s\n", library.c_str(), dlerror());
        return false;
    }
    bool ok = true;
    for (const char* symbol : kExportedSymbols) {
        if (!dlsym(handle, symbol)) {
            std::fprintf(stderr, "host: %s does not export %s\n", library.c_str(), symbol);
            ok = false;
        }
    }
    dlclose(handle);  // still loaded: the host is linked with it
    std::printf("host: loaded %s, exports %s\n", library.c_str(), ok ? "present" : "MISSING");
    return ok;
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-correlation") == 0) {
            config.correlation = false;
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
                         "usage: fmtask-host [engines] [records] [--no-correlation] [--library PATH]\n");
            return 2;
        }
    }
    if (config.engines < 1 || config.records < 1) {
        std::fprintf(stderr, "host: engines and records must be at least 1\n");
        return 2;
    }
    if (!CheckExports(library)) return 1;

    // Before the correlation task starts: it loads the inner rules when it is created.
    ExampleDatabase database;
    if (!database.SeedPackage()) {
        std::fprintf(stderr, "host: cannot set up the example database\n");
        return 1;
    }
    std::printf("host: database %s/fm.db (setting /fmdb/sqlite DBFile)\n", database.Folder().c_str());

    std::printf("host: %d engines, %lld records, correlation %s\n", config.engines,
                static_cast<long long>(config.records), config.correlation ? "on" : "off");
    Norvfm::road::AlarmRoad road(config);
    const bool drained = road.Run(600, [](const Norvfm::road::RoadSummary& now) {
        std::printf("host: ... fed %lld, processed %lld, events %lld, diverted %lld, persisted %lld\n",
                    static_cast<long long>(now.fed), static_cast<long long>(now.processed),
                    static_cast<long long>(now.eventsLogged), static_cast<long long>(now.diverted),
                    static_cast<long long>(now.persisted));
        std::fflush(stdout);
    });
    ReportInnerRules();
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
    std::printf("  time         %.2f s, %.0f records per second\n", s.seconds, s.AlarmsPerSecond());
    std::printf("  peak memory  %ld KiB resident\n", PeakResidentKiB());
    Norvfm::host::ResetAllServices();
    const bool ok = drained && s.AddsUp();
    std::printf("host: %s\n",
                ok ? "every record accounted for, stopped cleanly" : "FAILED: counts do not add up");
    return ok ? 0 : 1;
}
