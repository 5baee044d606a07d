/*
 * Converts dates and times to short texts and back, answering bad input with an empty text,
 * nullopt or false. parse() is the core: isValid(), sameDay() and addDays() go through it, and it
 * calls fullYear() for two-digit years. The current day is passed in, so the results depend on the
 * arguments alone.
 */
#include "app/ShortDate.h"

#include <QRegularExpression>

namespace ShortDate {

QString format(QDate day)
{
    return day.isValid() ? day.toString(QStringLiteral("dd.MM.yy")) : QString();
}

int fullYear(int twoDigitYear, int thisYear)
{
    // With thisYear 2024 the window starts at 1944: 44 gives 1944, while 43 gives 1943, which lies
    // before the start and becomes 2043.
    const int first = thisYear - 80;
    int year = (first / 100) * 100 + twoDigitYear;
    if (year < first)
        year += 100;
    return year;
}

std::optional<QDate> parse(const QString &text, QDate today)
{
    // Checks the shape only. The separators may differ, as in "1-2/98", but a three-digit year
    // does not match.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})[.\\-/](\\d{1,2})[.\\-/](\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const QString yearText = match.captured(3);
    const int year = yearText.size() == 2 ? fullYear(yearText.toInt(), today.year()) : yearText.toInt();
    // Catches what the pattern lets through, such as 31.02 or month 13.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool isValid(const QString &text, QDate today)
{
    return parse(text, today).has_value();
}

bool sameDay(const QString &a, const QString &b, QDate today)
{
    const auto first = parse(a, today);
    const auto second = parse(b, today);
    // Compares days, not spellings: "5.5.98" equals "05-05-1998" when today is in 2024. Two
    // identical unreadable texts are not the same day.
    return first && second && *first == *second;
}

QString addDays(const QString &text, int days, QDate today)
{
    const auto day = parse(text, today);
    return day ? format(day->addDays(days)) : QString();
}

QString formatTime(QTime time)
{
    return time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString();
}

std::optional<QTime> parseTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern also admits "24:00" and "12:75"; QTime finds them invalid.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace ShortDate
