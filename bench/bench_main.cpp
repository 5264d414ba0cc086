// Runs every benchmark, then prints the ratios registered with KV_BENCH_RATIO.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "ratio.h"

namespace kv::bench {

// Registry that KV_BENCH_RATIO fills. It is a function-local static, so it is constructed on first
// use.
std::vector<RatioSpec>& Ratios() {
    static std::vector<RatioSpec> ratios;
    return ratios;
}

namespace {

// Keeps the time per iteration of each run while the console reporter prints as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Only single-iteration runs and median aggregates are kept. A median overwrites any earlier
    // single run of the same name, and once a median is stored, later single runs of that name are
    // ignored.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "median") continue;
            // With repetitions, the median wins over the single runs.
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && m_fromMedian.count(name)) continue;
            m_times[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate) m_fromMedian[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& Times() const { return m_times; }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, bool> m_fromMedian;
};

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    kv::bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& times = reporter.Times();
    bool printedHeader = false;
    for (const auto& r : kv::bench::Ratios()) {
        auto n = times.find(r.numerator);
        auto d = times.find(r.denominator);
        // A ratio is skipped when either side is missing or the denominator is not positive. The
        // header is printed just before the first printed ratio.
        if (n == times.end() || d == times.end() || d->second <= 0) continue;
        if (!printedHeader) {
            std::printf("\n%-40s %10s %10s\n", "ratio", "measured", "target");
            printedHeader = true;
        }
        // For example, 3 ms over 1.2 ms gives 2.5, which is ok against a target of 3.0.
        double ratio = n->second / d->second;
        std::printf("%-40s %10.3f %10.2f %s\n", r.label.c_str(), ratio, r.target,
                    ratio <= r.target ? "ok" : "OVER TARGET");
    }
    // The exit status is 0 even when a ratio is over target.
    return 0;
}
