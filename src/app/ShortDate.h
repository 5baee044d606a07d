#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The system's short date form "dd.mm.yy" and the times "hh:mm": the one place
// where dates and times are turned into text and back.
namespace ShortDate {

// "05.05.98"
QString format(QDate day);
// Reads "d.m.yy", "dd.mm.yy" or "dd.mm.yyyy" ("-" and "/" also separate).
// A two-digit year is placed in the window of the 80 years before `today`'s
// year and the 19 after it, so the program keeps working past 2029.
std::optional<QDate> parse(const QString &text, QDate today);
bool isValid(const QString &text, QDate today);
// The full year of a two-digit year in that sliding window.
int fullYear(int twoDigitYear, int thisYear);
// True when both texts are valid dates of the same calendar day.
bool sameDay(const QString &a, const QString &b, QDate today);
// The day `days` after the given text date, in the short form; empty when invalid.
QString addDays(const QString &text, int days, QDate today);

// "08:15"
QString formatTime(QTime time);
// Reads "h:mm" or "hh:mm"; nullopt otherwise.
std::optional<QTime> parseTime(const QString &text);

} // namespace ShortDate
