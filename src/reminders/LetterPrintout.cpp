/*
 * Prints the editor's letter as a document of its own through PrintLayout: practice header,
 * addressee, next visit, then the rich text. Empty address, town, date and hour fields take no
 * line.
 */
#include "reminders/LetterPrintout.h"

#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"

#include <QFont>
#include <QTextDocument>

namespace LetterPrintout {

namespace {

constexpr int nameSize = 14;
constexpr int bodySize = 12;

int twips(double value)
{
    return PageScale::roundHalfEven(value);
}

// Needed before each line set in this column, because printing a line returns X to 0.
void atLeftColumn(PrintLayout &layout)
{
    if (!layout.failed())
        layout.surface().setCurrentX(twips(0.1 * layout.surface().pageWidth()));
}

} // namespace

void draw(PrintLayout &layout, const QStringList &fields, const QTextDocument &letter, const QFont &windowFont)
{
    layout.endDocument();
    layout.BeginPrintout();
    layout.PrintPracticeHeader(0.9f, windowFont);

    const QString face = layout.printFace();
    atLeftColumn(layout);
    // Salutation, first name and surname share one line.
    layout.PrintLine(fields.mid(0, 3).join(QLatin1Char(' ')), face, nameSize, true);
    for (int field : {3, 4}) {
        if (fields.value(field).isEmpty())
            continue;
        atLeftColumn(layout);
        layout.PrintLine(fields.value(field), face, bodySize);
    }
    if (!fields.value(5).isEmpty())
        layout.PrintLabelledValue(QStringLiteral("Następna wizyta: "), fields.value(5), bodySize, false);
    if (!fields.value(6).isEmpty())
        layout.PrintLabelledValue(QStringLiteral("Godzina: "), fields.value(6), bodySize, false);

    layout.SectionGap();
    // After a failure the position is of no use, so the letter is not started.
    if (layout.failed())
        return;
    const PrinterSurface &surface = layout.surface();
    const int top = surface.currentY();
    // On A4 portrait, 11906 wide, left is 1191 and the width 9525, so the text ends at 10716.
    const int left = twips(0.1 * surface.pageWidth());
    const int width = twips(0.8 * surface.pageWidth());
    layout.printRichText(letter, top, left, left + width);
    layout.EndPrintout();
}

} // namespace LetterPrintout
