#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Google Benchmark's plain console table, which goes into the README as printed, keeping each
// benchmark's time per run so that a program can print its ratios after the table. With
// repetitions, the median stands for the benchmark.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    MedianReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred) {
                m_failed = true;
                continue;
            }
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_seconds[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    // Time of benchmark `name` divided by that of `against`; nothing when either did not run.
    std::optional<double> ratio(const std::string &name, const std::string &against) const
    {
        const auto it = m_seconds.find(name);
        const auto base = m_seconds.find(against);
        if (it == m_seconds.end() || base == m_seconds.end() || base->second <= 0)
            return std::nullopt;
        return it->second / base->second;
    }

    // Whether a benchmark stopped with an error.
    bool failed() const { return m_failed; }

private:
    std::map<std::string, double> m_seconds;
    bool m_failed = false;
};
