/*
 * Turns an occasion or a birthday into its first date after today, and an occasion into the letter
 * template that goes with it. coming and nextBirthday work alike: they build this year's date and,
 * unless it lies strictly after today, build next year's instead, so an occasion falling today
 * gives the date a year on. Nothing is kept between calls.
 */
#include "reminders/Occasions.h"

namespace Occasions {

QDate easterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2024, a = 10, h = 4, l = 5 and m = 0, so the sum is 123: 123 / 31 gives month 3 and 123
    // % 31 + 1 gives day 31, which is 31 March.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

namespace {

QDate inYear(Occasion occasion, int year)
{
    switch (occasion) {
    case Occasion::NewYear:
        return QDate(year, 1, 1);
    case Occasion::Easter:
        return easterSunday(year);
    case Occasion::Christmas:
        return QDate(year, 12, 24);
    // A birthday has no date of its own here, so coming returns an invalid date for it;
    // nextBirthday takes the day and month instead.
    case Occasion::Birthday:
        break;
    }
    return {};
}

QDate birthdayIn(int year, int day, int month)
{
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, month, day);
}

} // namespace

QDate coming(Occasion occasion, QDate today)
{
    const QDate thisYear = inYear(occasion, today.year());
    return thisYear > today ? thisYear : inYear(occasion, today.year() + 1);
}

QDate nextBirthday(int day, int month, QDate today)
{
    // Checked against 2000, a leap year, so that 29 February passes; birthdayIn then moves it to
    // the 28th where needed.
    if (!QDate::isValid(2000, month, day))
        return {};
    const QDate thisYear = birthdayIn(today.year(), day, month);
    return thisYear > today ? thisYear : birthdayIn(today.year() + 1, day, month);
}

QString templateFile(Occasion occasion)
{
    switch (occasion) {
    case Occasion::NewYear:
        return QStringLiteral("szablony/nowyrok.rtf");
    case Occasion::Easter:
        return QStringLiteral("szablony/wielkanoc.rtf");
    case Occasion::Christmas:
        return QStringLiteral("szablony/bozenar.rtf");
    case Occasion::Birthday:
        break;
    }
    return QStringLiteral("szablony/urodziny.rtf");
}

} // namespace Occasions
