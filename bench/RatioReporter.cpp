#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Over several rounds the fastest stands for the operation.
        const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
        if ((run.run_type != Run::RT_Iteration && !fastest) || run.error_occurred)
            continue;
        if (!fastest && run.repetitions > 1)
            continue;
        const std::string name = run.run_name.function_name;
        const auto slash = name.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string operation = name.substr(0, slash);
        const std::string side = name.substr(slash + 1);
        if (!m_pairs.count(operation))
            m_order.push_back(operation);
        const double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
            / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (side == "store" || side == "large")
            m_pairs[operation].storeNs = ns;
        else if (side == "sql" || side == "small")
            m_pairs[operation].sqlNs = ns;
    }
}

void RatioReporter::compare(const std::string &label, const std::string &larger, const std::string &smaller)
{
    m_comparisons.push_back({label, larger, smaller});
}

double RatioReporter::printSummary() const
{
    double worst = 0;
    int width = 44;
    for (const std::string &operation : m_order)
        width = std::max(width, int(operation.size()));
    for (const Comparison &comparison : m_comparisons)
        width = std::max(width, int(comparison.label.size()));
    std::printf("\n%-*s %14s %14s %10s\n", width, "operation", "store", "plain SQL", "");
    for (const std::string &operation : m_order) {
        const Pair &pair = m_pairs.at(operation);
        if (pair.storeNs < 0 || pair.sqlNs <= 0)
            continue;
        const double ratio = pair.storeNs / pair.sqlNs;
        worst = std::max(worst, ratio);
        // A ratio far below 1 keeps its first digits.
        std::printf("%-*s %11.2f us %11.2f us   ratio %.*f\n", width, operation.c_str(), pair.storeNs / 1000.0,
                    pair.sqlNs / 1000.0, ratio < 0.01 ? 4 : 2, ratio);
    }
    if (!m_comparisons.empty())
        std::printf("\n%-*s %14s %14s %10s\n", width, "the same work, larger vs smaller", "larger", "smaller", "");
    for (const Comparison &comparison : m_comparisons) {
        const auto larger = m_pairs.find(comparison.larger);
        const auto smaller = m_pairs.find(comparison.smaller);
        if (larger == m_pairs.end() || smaller == m_pairs.end() || larger->second.storeNs < 0
            || smaller->second.storeNs <= 0)
            continue;
        std::printf("%-*s %11.2f us %11.2f us   ratio %.2f\n", width, comparison.label.c_str(),
                    larger->second.storeNs / 1000.0, smaller->second.storeNs / 1000.0,
                    larger->second.storeNs / smaller->second.storeNs);
    }
    std::fflush(stdout);
    return worst;
}
