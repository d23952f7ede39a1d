#pragma once
// After the usual table, each figure against its baseline from the same run:
// the ratio of their times (medians when the run is repeated). Wall-clock
// times suffer when the machine is busy; the CPU times are the steadier pair.
//
//     benchmark::Initialize(&argc, argv);
//     bench::RatioReporter reporter({{"BM_Load", "BM_RawRead_Load"}});
//     benchmark::RunSpecifiedBenchmarks(&reporter);
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (figure, baseline), as the benchmarks are named.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = baseName(run.run_name.str());
            const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_median[name] = times;
            } else {
                m_single[name] = times;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nFigure against its baseline (same run%s):\n", m_median.empty() ? "" : ", medians");
        for (const auto& [figure, baseline] : m_pairs) {
            const Times* f = find(figure);
            const Times* b = find(baseline);
            if (!f || !b || b->real <= 0 || b->cpu <= 0) {
                std::printf("  %s / %s: not measured\n", figure.c_str(), baseline.c_str());
                continue;
            }
            std::printf("  %s / %s: %.1f x wall, %.1f x CPU\n", figure.c_str(), baseline.c_str(), f->real / b->real,
                        f->cpu / b->cpu);
        }
        std::fflush(stdout);
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    // "BM_Load/iterations:300/repeats:5" -> "BM_Load"
    static std::string baseName(const std::string& name)
    {
        const auto slash = name.find('/');
        return slash == std::string::npos ? name : name.substr(0, slash);
    }

    const Times* find(const std::string& name) const
    {
        auto it = m_median.find(name);
        if (it != m_median.end())
            return &it->second;
        it = m_single.find(name);
        return it != m_single.end() ? &it->second : nullptr;
    }

    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, Times> m_median;
    std::map<std::string, Times> m_single;
};

} // namespace bench
