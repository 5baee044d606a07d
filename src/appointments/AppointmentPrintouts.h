#pragma once

#include "appointments/AppointmentJournal.h"

#include <QList>
#include <QString>

class PrintLayout;
class QFont;

// A day of the book as both printouts read it.
struct PrintedDay
{
    QString dateLabel; // "20.12.98"
    QString weekday;   // "Niedziela"
    QList<Appointment> appointments; // slot 1 first
};

// The day printout "TERMINARZ": every slot with a surname, in order, one line
// each, the description's lines joined by "; ".
void printDay(PrintLayout &layout, const QString &printFace, const QFont &windowFont, const PrintedDay &day);
// The appointment note of one slot (1..49): the same heading and that slot's
// line, when it has a surname; each further line of its description on a line
// of its own, below the first.
void printAppointmentNote(PrintLayout &layout, const QString &printFace, const QFont &windowFont,
                          const PrintedDay &day, int slot);
