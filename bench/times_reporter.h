#pragma once
// The console report that also keeps each benchmark's adjusted time per
// iteration (in the benchmark's own unit), so a program can print the ratio
// of ours to its reference after the run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            real_[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The benchmark whose name is or starts with `prefix` (names gain
    // suffixes such as "/iterations:3"); 0 when none ran.
    double RealTime(std::string_view prefix) const { return Find(real_, prefix); }
    double CpuTime(std::string_view prefix) const { return Find(cpu_, prefix); }

private:
    static double Find(const std::map<std::string, double, std::less<>>& times, std::string_view prefix) {
        const auto it = times.lower_bound(prefix);
        return it != times.end() && it->first.starts_with(prefix) ? it->second : 0;
    }
    std::map<std::string, double, std::less<>> real_, cpu_;
};

}  // namespace bench
