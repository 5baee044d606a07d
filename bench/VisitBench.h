#pragma once

#include "RatioReporter.h"

// The visit window on a practice installation: opening a visit and paging
// "<"/">" for a patient with 10 and with 1 000 visits, and loading an
// examination text of 100 KB, each beside the same record read by plain SQL
// or the same file read by the RTF reader alone. False when the installation
// cannot be made.
bool registerVisitBenchmarks();
// The lines that compare one operation at two sizes ("... 1 000 vs 10 visits ... ratio").
void printVisitSizeRatios(const RatioReporter &reporter);
void finishVisitBenchmarks();
