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

double RatioReporter::printSummary() const
{
    double worst = 0;
    std::printf("\n%-56s %14s %14s %10s\n", "operation", "store", "plain SQL", "");
    for (const std::string &operation : m_order) {
        const Pair &pair = m_pairs.at(operation);
        if (pair.storeNs < 0 || pair.sqlNs <= 0)
            continue;
        const double ratio = pair.storeNs / pair.sqlNs;
        worst = std::max(worst, ratio);
        std::printf("%-56s %11.2f us %11.2f us   ratio %.2f\n", operation.c_str(), pair.storeNs / 1000.0,
                    pair.sqlNs / 1000.0, ratio);
    }
    std::fflush(stdout);
    return worst;
}
