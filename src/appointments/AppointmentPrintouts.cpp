#include "appointments/AppointmentPrintouts.h"

#include "appointments/DaySlots.h"
#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"

#include <QFont>

namespace {

void heading(PrintLayout &layout, const QString &face, const QFont &windowFont)
{
    layout.BeginPrintout();
    layout.PrintPracticeHeader(0.9f, windowFont);
    layout.PrintTitle(QStringLiteral("TERMINARZ"), face, 20, true, false, true);
    layout.SectionGap();
}

void slotLine(PrintLayout &layout, const QString &face, const PrintedDay &day, int slot)
{
    const Appointment &appointment = day.appointments.at(slot - 1);
    if (appointment.surname.isEmpty())
        return;
    // Only X is set: each line goes below the one before.
    layout.surface().setCurrentX(PageScale::roundHalfEven(0.1 * layout.surface().pageWidth()));
    layout.PrintLine(DaySlots::printedLine(day.dateLabel, DaySlots::label(slot), day.weekday, appointment.surname,
                                           appointment.firstName, appointment.description),
                     face, 12);
}

} // namespace

void printDay(PrintLayout &layout, const QString &printFace, const QFont &windowFont, const PrintedDay &day)
{
    heading(layout, printFace, windowFont);
    for (int slot = 1; slot <= day.appointments.size() && slot <= DaySlots::SlotCount; ++slot)
        slotLine(layout, printFace, day, slot);
    layout.EndPrintout();
}

void printAppointmentNote(PrintLayout &layout, const QString &printFace, const QFont &windowFont,
                          const PrintedDay &day, int slot)
{
    heading(layout, printFace, windowFont);
    if (slot >= 1 && slot <= day.appointments.size())
        slotLine(layout, printFace, day, slot);
    layout.EndPrintout();
}
