// The console's report of the runs, keeping each run's time per iteration by name so that a benchmark
// can print its ratios against a peer after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tvx::bench {

class RunTimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                m_times[run.benchmark_name()] = Times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The real (or manual) and the CPU time per iteration of the named run, in the run's unit; 0 when
    // it did not run.
    double RealTime(const std::string& name) const { return find(name).real; }
    double CpuTime(const std::string& name) const { return find(name).cpu; }

private:
    struct Times {
        double real = 0.0;
        double cpu = 0.0;
    };
    Times find(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? Times{} : it->second;
    }
    std::map<std::string, Times> m_times;
};

} // namespace tvx::bench
