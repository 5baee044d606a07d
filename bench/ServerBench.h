#pragma once

class RatioReporter;

// The record store on a database server (a throwaway one, started here): the
// same operations as on the files, each beside the same statements sent
// through the same driver without the store, at 1 000 and at 100 000 patients.
// False, with the reason printed, when no server can be started.
bool registerServerBenchmarks(RatioReporter &reporter);
void finishServerBenchmarks();
