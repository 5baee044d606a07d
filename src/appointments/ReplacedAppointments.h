#pragma once

class Program;

// "&Usuń nieaktualne terminy": after "Usunąć zastąpione wpisy terminarza?",
// removes the journal records that later records replace and tells how many
// went. Not at level "1".
//
// A progress window and the busy pointer follow the steps of
// AppointmentJournal::findReplaced() and removeReplaced(), so other
// workstations save between them: while the journal is read "Anuluj" ends it
// with nothing removed and no message; the removal is not cancelled. Then
// the file is made small again (Database::compact).
void removeReplacedAppointments(Program &program);
