#pragma once

class RatioReporter;

// Start-up as a user meets it: the program launched on a fresh installation
// (past its first run) until its login window is painted, the splash clicked
// a moment after it shows (the pause left out of the time), against a bare Qt
// window launched the same way, in paired runs.
namespace StartupBench {

// When the arguments name a child run ("--startup-child=program" or
// "=bare"), runs it and returns its exit code; otherwise returns -1.
int runChildIfAsked(int &argc, char **argv);

// The paired runs; their lines go to `reporter`. False when no installation can be made.
bool measure(RatioReporter &reporter, const char *benchProgram);

} // namespace StartupBench
