#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>

// Google Benchmark's console output, and at the end one line per operation with
// the store's time, the plain-SQL time and their ratio. Benchmarks are named
// "<operation>/store" and "<operation>/sql"; a comparison of two sizes is
// named "<operation>/large" and "<operation>/small" and its ratio is large over
// small. With repetitions, the "min" aggregate is taken; a name registered
// once for each of several rounds keeps its fastest.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    // After the store/plain-SQL lines, one line `label` with the store's times
    // of two operations (a larger and a smaller case) and their ratio.
    void compare(const std::string &label, const std::string &larger, const std::string &smaller);
    // A line measured outside Google Benchmark: `label` ("A vs B ..."), the two
    // values in `unit` and their ratio.
    void addLine(const std::string &label, double a, double b, const std::string &unit);
    // Prints the summary; returns the largest ratio found.
    double printSummary() const;

private:
    struct Pair
    {
        double storeNs = -1;
        double sqlNs = -1;
    };
    std::map<std::string, Pair> m_pairs;
    std::vector<std::string> m_order;
    std::set<std::string> m_sizePairs; // measured as "/large" and "/small": "A vs B" is in the name
    struct Comparison
    {
        std::string label, larger, smaller;
    };
    std::vector<Comparison> m_comparisons;
    struct Line
    {
        std::string label, unit;
        double a, b;
    };
    std::vector<Line> m_lines;
};
