/*
 * Opens an updatable record set over the patients for searches to move; shown() reads from that
 * set, so open() must have succeeded first.
 */
#include "support/SearchedCard.h"

#include "app/Program.h"
#include "store/Schema.h"

bool SearchedCard::open(Program &program)
{
    database = program.openDatabase(Schema::mainDatabase());
    if (database)
        patients = database->openRecordSet(QStringLiteral("Pacjenci"), RecordSet::Updatable);
    return patients != nullptr;
}

QString SearchedCard::shown() const
{
    return patients->text(QStringLiteral("Nazwisko")) + QLatin1Char(' ') + patients->text(QStringLiteral("Imie"));
}
