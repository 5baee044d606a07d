/*
 * Prints the same day data in two ways through PrintLayout: the whole day with one line a slot, or
 * a single slot as a note. Both begin with heading(), which opens the printout, then use
 * slotLine() and close it with EndPrintout(). A slot without a surname prints nothing.
 */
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

// The slot's line; the description's further lines, when `ownLines`, each on a
// line of its own below its first, else joined to it by "; ".
void slotLine(PrintLayout &layout, const QString &face, const PrintedDay &day, int slot, bool ownLines)
{
    // Slots count from 1 and the list from 0; both callers check the slot against the list's size
    // first.
    const Appointment &appointment = day.appointments.at(slot - 1);
    if (appointment.surname.isEmpty())
        return;
    const QStringList description = DaySlots::descriptionLines(appointment.description);
    const QString prefix = DaySlots::printedLine(day.dateLabel, DaySlots::label(slot), day.weekday,
                                                 appointment.surname, appointment.firstName, QString());
    PrinterSurface &surface = layout.surface();
    const int left = PageScale::roundHalfEven(0.1 * surface.pageWidth());
    // Only X is set: each line goes below the one before.
    surface.setCurrentX(left);
    layout.PrintLine(prefix + (ownLines ? description.value(0) : description.join(QStringLiteral("; "))), face, 12);
    if (!ownLines || layout.failed())
        return;
    // The further lines start under the first one's text: with left at 480 and a prefix 2000 wide,
    // at 2480.
    const int descriptionX = left + surface.textWidth(prefix);
    for (const QString &line : description.mid(1)) {
        surface.setCurrentX(descriptionX);
        layout.PrintLine(line, face, 12);
    }
}

} // namespace

void printDay(PrintLayout &layout, const QString &printFace, const QFont &windowFont, const PrintedDay &day)
{
    heading(layout, printFace, windowFont);
    // A list shorter than the book's day ends the loop early, a longer one is cut at SlotCount.
    for (int slot = 1; slot <= day.appointments.size() && slot <= DaySlots::SlotCount; ++slot)
        slotLine(layout, printFace, day, slot, false);
    layout.EndPrintout();
}

void printAppointmentNote(PrintLayout &layout, const QString &printFace, const QFont &windowFont,
                          const PrintedDay &day, int slot)
{
    heading(layout, printFace, windowFont);
    // A slot outside the list leaves a note with its heading alone.
    if (slot >= 1 && slot <= day.appointments.size())
        slotLine(layout, printFace, day, slot, true);
    layout.EndPrintout();
}
