/*
 * Draws a referral from top to bottom, taking each block's place from the end of the one before,
 * and then closes the printout. Screen heights are multiplied by one factor taken from the page's
 * width. When the layout reports a failure, drawing stops before the closing call. The printing
 * entry point only supplies the printer and layout and leaves the rest to the drawing.
 */
#include "visits/ReferralPrintout.h"

#include "app/Program.h"
#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"
#include "visits/PrintedText.h"

#include <QTextDocument>

namespace ReferralPrintouts {

namespace {

constexpr int textBottom = 16266;

int twips(double value)
{
    return PageScale::roundHalfEven(value);
}

} // namespace

void draw(PrintLayout &layout, const ReferralPrintout &referral, const QFont &windowFont)
{
    beginTitledPrintout(layout, referral.title, referral.titleFont, windowFont);
    layout.SectionGap();
    if (layout.failed())
        return;

    PrinterSurface &surface = layout.surface();
    const double pageWidth = surface.pageWidth();
    // This is 1 on a page 11904 wide and larger on a narrower one.
    const float g = 11904.0f / float(pageWidth);
    int top = twips(1.2 * surface.currentY());
    // On a page 11904 wide the band runs from 1190 to 1190 + 9523 = 10713.
    const int left = twips(0.1 * pageWidth);
    const int right = left + twips(0.8 * pageWidth);
    const int bottom = std::min(textBottom, surface.pageHeight());

    const std::unique_ptr<QTextDocument> heading = scaledForPrinting(*referral.heading, layout.pageScale());
    top = printTextBelow(layout, *heading, top, left, right, bottom, referral.headingHeight * g);
    top = printTextBelow(layout, *referral.examinations, top, left, right, surface.pageHeight(),
                     referral.examinationsHeight * g);
    if (layout.failed())
        return;

    // The next block's start may lie below the last printed line, so the surface is moved there
    // before the label.
    surface.setCurrentY(top);
    surface.setCurrentX(twips(0.1 * pageWidth));
    const int labelTop = top;
    layout.PrintLine(QStringLiteral("Rozpoznanie"), layout.printFace(), 12);
    layout.SectionGap();
    // Counted from the label's own top: a label 240 high with a factor of 1 puts the diagnosis 360
    // lower.
    top = twips(labelTop + 1.5 * referral.labelHeight * g);
    printTextBelow(layout, *referral.diagnosis, top, left, right, bottom, 0);
    layout.EndPrintout();
}

void print(Program &program, const ReferralPrintout &referral, const QFont &windowFont)
{
    const std::unique_ptr<PrinterSurface> printer = program.openPrinter({referral.title, referral.patientId});
    PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
    draw(layout, referral, windowFont);
}

} // namespace ReferralPrintouts
