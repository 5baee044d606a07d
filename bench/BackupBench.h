#pragma once

class Practice;

// The backup of the 100 000-patient practice (copies, integrity checks, the
// compressed archive, encryption and the check that reads it all back) against a plain VACUUM INTO of each
// database and a plain tar of the copies and the practice's files, each
// flushed to the disk once: "backup vs plain copy (100 000 patients)".
// False when its installation cannot be made.
bool registerBackupBenchmarks(Practice &large);
void finishBackupBenchmarks();
