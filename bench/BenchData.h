#pragma once

#include "store/HistoryLine.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// The data the benchmarks run on, made once per run in a temporary folder.
namespace BenchData {

// The password the benchmark files are made with.
QString password();

// The day the day-reading benchmarks read, and its "DayKey"; it holds
// AppointmentsPerDay records.
QDate benchmarkDate();
QString benchmarkDayKey();
// The n-th day of the journal (0 is its first); each has AppointmentsPerDay records.
QDate journalDay(int n);
inline constexpr int AppointmentsPerDay = 30;

// A main database at `path` with `patients` patients and `appointments`
// appointments. One surname in RareSurnameEvery is the rare one (RareSurnamePart
// is a part of it). False when it cannot be made.
bool makeMainDatabase(const QString &path, int patients, int appointments);
inline constexpr int RareSurnameEvery = 2000;
QString rareSurnamePart();

// The plain-SQL twin's connection `name` to `path`: WAL, full sync and reads
// through memory, as the store sets a file on a local disk.
QSqlDatabase plainConnection(const QString &name, const QString &path);
// A forward-only statement prepared on `db`.
QSqlQuery prepared(const QSqlDatabase &db, const QString &sql);

// The history lines the store writes with a save or where a window opens a
// record, appended in plain SQL as the store chains them: the last line's key
// and hash (and the counter's mark) read, each line hashed onto the one before
// and written.
class PlainHistory
{
public:
    explicit PlainHistory(const QSqlDatabase &db);
    // A line of `event` about the record `key` of `table` (and its `field`).
    static HistoryLine line(const QString &event, const QString &table, qint64 key, qint64 patient,
                            const QString &field = {}, const QString &before = {}, const QString &after = {});
    // Inside the caller's write transaction.
    bool append(QList<HistoryLine> lines);
    // In a write of its own: the line of a window opening the record.
    bool appendOpening(const QString &table, qint64 key, qint64 patient);

private:
    QSqlDatabase m_db;
    QSqlQuery m_last;
    QSqlQuery m_insert;
    QString m_workstation;
};

} // namespace BenchData
