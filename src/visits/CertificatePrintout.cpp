/*
 * Prints a sick-leave certificate. print() opens the printer and a layout on it, and draw() places
 * title, body and closing downwards, the closing starting at the position returned for the body.
 * Widths are fractions of the page the printer reports, and a layout that has failed after the
 * title ends the drawing there.
 */
#include "visits/CertificatePrintout.h"

#include "app/Program.h"
#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"
#include "visits/PrintedText.h"

#include <QTextDocument>

namespace CertificatePrintouts {

namespace {

constexpr int textBottom = 16266;

int twips(double value)
{
    return PageScale::roundHalfEven(value);
}

} // namespace

void draw(PrintLayout &layout, const CertificatePrintout &certificate, const QFont &windowFont)
{
    beginTitledPrintout(layout, QStringLiteral("Zwolnienie"), certificate.titleFont, windowFont);
    if (layout.failed())
        return;

    PrinterSurface &surface = layout.surface();
    const double pageWidth = surface.pageWidth();
    const int bottom = std::min(textBottom, surface.pageHeight());
    const int left = twips(0.1 * pageWidth);
    // On a page 11906 wide, left is 1191 and right is 1191 + 9525 = 10716.
    const int right = left + twips(0.8 * pageWidth);
    // Leaves a gap of a fifth of the height used so far: from 2000 the body starts at 2400.
    int top = twips(1.2 * surface.currentY());

    const std::unique_ptr<QTextDocument> body = scaledForPrinting(*certificate.body, layout.pageScale());
    top = printTextBelow(layout, *body, top, left, right, bottom, certificate.bodyHeight);
    // The closing's band ends at the right margin, not 0.8 of the page
    // further: a longer closing wraps on the page instead of running off it.
    const std::unique_ptr<QTextDocument> closing = scaledForPrinting(*certificate.closing, layout.pageScale());
    printTextBelow(layout, *closing, top, twips(0.6 * pageWidth), right, bottom, 0);
    layout.EndPrintout();
}

void print(Program &program, const CertificatePrintout &certificate, const QFont &windowFont)
{
    const std::unique_ptr<PrinterSurface> printer =
        program.openPrinter({QStringLiteral("Zwolnienie"), certificate.patientId});
    // The layout works on *printer, so the printer is declared first and destroyed last.
    PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
    draw(layout, certificate, windowFont);
}

} // namespace CertificatePrintouts
