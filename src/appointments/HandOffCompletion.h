#pragma once

#include <QString>

class Program;

// Ends a pending hand-off once its appointment is stored: the slot's date and
// time go into the visit `PendingHandOff.visitId`, through the visit window
// when it shows that visit and into the visit's record otherwise (only
// `NastBad` and `NastBadG`). At level "1" no visit is changed. The hand-off is
// emptied, except when the visit record cannot be written: then the user is
// told and it stays pending with the date and time. False in that case.
bool completeHandOff(Program &program, const QString &date, const QString &time);
