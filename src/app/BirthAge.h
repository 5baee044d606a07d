#pragma once

#include <QString>
#include <optional>

// The age box of the patient card follows the birth year box.
namespace BirthAge {

// The typed year as a whole number, read as far as it reads as one (leading
// blanks and a sign allowed); 0 when it does not begin with a number.
qint64 yearValue(const QString &typed);

// What the age box becomes after the birth year changed to `typedYear` in
// `thisYear` (age = this year - typed year): empty text for a year later than
// this one, the age for 0 < age < 110, and nullopt (leave the box as it is)
// for age 0 or 110 and more.
std::optional<QString> ageText(const QString &typedYear, int thisYear);

} // namespace BirthAge
