#pragma once

#include "app/Occasion.h"

#include <QDate>
#include <QString>

// The date each occasion card is filed under: always the next time the
// occasion comes after today, so that a card filed today is found by the scans
// of the days before it.

namespace Occasions {

// Easter Sunday of the Gregorian calendar (the anonymous Gregorian algorithm).
QDate easterSunday(int year);

// The next New Year's Day, Easter Sunday or Christmas Eve after today.
QDate coming(Occasion occasion, QDate today);
// The next birthday after today of someone born on `day`.`month`; one born on
// 29 February has it on 28 February in other years. Invalid when day and month
// are no date of a leap year.
QDate nextBirthday(int day, int month, QDate today);

// The letter template under AppDir of each occasion: "szablony/nowyrok.rtf"...
QString templateFile(Occasion occasion);

} // namespace Occasions
