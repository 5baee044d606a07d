/*
 * Carries one patient's record between the main database and a card file the user names. Both
 * commands open a connection of their own to the main database: export takes only the key from the
 * card's record set, and import leaves that set alone until the new record is saved. Each check
 * stops its command with false, and a history entry is added only once the file or the record is
 * written. CardFile does the reading, checking and writing; the dialogs, log and history are
 * handled here.
 */
#include "patients/CardFileCommands.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/ProgramFiles.h"
#include "patients/CardFile.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/HistoryEvents.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QDir>

namespace {

const QString patientTable = QStringLiteral("Pacjenci");
const QString cardFileFilter = QStringLiteral("Kartoteki (*.kar)|*.kar");

// For what the user reads; the log lines below keep the path with the separators it came with.
QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every kind but TooLong gets the second text, None included, so a caller has to test the refusal
// before asking for its text.
QString refusalText(const CardFile::Refusal &refusal)
{
    const QString field = QStringLiteral("Wartość pola ") + refusal.field;
    return refusal.kind == CardFile::Refusal::TooLong ? field + QStringLiteral(" jest za długa")
                                                      : field + QStringLiteral(" jest niewłaściwa");
}

// Letters outside the code page go into the file as the closest ones; the
// user hears which fields first, and may stop.
bool acceptClosestLetters(Program &program, const QStringList &fields)
{
    // With nothing to lose the export goes on without a question.
    if (fields.isEmpty())
        return true;
    const QString named = fields.size() == 1
        ? QStringLiteral("Pole %1 zawiera litery").arg(fields.first())
        : QStringLiteral("Pola %1 zawierają litery").arg(fields.join(QStringLiteral(", ")));
    return program.dialogs().confirm(
        named + QStringLiteral(", których nie można zapisać w pliku karty.") + QLatin1Char('\r')
        + QStringLiteral("W pliku zostaną zapisane najbliższe litery (np. \"n\" zamiast \"ñ\"); "
                         "karta w bazie danych zachowa wszystkie litery."));
}

} // namespace

bool exportPatient(Program &program, const RecordSet &cardRecords)
{
    if (!cardRecords.hasCurrent())
        return false;
    const qint64 key = cardRecords.value(QStringLiteral("Id")).toLongLong();
    // A key that is null or no number converts to 0, so this also stops a record that has no
    // usable key yet.
    if (key <= 0)
        return false;

    const QString chosen =
        program.dialogs().saveFileName(QStringLiteral("Eksportuj dane o pacjencie"), cardFileFilter, program.AppDir);
    if (chosen.isEmpty())
        return false;
    // Without an extension the import dialog would not list the file.
    const QString path = ProgramFiles::withDefaultSuffix(chosen, QStringLiteral(".kar"));
    // Tested with the extension already added, because that is the name written to: "karta" typed
    // in the dialog becomes "karta.kar", and it is this second file that must not belong to the
    // installation.
    if (ProgramFiles::isProtected(program, path)) {
        program.dialogs().message(ProgramFiles::refusal());
        return false;
    }

    // The record as stored, read on its own connection, so nothing the card
    // holds back (an append or an edit in progress) is disturbed.
    const std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    const std::unique_ptr<RecordSet> patient =
        database ? database->openRecordSet(patientTable, RecordSet::Snapshot,
                                           Criterion::exactly(QStringLiteral("Id"), key))
                 : nullptr;
    // A database that did not open, a record set that did not open and a key no longer in the
    // table all pass over this block to the one failure message at the end.
    if (patient && !patient->isEmpty()) {
        // The user's own "no" leaves here directly, so it is neither logged nor reported as a
        // failed write.
        if (!acceptClosestLetters(program, CardFile::fieldsOutsideCodePage(*patient)))
            return false;
        if (CardFile::write(path, *patient)) {
            // The path stands in `after` for an export, where the file is the result, and in
            // `before` for an import, where it is the source.
            program.appendHistory({.event = HistoryEvent::CardExported,
                                   .table = patientTable,
                                   .key = QString::number(key),
                                   .patient = key,
                                   .after = QDir::toNativeSeparators(path)});
            return true;
        }
    }
    program.logFailure(QStringLiteral("Nie udało się zapisać karty pacjenta do pliku ") + path);
    program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku ") + shownPath(path));
    return false;
}

// The order is read, check, append, then move the card. As the append goes through `patients`, a
// separate record set, an import that fails at any step leaves `cardRecords` on the patient it was
// on.
bool importPatient(Program &program, RecordSet &cardRecords)
{
    const QString path =
        program.dialogs().openFileName(QStringLiteral("Importuj dane o pacjencie"), cardFileFilter, program.AppDir);
    if (path.isEmpty())
        return false;

    // The whole file is read and checked first: nothing of a bad file is added.
    const CardFile::Reading reading = CardFile::read(path);
    if (reading.status == CardFile::Reading::Unreadable) {
        program.logFailure(QStringLiteral("Nie można odczytać pliku karty ") + path);
        program.dialogs().message(QStringLiteral("Nie można odczytać pliku ") + shownPath(path));
        return false;
    }
    if (reading.status == CardFile::Reading::Damaged) {
        program.logFailure(QStringLiteral("Plik karty jest uszkodzony lub niepełny: ") + path);
        program.dialogs().message(QStringLiteral("Plik karty jest uszkodzony lub niepełny") + QLatin1Char('\r')
                                  + shownPath(path));
        return false;
    }
    // Taken once for both the check and the import: over midnight two calls could give different
    // days, and a value would be stored by another day than the one it was checked against.
    const QDate today = program.clock().today();
    if (const CardFile::Refusal refusal = CardFile::check(reading.fields, today)) {
        program.dialogs().message(refusalText(refusal) + QLatin1Char('\r') + shownPath(path));
        return false;
    }

    const std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    const std::unique_ptr<RecordSet> patients =
        database ? database->openRecordSet(patientTable, RecordSet::Updatable) : nullptr;
    // No record set gives the same 0 as a record that could not be saved, so one branch handles
    // both.
    const qint64 key = patients ? CardFile::importInto(*patients, reading.fields, today) : 0;
    if (key <= 0) {
        // The record set's error is there only if the set was opened; without one the log names
        // the database file instead.
        program.logFailure(QStringLiteral("Nie udało się dodać karty z pliku %1 do tabeli %2 (%3)")
                               .arg(path, patientTable, patients ? patients->lastError() : program.dataFile(Schema::mainDatabase())));
        program.dialogs().message(QStringLiteral("Nie udało się dodać karty pacjenta z pliku ") + shownPath(path));
        return false;
    }

    program.appendHistory({.event = HistoryEvent::CardImported,
                           .table = patientTable,
                           .key = QString::number(key),
                           .patient = key,
                           .before = QDir::toNativeSeparators(path)});
    // By key rather than "the last record": another workstation may have
    // appended a card in the meantime.
    cardRecords.requery();
    // The record was added through another set, so it can be found here only after the re-read
    // above. If it still is not found, the last record is shown; the result stays true, since the
    // card has been added.
    if (!cardRecords.findFirst(Criterion::exactly(QStringLiteral("Id"), key)))
        cardRecords.moveLast();
    return true;
}
