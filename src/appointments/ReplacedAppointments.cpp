/*
 * Runs the clean-up of replaced journal records from the question to the closing message. The main
 * database is opened only after the user agrees, the journal is prepared and searched, the records
 * found are removed, and the file is compacted when at least one went. One progress window serves
 * these phases and is gone before a result is told. The optional `removed` carries the outcome:
 * empty means that preparing, searching or removing failed.
 */
#include "appointments/ReplacedAppointments.h"

#include "app/AccessLevel.h"
#include "app/BusyPointer.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "appointments/AppointmentJournal.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QApplication>
#include <QProgressDialog>

namespace {

// The window of the clean-up: a cancel button while the journal is read,
// none once records are being removed.
class CleanUpProgress
{
public:
    CleanUpProgress()
        : m_dialog(QStringLiteral("Przeglądanie terminarza..."), QStringLiteral("Anuluj"), 0, 100,
                   QApplication::activeWindow())
    {
        m_dialog.setObjectName(QStringLiteral("cleanUpProgress"));
        m_dialog.setWindowTitle(QStringLiteral("Usuń nieaktualne terminy"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // Shows the window without Qt's usual delay. Auto close and auto reset are off because one
        // phase reaching its maximum would otherwise reset or hide the window before the next
        // phase starts.
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.show();
        m_dialog.setValue(0);
    }

    // The callback holds `this`, so it must not be used after the window object is gone.
    AppointmentJournal::Progress progress()
    {
        return [this](int done, int total) {
            // A total of 0 would make the range 0..0, which Qt draws as a busy bar without an end;
            // at least 1 keeps it a normal bar.
            m_dialog.setMaximum(std::max(total, 1));
            // For a modal progress dialog setValue() also processes events, which is how a click
            // on "Anuluj" gets noticed during the search.
            m_dialog.setValue(done);
        };
    }
    bool cancelled() const { return m_dialog.wasCanceled(); }

    void removing()
    {
        m_dialog.setCancelButton(nullptr);
        m_dialog.setLabelText(QStringLiteral("Usuwanie zastąpionych wpisów terminarza..."));
        m_dialog.setValue(0);
    }
    void compacting()
    {
        m_dialog.setLabelText(QStringLiteral("Zmniejszanie pliku bazy danych..."));
        // The range 0..0 gives a busy bar, as compacting reports no steps. The events are
        // processed here so that the new text is painted before compact() holds up the thread.
        m_dialog.setRange(0, 0);
        QApplication::processEvents();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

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
    std::optional<int> removed;
    // Tells a removal that failed at the start from one that failed part way; the two get
    // different messages below.
    int removedBeforeFailure = 0;
    bool compacted = true;
    {
        // This block ends the busy pointer and the progress window before the message boxes
        // further down open.
        const BusyPointer busy;
        CleanUpProgress window;
        const std::optional<QList<qint64>> replaced =
            journal.prepare() ? journal.findReplaced(window.progress(), [&window] { return window.cancelled(); })
                              : std::nullopt;
        // Only a search without a result counts as cancelled. If "Anuluj" comes when the list is
        // already complete, the removal goes ahead; without a cancel, an empty result is a failure
        // and is reported below.
        if (!replaced && window.cancelled())
            return; // nothing was removed
        if (replaced) {
            window.removing();
            removed = journal.removeReplaced(*replaced, window.progress(), &removedBeforeFailure);
        }
        // With nothing removed, compacting is skipped and `compacted` stays true, so the closing
        // message reports 0.
        if (removed && *removed > 0) {
            window.compacting();
            compacted = database->compact();
        }
    }
    if (!removed) {
        program.logFailure(QStringLiteral("Usuwanie zastąpionych wpisów terminarza w %1 nie powiodło się: %2")
                               .arg(program.dataFile(Schema::mainDatabase()), journal.lastError()));
        dialogs.message(
            removedBeforeFailure == 0
                ? QStringLiteral("Nie można usunąć zastąpionych wpisów terminarza. Nic nie zostało usunięte.")
                : QStringLiteral("Nie można usunąć wszystkich zastąpionych wpisów terminarza. Usunięto: "
                                 "%1; terminarz pokazuje to samo co przedtem.")
                      .arg(removedBeforeFailure));
        return;
    }
    // The records are already gone at this point, so the message gives their number and speaks
    // only of the file size as failed.
    if (!compacted) {
        program.logFailure(QStringLiteral("Nie można zmniejszyć pliku %1: %2")
                               .arg(program.dataFile(Schema::mainDatabase()), database->lastError()));
        dialogs.message(QStringLiteral("Usunięto zastąpione wpisy terminarza: %1. Nie udało się zmniejszyć pliku "
                                       "bazy danych; spróbuj ponownie, gdy inne stanowiska nie zapisują.")
                            .arg(*removed));
        return;
    }
    dialogs.message(QStringLiteral("Usunięto zastąpione wpisy terminarza: %1.").arg(*removed));
}
