/*
 * Lays a note out on a printer: practice header, title, then the rich text between two margins
 * taken from the page width. print() opens the printer and builds the layout, then leaves the
 * drawing to draw(), which works on whatever PrintLayout it is given.
 */
#include "notes/NotePrintout.h"

#include "app/Program.h"
#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"

#include <memory>

namespace NotePrintout {

namespace {
constexpr float headerRightEdge = 0.9f;
constexpr int titleSize = 20;
} // namespace

void draw(PrintLayout &layout, const QString &title, const QTextDocument &text, const QFont &windowFont)
{
    // No closing footer: it stands at three quarters of the page, where a
    // long note goes on.
    layout.openDocument();
    layout.PrintPracticeHeader(headerRightEdge, windowFont);
    layout.PrintTitle(title, layout.printFace(), titleSize, true, false, true);
    layout.SectionGap();
    if (!layout.failed()) {
        const PrinterSurface &surface = layout.surface();
        // A page 2000 units wide gives a text band from 200 to 1800.
        const int left = PageScale::roundHalfEven(0.1 * surface.pageWidth());
        const int right = PageScale::roundHalfEven(0.9 * surface.pageWidth());
        layout.printRichText(text, surface.currentY(), left, right);
    }
    layout.endDocument();
}

void print(Program &program, const QString &title, const QTextDocument &text, const QFont &windowFont)
{
    // Declared before the layout, which refers to it, so the printer is destroyed after the
    // layout.
    const std::unique_ptr<PrinterSurface> printer = program.openPrinter({QStringLiteral("Notatka"), 0, QString(), title});
    PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
    draw(layout, title, text, windowFont);
}

} // namespace NotePrintout
