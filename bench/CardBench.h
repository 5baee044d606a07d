#pragma once

class Practice;
class RatioReporter;

// The card's searches, the name lookup window, opening the card and paging
// through patients with long visit lists, each at 1 000 and at 100 000
// patients beside the cheapest plain SQL that gives the same answer. Adds the
// lines comparing the two sizes to `reporter`. Both practices must outlive the run.
void registerCardBenchmarks(Practice &small, Practice &large, RatioReporter &reporter);
// Closes what the benchmarks opened, before the practices go.
void closeCardBenchmarks();
