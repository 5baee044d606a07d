/*
 * Fills one journal file through raw SQL, copies it twice, and times two ways of cutting each copy
 * down to the newest record of every slot. run() drives it in a fixed order: make the file, copy
 * it, clean one copy through AppointmentJournal, clean the other with a single DELETE, then
 * compare the record counts before printing. Each helper reports failure through its result, false
 * or -1, and run() then gives up without printing the timings. Both clean-ups start their clock
 * after the connection is obtained and stop it before counting, so the ratio covers the clean-up
 * alone.
 */
#include "JournalCleanUpBench.h"

#include "BenchData.h"

#include "appointments/AppointmentJournal.h"
#include "appointments/DaySlots.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace JournalCleanUpBench {

namespace {

constexpr int Slots = 10000;
// The report's headline in run() spells out 1 000 000 and 99 % as fixed text, so it must change
// along with Slots or Saves.
constexpr int Saves = 100; // of each slot: 99 of every 100 records are replaced
const QDate firstDay(2001, 1, 1);

bool makeJournal(const QString &path)
{
    if (!Database::create(path, BenchData::password(), *Schema::database(Schema::mainDatabase())))
        return false;
    bool ok = false;
    {
        // The connection and its queries live in this inner block because Qt wants every object
        // using a connection gone before removeDatabase is called on its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("clean-up-fill"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // No rollback journal and no syncing make a million inserts quick. A failed fill cannot be
        // rolled back, so the file is of use only when this function returns true.
        ok = db.open() && query.exec(QStringLiteral("PRAGMA journal_mode = OFF"))
             && query.exec(QStringLiteral("PRAGMA synchronous = OFF")) && query.exec(QStringLiteral("BEGIN"));
        QSqlQuery insert(db);
        ok = ok
             && insert.prepare(QStringLiteral(
                 "INSERT INTO Termin (Dzien, Godzina, Nazwisko, Imie, Opis, DayKey) VALUES (?, ?, ?, ?, ?, ?)"));
        // The saves of all slots interleaved, as months of use append them.
        for (int save = 0; ok && save < Saves; ++save) {
            for (int slot = 0; ok && slot < Slots; ++slot) {
                // Forty slots share a day: slot 85 is two days after firstDay, 3 January 2001,
                // with label number 1 + 85 % 40 = 6. The 10 000 slots thus cover 250 days.
                const QDate day = firstDay.addDays(slot / 40);
                insert.bindValue(0, day.toString(QStringLiteral("dd.MM.yy")));
                insert.bindValue(1, DaySlots::label(1 + slot % 40));
                insert.bindValue(2, QStringLiteral("Nowak %1").arg(save));
                insert.bindValue(3, QStringLiteral("Anna"));
                insert.bindValue(4, save % 3 == 0 ? QStringLiteral("kontrola") : QString());
                insert.bindValue(5, DaySlots::dayKey(day));
                ok = insert.exec();
            }
        }
        insert.finish();
        ok = ok && query.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("clean-up-fill"));
    return ok;
}

double megabytes(const QString &path)
{
    // A write-ahead log beside the file counts too; when there is none, QFileInfo gives size 0 for
    // it.
    return (QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size()) / 1e6;
}

// The program's clean-up; the records left, or -1.
qint64 programCleanUp(const QString &path, double *seconds)
{
    std::unique_ptr<Database> db = Database::open(path, BenchData::password());
    if (!db)
        return -1;
    QElapsedTimer timer;
    timer.start();
    AppointmentJournal journal(*db, QDate(2009, 6, 15));
    // Each step runs only if the one before it succeeded; an empty optional carries a failure down
    // to the single check below.
    const std::optional<QList<qint64>> replaced = journal.prepare() ? journal.findReplaced() : std::nullopt;
    const std::optional<int> removed = replaced ? journal.removeReplaced(*replaced) : std::nullopt;
    if (!removed || !db->compact())
        return -1;
    *seconds = timer.elapsed() / 1000.0;
    return db->countRecords(QStringLiteral("Termin")).value_or(-1);
}

// The cheapest plain SQL for the same result, with the store's journal and sync settings.
qint64 plainCleanUp(const QString &path, double *seconds)
{
    qint64 left = -1;
    {
        QSqlDatabase db = BenchData::plainConnection(QStringLiteral("clean-up-plain"), path);
        QSqlQuery query(db);
        QElapsedTimer timer;
        timer.start();
        // The highest Id in each group is the last save, since the fill appends save by save. With
        // Ids counted from 1, slot 0 has 1, 10001 and so on up to 990001, and only 990001 stays.
        // The checkpoint is timed as well, because it moves the vacuumed pages from the log into
        // the file.
        const bool done =
            query.exec(QStringLiteral(
                "DELETE FROM Termin WHERE Id NOT IN (SELECT MAX(Id) FROM Termin GROUP BY DayKey, Godzina)"))
            && query.exec(QStringLiteral("VACUUM")) && query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        *seconds = timer.elapsed() / 1000.0;
        if (done && query.exec(QStringLiteral("SELECT COUNT(*) FROM Termin")) && query.next())
            left = query.value(0).toLongLong();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("clean-up-plain"));
    return left;
}

} // namespace

bool run()
{
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("made.mdb"));
    const QString mine = dir.filePath(QStringLiteral("program.mdb"));
    const QString plain = dir.filePath(QStringLiteral("plain.mdb"));
    std::printf("Making a journal of %d appointments, %d %% replaced ...\n", Slots * Saves, 100 - 100 / Saves);
    std::fflush(stdout);
    // Only the main file is copied, which is enough because the fill ran with the journal off and
    // closed its connection, leaving no log beside it.
    if (!dir.isValid() || !makeJournal(made) || !QFile::copy(made, mine) || !QFile::copy(made, plain))
        return false;
    const double before = megabytes(made);
    double programSeconds = 0;
    double plainSeconds = 0;
    const qint64 programLeft = programCleanUp(mine, &programSeconds);
    const qint64 plainLeft = plainCleanUp(plain, &plainSeconds);
    // A failed clean-up returns -1 and so ends here too, before its time could enter the ratio.
    if (programLeft != Slots || plainLeft != Slots) {
        std::fprintf(stderr, "the clean-up left %lld records (plain SQL: %lld), not %d\n", programLeft, plainLeft,
                     Slots);
        return false;
    }
    std::printf("remove replaced appointments, journal of 1 000 000 (99 %% replaced), program vs plain SQL: "
                "%.2f s vs %.2f s, ratio %.2f\n",
                programSeconds, plainSeconds, programSeconds / plainSeconds);
    std::printf("  the file: %.1f MB before, %.1f MB after the program's clean-up (%.1f MB after plain SQL's)\n",
                before, megabytes(mine), megabytes(plain));
    return true;
}

} // namespace JournalCleanUpBench
