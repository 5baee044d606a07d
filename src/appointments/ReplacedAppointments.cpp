#include "appointments/ReplacedAppointments.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "appointments/AppointmentJournal.h"
#include "appointments/Termin.h"
#include "app/AccessLevel.h"
#include "store/Database.h"
#include "store/Schema.h"

void removeReplacedAppointments(Program &program)
{
    Dialogs &dialogs = program.dialogs();
    if (program.isReader()) {
        dialogs.message(QStringLiteral("Brak uprawnień do zmiany terminarza"));
        return;
    }
    if (!dialogs.confirm(QStringLiteral("Usunąć zastąpione wpisy terminarza?")))
        return;
    std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    if (!database) {
        dialogs.message(QStringLiteral("Nie można otworzyć bazy danych terminarza."));
        return;
    }
    AppointmentJournal journal(*database, program.clock().today());
    const std::optional<int> removed = journal.prepare() ? journal.compact() : std::nullopt;
    if (!removed) {
        dialogs.message(QStringLiteral("Nie można usunąć zastąpionych wpisów terminarza. Nic nie zostało usunięte."));
        return;
    }
    dialogs.message(QStringLiteral("Usunięto zastąpione wpisy terminarza: %1.").arg(*removed));
}
