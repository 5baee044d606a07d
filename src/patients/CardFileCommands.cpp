#include "patients/CardFileCommands.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "patients/CardFile.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

namespace {

const QString patientTable = QStringLiteral("Pacjenci");
const QString cardFileFilter = QStringLiteral("Kartoteki (*.kar)|*.kar");

} // namespace

bool exportPatient(Program &program, const RecordSet &cardRecords)
{
    if (!cardRecords.hasCurrent())
        return false;
    const qint64 key = cardRecords.value(QStringLiteral("Id")).toLongLong();
    if (key <= 0)
        return false;

    const QString path =
        program.dialogs().saveFileName(QStringLiteral("Eksportuj dane o pacjencie"), cardFileFilter, program.AppDir);
    if (path.isEmpty())
        return false;

    // The record as stored, read on its own connection, so nothing the card
    // holds back (an append or an edit in progress) is disturbed.
    const std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    if (!database)
        return false;
    const std::unique_ptr<RecordSet> patient = database->openRecordSet(
        patientTable, RecordSet::Snapshot, Criterion::exactly(QStringLiteral("Id"), key));
    if (!patient || patient->isEmpty())
        return false;
    return CardFile::write(path, *patient);
}

bool importPatient(Program &program, RecordSet &cardRecords)
{
    const QString path =
        program.dialogs().openFileName(QStringLiteral("Importuj dane o pacjencie"), cardFileFilter, program.AppDir);
    if (path.isEmpty())
        return false;

    // Read first: a file that is not a card adds no empty patient.
    const std::optional<QList<CardFile::FieldValue>> values = CardFile::read(path);
    if (!values || values->isEmpty())
        return false;

    const std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    if (!database)
        return false;
    const std::unique_ptr<RecordSet> patients = database->openRecordSet(patientTable, RecordSet::Updatable);
    if (!patients)
        return false;
    const qint64 key = CardFile::importInto(*patients, *values, program.clock().today());
    if (key <= 0)
        return false;

    // By key rather than "the last record": another workstation may have
    // appended a card in the meantime.
    cardRecords.requery();
    if (!cardRecords.findFirst(Criterion::exactly(QStringLiteral("Id"), key)))
        cardRecords.moveLast();
    return true;
}
