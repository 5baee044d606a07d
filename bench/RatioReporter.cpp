/*
 * Gathers the times of finished benchmarks under their operation's name and turns them into a
 * table of ratios. ReportRuns fills m_pairs while the library runs the benchmarks; printSummary
 * reads what is there, so it belongs after the run, when both sides of a pair have arrived.
 * m_order keeps the operations as first reported, since the map sorts by name. A time of -1 means
 * not measured, and a pair lacking a time gets no line.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Over several rounds the fastest stands for the operation.
        const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
        // Mean, median and the other aggregates are dropped. So is a run that failed, which leaves
        // its side unmeasured.
        if ((run.run_type != Run::RT_Iteration && !fastest) || run.error_occurred)
            continue;
        // A single repetition is passed over because the "min" aggregate of the same benchmark
        // stands for it.
        if (!fastest && run.repetitions > 1)
            continue;
        const std::string name = run.run_name.function_name;
        // The last slash counts, so an operation may hold slashes itself: "a/b/sql" gives "a/b"
        // and "sql".
        const auto slash = name.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string operation = name.substr(0, slash);
        const std::string side = name.substr(slash + 1);
        // Asked before m_pairs[operation] below makes the entry; afterwards the name would look
        // known and miss its place in the order.
        if (!m_pairs.count(operation))
            m_order.push_back(operation);
        // The multiplier is units per second: 2.5 ms becomes 2.5 * 1e9 / 1e3 = 2 500 000 ns.
        const double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
            / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (side == "large" || side == "small")
            m_sizePairs.insert(operation);
        // An operation measured in rounds registered one by one (to take turns
        // with another) keeps its fastest round too.
        const auto keepFastest = [ns](double &kept) { kept = kept < 0 ? ns : std::min(kept, ns); };
        // The larger size shares storeNs with the store and the smaller shares sqlNs, so one
        // division serves both kinds of pair. Rounds of 900 and then 700 leave 700.
        if (side == "store" || side == "large")
            keepFastest(m_pairs[operation].storeNs);
        else if (side == "sql" || side == "small")
            keepFastest(m_pairs[operation].sqlNs);
    }
}

// Keeps the names alone; printSummary looks up the times, so a comparison can be asked for before
// its benchmarks have run.
void RatioReporter::compare(const std::string &label, const std::string &larger, const std::string &smaller)
{
    m_comparisons.push_back({label, larger, smaller});
}

void RatioReporter::addLine(const std::string &label, double a, double b, const std::string &unit)
{
    m_lines.push_back({label, unit, a, b});
}

namespace {
const char *const versusPlain = ": the program vs plain SQL";
}

// Every line reads "A vs B", the two times and their ratio.
double RatioReporter::printSummary() const
{
    // Raised by the program vs plain SQL lines alone: size comparisons and start-up lines do not
    // count. With no complete pair it stays 0.
    double worst = 0;
    int width = 44;
    for (const std::string &operation : m_order)
        width = std::max(width, int(operation.size() + std::char_traits<char>::length(versusPlain)));
    for (const Comparison &comparison : m_comparisons)
        width = std::max(width, int(comparison.label.size()));
    for (const Line &line : m_lines)
        width = std::max(width, int(line.label.size()));
    std::printf("\n%-*s %14s %14s %10s\n", width, "the program's work vs the same work in plain SQL", "A", "B", "");
    for (const std::string &operation : m_order) {
        const Pair &pair = m_pairs.at(operation);
        if (pair.storeNs < 0 || pair.sqlNs <= 0 || m_sizePairs.count(operation))
            continue;
        const double ratio = pair.storeNs / pair.sqlNs;
        worst = std::max(worst, ratio);
        // A ratio far below 1 keeps its first digits.
        std::printf("%-*s %11.2f us %11.2f us   ratio %.*f\n", width, (operation + versusPlain).c_str(),
                    pair.storeNs / 1000.0, pair.sqlNs / 1000.0, ratio < 0.01 ? 4 : 2, ratio);
    }
    if (!m_comparisons.empty() || !m_sizePairs.empty())
        std::printf("\n%-*s %14s %14s %10s\n", width, "the same work, larger vs smaller", "larger", "smaller", "");
    for (const std::string &operation : m_order) {
        const Pair &pair = m_pairs.at(operation);
        if (!m_sizePairs.count(operation) || pair.storeNs < 0 || pair.sqlNs <= 0)
            continue;
        std::printf("%-*s %11.2f us %11.2f us   ratio %.2f\n", width, operation.c_str(), pair.storeNs / 1000.0,
                    pair.sqlNs / 1000.0, pair.storeNs / pair.sqlNs);
    }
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
    if (!m_lines.empty())
        std::printf("\n%-*s %14s %14s %10s\n", width, "start-up, launched as a user launches it", "A", "B", "");
    // A `b` of zero or less prints a ratio of 0.00 instead of dividing.
    for (const Line &line : m_lines)
        std::printf("%-*s %11.2f %-3s%11.2f %-3s  ratio %.2f\n", width, line.label.c_str(), line.a, line.unit.c_str(), line.b,
                    line.unit.c_str(), line.b > 0 ? line.a / line.b : 0.0);
    std::fflush(stdout);
    return worst;
}
