// Runs every benchmark, then prints each measured figure as a ratio to its baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Items per second of every run, by run name.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                m_rates[run.benchmark_name()] = it->second;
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
    };
    std::printf("\nratios (items per second, measured / baseline):\n");
    for (const auto& entry : rates) {
        for (const auto& pair : pairs) {
            if (entry.first.compare(0, pair.first.size() + 1, pair.first + "/") != 0) continue;
            auto base = rates.find(Swap(entry.first, pair.first, pair.second));
            if (base != rates.end() && base->second > 0)
                std::printf("  %-50s %.2f\n", entry.first.c_str(), entry.second / base->second);
        }
        if (entry.first.compare(0, 8, "BM_Road/") == 0) {
            auto base = rates.lower_bound("BM_TwoHandOffs");
            if (base != rates.end() && base->first.compare(0, 14, "BM_TwoHandOffs") == 0 && base->second > 0)
                std::printf("  %-50s %.2f (to two plain hand-offs)\n", entry.first.c_str(),
                            entry.second / base->second);
        }
    }
    // Cost of a large case to a small one: rates by run name; `items` is how many more items a run
    // of the large case handles.
    struct Scaling {
        const char* name;
        const char* small;
        const char* large;
        double items;
        const char* what;
    };
    const Scaling scalings[] = {
        {"BM_DelMoNoVictim", "/100", "/300", 1, "cost of 300 rules to 100"},
        {"BM_DelMoTenthWatched", "/100", "/300", 1, "cost of 300 rules to 100"},
        {"BM_AddAlarmExp", "/10000", "/100000", 10,
         "time, 100000 over 10000 experiences; goal: about 12 or less"},
        {"BM_AddAlarmExp", "/100000", "/200000", 2, "time, 200000 over 100000 experiences"},
        {"BM_AddListsOnly", "/10000", "/100000", 10, "baseline: the two lists alone, 100000 over 10000"},
        {"BM_AddListsOnly", "/100000", "/200000", 2, "baseline: the two lists alone, 200000 over 100000"},
    };
    for (const Scaling& scaling : scalings) {
        auto small = rates.find(std::string(scaling.name) + scaling.small);
        auto large = rates.find(std::string(scaling.name) + scaling.large);
        if (small != rates.end() && large != rates.end() && large->second > 0)
            std::printf("  %-50s %.2f (%s)\n", scaling.name, scaling.items * small->second / large->second,
                        scaling.what);
    }
    // Cost of a raise pass over ten times the alarms (the goal is about 12x at most), and over twice
    // the alarms once the store is larger than the caches.
    const std::vector<std::pair<int, int>> raiseSteps = {{10000, 100000}, {100000, 200000}};
    for (const auto& step : raiseSteps) {
        auto pass = [&](int alarms) {
            return rates.find("BM_RaiseCorAlarm/" + std::to_string(alarms) + "/" +
                              std::to_string(alarms / 10) + "/iterations:5/manual_time");
        };
        const auto smaller = pass(step.first);
        const auto larger = pass(step.second);
        if (smaller != rates.end() && larger != rates.end() && larger->second > 0)
            std::printf("  %-50s %.1fx (pass time, %dx the alarms)\n", "BM_RaiseCorAlarm",
                        step.second / step.first * smaller->second / larger->second,
                        step.second / step.first);
    }
    // Cost of a "confirm" rule action over ten times the matching alarms (the goal is about 12x at
    // most) and over three times as many, beside the same for the host store's share of the action.
    for (const char* name : {"BM_ConfirmRuleAction", "BM_ConfirmStoreShare"}) {
        for (const auto& step : std::vector<std::pair<int, int>>{{10000, 100000}, {10000, 30000}}) {
            auto run = [&](int alarms) {
                return rates.find(std::string(name) + "/" + std::to_string(alarms) + "/iterations:10");
            };
            const auto smaller = run(step.first);
            const auto larger = run(step.second);
            if (smaller != rates.end() && larger != rates.end() && larger->second > 0)
                std::printf("  %-50s %.1fx (CPU time, %dx the alarms)\n", name,
                            step.second / step.first * smaller->second / larger->second,
                            step.second / step.first);
        }
    }
    benchmark::Shutdown();
    return 0;
}
