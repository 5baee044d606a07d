#pragma once

// The visit window on a practice installation: opening a visit and paging
// "<"/">" for a patient with 10 and with 1 000 visits, and loading an
// examination text of 100 KB, each beside the same record read by plain SQL
// or the same file read by the RTF reader alone, and each operation at the
// two sizes ("1 000 vs 10 visits"). False when the installation
// cannot be made.
bool registerVisitBenchmarks();
void finishVisitBenchmarks();
