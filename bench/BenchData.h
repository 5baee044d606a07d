#pragma once

#include <QString>

// The data the benchmarks run on, made once per run in a temporary folder.
namespace BenchData {

// The password the benchmark files are made with.
QString password();

// "Dzien" of the day the day-reading benchmarks read; it holds AppointmentsPerDay records.
QString benchmarkDay();
// Its "DayKey", by which the appointment book reads a day.
QString benchmarkDayKey();
inline constexpr int AppointmentsPerDay = 30;

// A main database at `path` with `patients` patients and `appointments`
// appointments. One surname in RareSurnameEvery is the rare one (RareSurnamePart
// is a part of it). False when it cannot be made.
bool makeMainDatabase(const QString &path, int patients, int appointments);
inline constexpr int RareSurnameEvery = 2000;
QString rareSurnamePart();

} // namespace BenchData
