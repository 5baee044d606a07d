#pragma once

// Opening "Historia zmian" on a history of 1 000 000 lines beside one of
// 1 000, each filled with plain SQL into the main database of a practice of
// its own (so the other benchmarks' files stay as they are). False when a
// practice or its history cannot be made.
bool registerHistoryBenchmarks();
// Closes the practices, after the run.
void finishHistoryBenchmarks();
