#pragma once

// "Usuń nieaktualne terminy" on a journal of 1 000 000 records, 99 % of them
// replaced (10 000 slots, each saved 100 times): the program's clean-up (the
// steps of AppointmentJournal, then Database::compact) against plain SQL
// removing the same records in one statement and a VACUUM, each on its own
// copy of the same file. Prints both times, their ratio, and the size of the
// file before and after.
namespace JournalCleanUpBench {

// False when the files cannot be made or the two do not agree.
bool run();

} // namespace JournalCleanUpBench
