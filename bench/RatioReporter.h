#pragma once
// The console reporter of the benchmarks that time our work beside a
// standard tool or a plain Qt widget in one run: it keeps each benchmark's
// real time per iteration and prints the ratios at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvbench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    /// The ratios are printed as "<what> ours / <them> = <ratio>", `what`
    /// padded to `width`.
    RatioReporter(int width, std::string them) : width_(width), them_(std::move(them)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    /// Prints the ratio of benchmark `ours` to benchmark `theirs`; nothing
    /// when either did not run or the other took no time.
    void PrintRatio(const char* what, const char* ours, const char* theirs) const {
        auto a = times.find(ours), b = times.find(theirs);
        if (a == times.end() || b == times.end() || b->second <= 0) return;
        std::printf("%-*s ours / %s = %.2f\n", width_, what, them_.c_str(), a->second / b->second);
    }

    std::map<std::string, double> times;

private:
    int width_;
    std::string them_;
};

}  // namespace orvbench
