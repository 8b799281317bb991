#pragma once

// What every Google Benchmark program in bench/ does at its end: the
// medians of its benchmarks (each run in repetitions, randomly interleaved
// with the others), then one line per budget with the figures, the budget
// and PASS or FAIL. The program's exit status is 1 when a budget fails.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace kelto::bench {

// The console's report, keeping the median real time of each benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medianNs_[run.run_name.function_name] = run.GetAdjustedRealTime() * Scale(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time of one run of the benchmark, in nanoseconds.
    double MedianNs(const std::string &name) const
    {
        const auto found = medianNs_.find(name);
        if (found == medianNs_.end()) {
            std::fprintf(stderr, "no figure for %s\n", name.c_str());
            return -1;
        }
        return found->second;
    }

private:
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1;
    }

    std::map<std::string, double> medianNs_;
};

// A time in nanoseconds as "412.3 us" or the like.
inline std::string Time(double ns)
{
    char text[32];
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.1f us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f ns", ns);
    return text;
}

// Prints "PASS" or "FAIL" lines and remembers whether all passed.
class Budgets {
public:
    // A figure against a fixed limit, both in nanoseconds.
    void AtMost(const std::string &what, double figureNs, double limitNs)
    {
        const bool pass = figureNs >= 0 && figureNs <= limitNs;
        std::printf("%s  %s: %s, budget <= %s\n", pass ? "PASS" : "FAIL", what.c_str(), Time(figureNs).c_str(),
                    Time(limitNs).c_str());
        allPass_ = allPass_ && pass;
    }
    // A figure against a multiple of another.
    void Ratio(const std::string &what, double figureNs, const std::string &against, double againstNs,
               double maxRatio)
    {
        const double ratio = againstNs > 0 ? figureNs / againstNs : -1;
        const bool pass = figureNs >= 0 && ratio >= 0 && ratio <= maxRatio;
        std::printf("%s  %s: %s = %.2f x %s (%s), budget <= %.2f x\n", pass ? "PASS" : "FAIL", what.c_str(),
                    Time(figureNs).c_str(), ratio, against.c_str(), Time(againstNs).c_str(), maxRatio);
        allPass_ = allPass_ && pass;
    }
    // A count of instructions against a multiple of another.
    void RatioOfCounts(const std::string &what, double count, const std::string &against, double againstCount,
                       double maxRatio)
    {
        const double ratio = againstCount > 0 ? count / againstCount : -1;
        const bool pass = count >= 0 && ratio >= 0 && ratio <= maxRatio;
        std::printf("%s  %s: %.0f instructions = %.2f x %s (%.0f), budget <= %.2f x\n", pass ? "PASS" : "FAIL",
                    what.c_str(), count, ratio, against.c_str(), againstCount, maxRatio);
        allPass_ = allPass_ && pass;
    }
    // A count of instructions against another, with no budget of its own.
    void NoteOfCounts(const std::string &what, double count, const std::string &against, double againstCount)
    {
        std::printf("note  %s: %.0f instructions = %.2f x %s (%.0f)\n", what.c_str(), count,
                    againstCount > 0 ? count / againstCount : -1, against.c_str(), againstCount);
    }
    // A ratio worked out beforehand against its limit.
    void AtMostRatio(const std::string &what, double ratio, double maxRatio)
    {
        const bool pass = ratio >= 0 && ratio <= maxRatio;
        std::printf("%s  %s: %.3f x, budget <= %.2f x\n", pass ? "PASS" : "FAIL", what.c_str(), ratio, maxRatio);
        allPass_ = allPass_ && pass;
    }
    // A figure that explains another, with no budget of its own.
    void Note(const std::string &what, double figureNs, const std::string &against, double againstNs)
    {
        std::printf("note  %s: %s = %.2f x %s (%s)\n", what.c_str(), Time(figureNs).c_str(),
                    againstNs > 0 ? figureNs / againstNs : -1, against.c_str(), Time(againstNs).c_str());
    }
    int ExitCode() const { return allPass_ ? 0 : 1; }

private:
    bool allPass_ = true;
};

// Runs every benchmark registered, REPETITIONS times each in random order,
// then `judge` with the medians.
inline int RunWithBudgets(int argc, char **argv, int repetitions,
                          const std::function<void(const MedianReporter &, Budgets &)> &judge)
{
    std::vector<std::string> arguments(argv, argv + argc);
    arguments.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    arguments.push_back("--benchmark_enable_random_interleaving=true");
    arguments.push_back("--benchmark_report_aggregates_only=true");
    std::vector<char *> pointers;
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    int count = static_cast<int>(pointers.size());
    benchmark::Initialize(&count, pointers.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    Budgets budgets;
    judge(reporter, budgets);
    return budgets.ExitCode();
}

} // namespace kelto::bench
