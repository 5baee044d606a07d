// Saves in a loop until it is killed, reporting on stdout each value whose
// update has returned success: a field of patient 1 and a new appointment.
// Arguments: database path, password, "wal" or "delete", first value.

#include "store/Database.h"
#include "store/RecordSet.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    Database::Options options;
    options.journalMode = args[3] == QLatin1String("wal") ? JournalMode::Wal : JournalMode::Delete;
    std::unique_ptr<Database> db = Database::open(args[1], args[2], nullptr, options);
    if (!db)
        return 3;
    std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"));
    std::unique_ptr<RecordSet> appointments = db->openRecordSet(QStringLiteral("Termin"));
    if (!patients || !appointments || !patients->moveFirst())
        return 4;
    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 value = args[4].toLongLong();; ++value) {
        const QString text = QString::number(value);
        if (!patients->edit() || !patients->setValue(QStringLiteral("Uwagi"), text) || !patients->update())
            return 5;
        if (!appointments->addNew() || !appointments->setValue(QStringLiteral("Opis"), text)
            || !appointments->setValue(QStringLiteral("Dzien"), QStringLiteral("15.06.09")) || !appointments->update())
            return 6;
        std::printf("%lld\n", static_cast<long long>(value));
        std::fflush(stdout);
    }
}
