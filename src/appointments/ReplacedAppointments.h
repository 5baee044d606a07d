#pragma once

class Program;

// "&Usuń nieaktualne terminy": after "Usunąć zastąpione wpisy terminarza?",
// removes the journal records that later records replace (AppointmentJournal::
// compact) and tells how many went. Not at level "1".
void removeReplacedAppointments(Program &program);
