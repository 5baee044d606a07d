#pragma once

class Program;

// What the program does with backups around a working session: the warning
// of a stale backup at each login, and the daily backup when the program ends.
namespace BackupStatus {

// Sets the status bar's notice to the stale-backup warning (or clears it).
void showWarning(Program &program);

// With the daily backup on and the last one 20 hours old or more: takes one,
// with a progress dialog that can be cancelled (leaving no file). A failure
// is said; nothing else keeps the program from ending.
void atEnd(Program &program);

} // namespace BackupStatus
