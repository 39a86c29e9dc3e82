// SPDX-License-Identifier: Apache-2.0
// The main of every in-process benchmark program: Google Benchmark's console output as usual,
// then one table row a figure with its time, its floor's time and the ratio of the two. The row
// format is the one benchmarks/support/functions.sh prints for whole commands.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/Figure.h"

namespace lorvane::benchmarks {
namespace {

constexpr std::string_view kFloorLabel = "floor=";

struct Measured {
    std::string name;
    double milliseconds = 0;
    std::string floorName;  // empty: the run is no figure (a floor, say)
};

// Keeps every run's time and floor name while the console reporter prints as usual.
class FigureReporter : public benchmark::ConsoleReporter {
  public:
    // Without colour codes: the output goes into files and docs/performance.md.
    FigureReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            Measured measured{
                run.benchmark_name(),
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit),
                {}};
            if (run.report_label.starts_with(kFloorLabel))
                measured.floorName = run.report_label.substr(kFloorLabel.size());
            runs_.push_back(std::move(measured));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintFigures() const {
        std::map<std::string, double> times;
        for (const Measured& run : runs_)
            times[run.name] = run.milliseconds;
        std::printf("\n| Figure | Time | Floor | Floor time | Ratio |\n|---|---|---|---|---|\n");
        for (const Measured& run : runs_) {
            if (run.floorName.empty())
                continue;
            const auto floor = times.find(run.floorName);
            if (floor == times.end()) {
                std::printf("| %s | %.3f ms | %s | not measured | |\n", run.name.c_str(),
                            run.milliseconds, run.floorName.c_str());
                continue;
            }
            std::printf("| %s | %.3f ms | %s | %.3f ms | %.2f× |\n", run.name.c_str(),
                        run.milliseconds, run.floorName.c_str(), floor->second,
                        run.milliseconds / floor->second);
        }
    }

  private:
    std::vector<Measured> runs_;
};

}  // namespace

void CompareWithFloor(benchmark::State& state, std::string_view floorName) {
    state.SetLabel(std::string(kFloorLabel) + std::string(floorName));
}

}  // namespace lorvane::benchmarks

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    lorvane::benchmarks::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintFigures();
    benchmark::Shutdown();
    return 0;
}
