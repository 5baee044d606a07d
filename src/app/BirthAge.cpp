/*
 * Reads the number at the start of a typed year and turns it into an age text.
 */
#include "app/BirthAge.h"

namespace BirthAge {

// Reading stops at the first character that is no digit: " 1980r" gives 1980, "abc" and an empty
// text give 0.
qint64 yearValue(const QString &typed)
{
    qsizetype i = 0;
    while (i < typed.size() && typed.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < typed.size() && (typed.at(i) == QLatin1Char('-') || typed.at(i) == QLatin1Char('+'))) {
        negative = typed.at(i) == QLatin1Char('-');
        ++i;
    }
    // A year that long is far outside any age; capping keeps the sum from overflowing.
    constexpr qint64 cap = 1'000'000'000'000LL;
    qint64 value = 0;
    for (; i < typed.size() && typed.at(i) >= QLatin1Char('0') && typed.at(i) <= QLatin1Char('9'); ++i)
        value = qMin(cap, value * 10 + (typed.at(i).unicode() - '0'));
    return negative ? -value : value;
}

std::optional<QString> ageText(const QString &typedYear, int thisYear)
{
    const qint64 age = thisYear - yearValue(typedYear);
    // A year still to come gives an empty text, which callers can tell from nullopt.
    if (age < 0)
        return QString();
    if (age > 0 && age < 110)
        return QString::number(age);
    // Age 0, or 110 and more; an empty field ends here too, as 2024 - 0 is 2024.
    return std::nullopt;
}

} // namespace BirthAge
