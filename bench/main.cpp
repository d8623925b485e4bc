// Runs every benchmark, then prints each measured figure as a ratio to its baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Items per second of every run, by run name; of a repeated run, the median.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            if (run.run_type == Run::RT_Iteration)
                m_rates[run.benchmark_name()] = it->second;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_rates[run.run_name.str()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& Rates() const { return m_rates; }

  private:
    std::map<std::string, double> m_rates;
};

// Replaces the first occurrence of `from` in a run name.
std::string Swap(std::string name, const std::string& from, const std::string& to) {
    const size_t at = name.find(from);
    if (at != std::string::npos) name.replace(at, from.size(), to);
    return name;
}

// The run of that name, or of that name with options after it ("/min_time:2.000").
std::map<std::string, double>::const_iterator FindRun(const std::map<std::string, double>& rates,
                                                      const std::string& name) {
    auto run = rates.lower_bound(name);
    if (run != rates.end() && run->first.compare(0, name.size(), name) == 0 &&
        (run->first.size() == name.size() || run->first[name.size()] == '/'))
        return run;
    return rates.end();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& rates = reporter.Rates();
    // Pairs of (measured, baseline) by name: the handle against std::shared_ptr, the road against
    // two plain hand-offs.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"BM_AlmPtrCopyDrop", "BM_SharedPtrCopyDrop"},
        {"BM_AlmPtrMakeDrop", "BM_SharedPtrMakeDrop"},
        {"BM_BatchDelNameGroupAttr", "BM_CopyNameGroupsOnly"},
    };
    std::printf("\nratios (items per second, measured / baseline):\n");
    for (const auto& entry : rates) {
        for (const auto& pair : pairs) {
            if (entry.first.compare(0, pair.first.size() + 1, pair.first + "/") != 0) continue;
            auto base = rates.find(Swap(entry.first, pair.first, pair.second));
            if (base != rates.end() && base->second > 0)
                std::printf("  %-50s %.2f\n", entry.first.c_str(), entry.second / base->second);
        }
        if (entry.first.compare(0, 8, "BM_Road/") == 0 || entry.first.compare(0, 14, "BM_RoadSteady/") == 0) {
            auto base = rates.lower_bound("BM_TwoHandOffs");
            if (base != rates.end() && base->first.compare(0, 14, "BM_TwoHandOffs") == 0 && base->second > 0)
                std::printf("  %-50s %.2f (to two plain hand-offs)\n", entry.first.c_str(),
                            entry.second / base->second);
        }
        // The steady road against the receive thread's required work in a bare loop over the same
        // flow (same engines and records), and against that work over batches made beforehand.
        if (entry.first.compare(0, 14, "BM_RoadSteady/") == 0) {
            const size_t end = entry.first.find('/', entry.first.find('/', 14) + 1);
            auto base = FindRun(rates, "BM_RequiredWork/" + entry.first.substr(14, end - 14));
            if (base != rates.end() && base->second > 0)
                std::printf("  %-50s %.2f (to the required work over the same flow)\n", entry.first.c_str(),
                            entry.second / base->second);
        }
        if (entry.first.compare(0, 10, "BM_Road/1/") == 0 ||
            (entry.first.compare(0, 14, "BM_RoadSteady/") == 0 &&
             entry.first.find("/200000/") != std::string::npos)) {
            auto base = FindRun(rates, "BM_RequiredWorkMadeBatches/200000");
            if (base != rates.end() && base->second > 0)
                std::printf("  %-50s %.2f (to the required work over batches made beforehand)\n",
                            entry.first.c_str(), entry.second / base->second);
        }
    }
    // Cost of a large case to a small one: rates by run name (options after the arguments, such as
    // "/min_time:1.000", may follow); `items` is how many more items a run of the large case handles.
    struct Scaling {
        const char* name;
        const char* small;
        const char* large;
        double items;
        const char* what;
    };
    const Scaling scalings[] = {
        // The steady road's cost per record stays flat with the length of the run.
        {"BM_RoadSteady", "/1/200000", "/1/2000000", 1, "cost per record, 2000000 to 200000, 1 engine"},
        {"BM_RoadSteady", "/2/200000", "/2/2000000", 1, "cost per record, 2000000 to 200000, 2 engines"},
        {"BM_RoadSteady", "/4/200000", "/4/2000000", 1, "cost per record, 2000000 to 200000, 4 engines"},
        {"BM_RoadSteady", "/8/200000", "/8/2000000", 1, "cost per record, 2000000 to 200000, 8 engines"},
        {"BM_DelMoNoVictim", "/100", "/300", 1, "cost of 300 rules to 100"},
        {"BM_DelMoTenthWatched", "/100", "/300", 1, "cost of 300 rules to 100"},
        {"BM_AddAlarmExp", "/10000", "/100000", 10,
         "time, 100000 over 10000 experiences; goal: about 12 or less"},
        {"BM_AddAlarmExp", "/100000", "/200000", 2, "time, 200000 over 100000 experiences"},
        {"BM_AddListsOnly", "/10000", "/100000", 10, "baseline: the two lists alone, 100000 over 10000"},
        {"BM_AddListsOnly", "/100000", "/200000", 2, "baseline: the two lists alone, 200000 over 100000"},
        // A raise pass over ten times the alarms (the goal is about 12x at most), and over twice the
        // alarms once the store is larger than the caches.
        {"BM_RaiseCorAlarm", "/10000/1000", "/100000/10000", 10, "pass time, 10x the alarms"},
        {"BM_RaiseCorAlarm", "/100000/10000", "/200000/20000", 2, "pass time, 2x the alarms"},
        {"BM_CheckAlarmLog", "/10000/100", "/100000/1000", 10,
         "cost of one check, 100000 alarms over 1000 NEs to 10000 over 100; goal: about 12 or less"},
        {"BM_GetAlmsByNefdnDevcsns", "/10000/1000", "/100000/10000", 10,
         "time, 10000 numbers over 100000 alarms to 1000 over 10000; goal: about 12 or less"},
        {"BM_CurrentAlarmWalk", "/10000/1000", "/100000/10000", 10,
         "baseline: the store's walk alone, 100000 alarms to 10000"},
        // A "confirm" rule action over ten and three times the matching alarms, beside the host
        // store's share of the same action (CPU time).
        {"BM_ConfirmRuleAction", "/10000", "/100000", 10, "CPU time, 10x the alarms; goal: about 12 or less"},
        {"BM_ConfirmRuleAction", "/10000", "/30000", 3, "CPU time, 3x the alarms"},
        {"BM_ConfirmStoreShare", "/10000", "/100000", 10, "baseline: the store's share, 10x the alarms"},
        {"BM_ConfirmStoreShare", "/10000", "/30000", 3, "baseline: the store's share, 3x the alarms"},
        // The manual notification of ten times the records, beside the store's share (the marks), and
        // the lock of lists holding ten times the alarms (CPU time; goal: about 12 or less).
        {"BM_ManualNotify", "/1000", "/10000", 10, "CPU time, 10x the records; goal: about 12 or less"},
        {"BM_ManualNotifyStoreShare", "/1000", "/10000", 10, "baseline: the marks alone, 10x the records"},
        {"BM_LockAlarmLists", "/10000", "/100000", 10, "CPU time, 10x the alarms; goal: about 12 or less"},
        // The same alarms acknowledged by a client's batch, complete and with MO auditing on, beside
        // the store's share of it (its walk and acknowledgement).
        {"BM_ConfirmBatch", "/10000", "/100000", 10, "CPU time, 10x the ids; goal: about 12 or less"},
        {"BM_ConfirmBatch", "/10000", "/30000", 3, "CPU time, 3x the ids"},
        {"BM_ConfirmBatchStoreShare", "/10000", "/100000", 10, "baseline: the store's share, 10x the ids"},
        {"BM_ConfirmBatchStoreShare", "/10000", "/30000", 3, "baseline: the store's share, 3x the ids"},
        // A partial update of level-redefinition rules against as many stored rules, and the rule
        // copies it cannot avoid; from 3000 rules on, the rules no longer fit the caches.
        {"BM_PartialUpdateRedefine", "/1000", "/10000", 10, "time, 10x the rules; goal: about 15 or less"},
        {"BM_PartialUpdateRedefine", "/3000", "/30000", 10, "time, 10x the rules beyond the caches"},
        {"BM_RedefineCopiesOnly", "/1000", "/10000", 10, "baseline: the rule copies alone, 10x the rules"},
        {"BM_RedefineCopiesOnly", "/3000", "/30000", 10,
         "baseline: the rule copies alone, beyond the caches"},
    };
    for (const Scaling& scaling : scalings) {
        auto small = FindRun(rates, std::string(scaling.name) + scaling.small);
        auto large = FindRun(rates, std::string(scaling.name) + scaling.large);
        if (small != rates.end() && large != rates.end() && large->second > 0)
            std::printf("  %-50s %.2f (%s)\n", scaling.name, scaling.items * small->second / large->second,
                        scaling.what);
    }
    // Cost of a duration rebuild and of a running-data check over ten times the alarms (the goal is
    // about 12x at most), and over twice the alarms beyond the caches.
    const std::vector<std::pair<int, int>> checkSteps = {{10000, 100000}, {100000, 200000}};
    for (const char* name : {"BM_CheckDurationAlm", "BM_ListWalk", "BM_AutoCheck"}) {
        for (const auto& step : checkSteps) {
            auto small = rates.find(std::string(name) + "/" + std::to_string(step.first));
            auto large = rates.find(std::string(name) + "/" + std::to_string(step.second));
            if (small != rates.end() && large != rates.end() && large->second > 0)
                std::printf("  %-50s %.1fx (pass time, %dx the alarms)\n", name,
                            small->second / large->second, step.second / step.first);
        }
    }
    benchmark::Shutdown();
    return 0;
}
