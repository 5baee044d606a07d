#pragma once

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

} // namespace BenchData
