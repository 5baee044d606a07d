#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Google Benchmark's console output, and at the end one line per operation with
// the store's time, the plain-SQL time and their ratio. Benchmarks are named
// "<operation>/store" and "<operation>/sql"; a comparison of two sizes is
// named "<operation>/large" and "<operation>/small" and its ratio is large over
// small. With repetitions, the "min" aggregate is taken.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    // After the store/plain-SQL lines, one line `label` with the store's times
    // of two operations (a larger and a smaller case) and their ratio.
    void compare(const std::string &label, const std::string &larger, const std::string &smaller);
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
    struct Comparison
    {
        std::string label, larger, smaller;
    };
    std::vector<Comparison> m_comparisons;
};
