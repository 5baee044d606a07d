/*
 * Lays out a visit's diagnosis, drugs, examination texts and bill, and sends them to the program's
 * printer. A print function passes a lambda to withPrinter, which opens the printer, builds a
 * layout on it and runs the matching draw function. The draw functions share the position kept by
 * the layout's surface, so the order of calls is the order on paper. Diagnosis, drugs and bill run
 * between BeginPrintout and EndPrintout, while an examination opens and ends its document itself.
 * Once the layout has failed, setX, setY and printRow do nothing.
 */
#include "visits/VisitPrintouts.h"

#include "visits/BillRules.h"

#include "app/Amount.h"
#include "app/Program.h"
#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"

#include <QFont>
#include <functional>
#include <memory>

namespace VisitPrintouts {

namespace {

constexpr float headerRightEdge = 0.9f;
constexpr int bodySize = 12;
constexpr int nameSize = 14;
constexpr int titleSize = 20;
constexpr int continuationTop = 1440; // twips, the same top margin for every examination text

int twips(double value)
{
    return PageScale::roundHalfEven(value);
}

// Takes a fraction of the page width, not twips: on a page 12000 twips wide, 0.55 gives 6600. The
// width is read only after the failure check.
void setX(PrintLayout &layout, double fraction)
{
    if (!layout.failed())
        layout.surface().setCurrentX(twips(fraction * layout.surface().pageWidth()));
}

void setY(PrintLayout &layout, int y)
{
    if (!layout.failed())
        layout.surface().setCurrentY(y);
}

void printTitle(PrintLayout &layout, const QString &title)
{
    layout.PrintTitle(title, layout.printFace(), titleSize, true, false, true);
    layout.SectionGap();
}

// An empty name drops its label too, so no bare "Imię: " is printed.
void printNameLines(PrintLayout &layout, const VisitPatient &patient)
{
    if (!patient.surname.isEmpty())
        layout.PrintLabelledValue(QStringLiteral("Nazwisko: "), patient.surname, nameSize, true);
    if (!patient.firstName.isEmpty())
        layout.PrintLabelledValue(QStringLiteral("Imię: "), patient.firstName, nameSize, true);
}

// Shared by every printout but the bill, which needs its buyer lines between the names and the
// closing gap and so makes these calls itself.
void printOpening(PrintLayout &layout, const QString &title, const VisitPatient &patient, const QFont &windowFont)
{
    layout.PrintPracticeHeader(headerRightEdge, windowFont);
    printTitle(layout, title);
    printNameLines(layout, patient);
    layout.SectionGap();
}

// Pieces of one printed line at fractions of the page width, each printed with
// the Y the line began at. A line that would start at or below the break line
// breaks the page first, so that all its pieces land together on the new page.
struct Piece {
    double x;
    QString text;
    int size = bodySize;
    bool bold = false;
};

void printRow(PrintLayout &layout, const QList<Piece> &pieces)
{
    if (layout.failed())
        return;
    PrinterSurface &surface = layout.surface();
    // The break line is seven tenths of the page height. With a height of 16000, a row at Y 11199
    // stays and one at 11200 moves to a new page. The products are taken in 64 bits so that they
    // cannot overflow an int.
    if (qint64(surface.currentY()) * 10 >= qint64(surface.pageHeight()) * 7)
        layout.BreakPage();
    // Read after the possible page break; a value taken earlier would put the later pieces at the
    // old page's height.
    const int rowY = surface.currentY();
    bool first = true;
    for (const Piece &piece : pieces) {
        // Printing a piece may move Y, so it is put back before each further piece. The first one
        // already stands at rowY.
        if (!first)
            setY(layout, rowY);
        first = false;
        setX(layout, piece.x);
        layout.PrintLine(piece.text, layout.printFace(), piece.size, piece.bold);
    }
}

// Runs draw to its end before returning, which is why the callers' lambdas may capture their
// arguments by reference. The printer is declared before the layout that draws on it, so it is
// destroyed after it.
void withPrinter(Program &program, const std::function<void(PrintLayout &)> &draw)
{
    const std::unique_ptr<PrinterSurface> printer = program.openPrinter();
    PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
    draw(layout);
}

QString amount(const QString &text)
{
    return Amount::shown(text) + QStringLiteral(" zł");
}

} // namespace

void drawDiagnosis(PrintLayout &layout, const VisitPatient &patient, const QString &diagnosis,
                   const QFont &windowFont)
{
    layout.BeginPrintout();
    printOpening(layout, QStringLiteral("ROZPOZNANIE"), patient, windowFont);
    // Without a diagnosis the page is still printed, with its header, title and names.
    if (!diagnosis.isEmpty()) {
        setX(layout, 0.1);
        layout.PrintLine(QStringLiteral("ROZPOZNANIE: "), layout.printFace(), bodySize, true);
        layout.PrintTextBlock(diagnosis, layout.printFace(), bodySize, false, false, false, 0.2f);
    }
    layout.EndPrintout();
}

void drawDrugs(PrintLayout &layout, const VisitPatient &patient, const QString &drugs, const QFont &drugsFont,
               const QFont &windowFont)
{
    layout.BeginPrintout();
    printOpening(layout, QStringLiteral("LEKI"), patient, windowFont);
    if (!drugs.isEmpty()) {
        setX(layout, 0.1);
        layout.PrintLine(QStringLiteral("LEKI: "), layout.printFace(), bodySize, true);
        // The size comes from the font's point size; Qt reports -1 there for a font sized in
        // pixels, so the drugs font must be set in points.
        layout.PrintTextBlock(drugs, drugsFont.family(), PageScale::roundHalfEven(drugsFont.pointSizeF()),
                              drugsFont.bold(), false, false, 0.2f);
    }
    layout.EndPrintout();
}

void drawExamination(PrintLayout &layout, const QString &title, const VisitPatient &patient,
                     const QTextDocument &text, const QFont &windowFont)
{
    // A document left open by an earlier printout is sent first; this one
    // opens with an empty line and has no closing footer.
    layout.endDocument();
    layout.openDocument();
    printOpening(layout, title, patient, windowFont);
    // After a failure there is no position to place the text from, so neither the text nor the
    // closing endDocument is reached.
    if (layout.failed())
        return;
    const PrinterSurface &surface = layout.surface();
    // The gap above the text grows with the height of the opening: an opening that ends at Y 3000
    // puts the text at 3600.
    const int top = twips(1.2 * surface.currentY());
    const int left = twips(0.1 * surface.pageWidth());
    const int width = twips(0.8 * surface.pageWidth());
    // The lower limit never exceeds the page itself: a page 15000 twips high gives 15000, a taller
    // one than 16266 gives 16266.
    const int bottom = std::min(16266, surface.pageHeight());
    // Continuation pages start at the top margin, clear of the edge no printer prints on.
    layout.printRichText(text, top, left, left + width, bottom, continuationTop, false);
    layout.endDocument();
}

void drawBill(PrintLayout &layout, const BillPrintout &bill, const QFont &windowFont)
{
    layout.BeginPrintout();
    layout.PrintPracticeHeader(headerRightEdge, windowFont);
    printTitle(layout, bill.vatInvoice ? QStringLiteral("Faktura VAT") : QStringLiteral("Rachunek uproszczony"));

    printNameLines(layout, bill.patient);
    const QList<std::pair<QString, QString>> buyer{
        {QStringLiteral("Adres: "), bill.address},
        {QStringLiteral("Kod, miejscowość: "), bill.city},
        {QStringLiteral("Kasa chorych: "), bill.healthFund},
        {QStringLiteral("Nr ubezpieczenia: "), bill.insuranceNumber},
        {QStringLiteral("Data wizyty: "), bill.visitDate},
    };
    for (const auto &[label, value] : buyer) {
        if (!value.isEmpty())
            layout.PrintLabelledValue(label, value, nameSize, true);
    }
    layout.SectionGap();

    printRow(layout, {{0.05, QStringLiteral("Usługa")},
                      {0.5, QStringLiteral("Ilość")},
                      {0.55, QStringLiteral("Cena")},
                      {0.7, QStringLiteral("VAT")},
                      {0.8, QStringLiteral("Wartość")}});
    // Adds five hundredths of the current Y, not of the page height: 6000 becomes 6300.
    setY(layout, twips(1.05 * layout.surface().currentY()));

    for (const BillPrintout::Line &line : bill.lines) {
        // The service name alone decides; a line with a price or value but no service is skipped.
        // The totals below do not change, as they are taken from the bill and not summed here.
        if (line.service.isEmpty())
            continue;
        printRow(layout, {{0.05, line.service},
                          {0.5, line.quantity},
                          {0.55, amount(line.price)},
                          {0.7, BillRules::printedRate(line.rate)},
                          {0.8, amount(line.value)}});
    }
    layout.SectionGap();

    // Each total is tested before amount() is called, because amount() appends the currency to
    // whatever it gets. An empty total leaves out its whole row.
    if (!bill.net.isEmpty())
        printRow(layout, {{0.65, QStringLiteral("Netto: ")}, {0.8, amount(bill.net)}});
    if (!bill.vat.isEmpty())
        printRow(layout, {{0.65, QStringLiteral("VAT: ")}, {0.8, amount(bill.vat)}});
    if (!bill.gross.isEmpty())
        printRow(layout, {{0.65, QStringLiteral("Brutto: ")}, {0.8, amount(bill.gross), nameSize, true}});
    layout.EndPrintout();
}

void printDiagnosis(Program &program, const VisitPatient &patient, const QString &diagnosis,
                    const QFont &windowFont)
{
    withPrinter(program, [&](PrintLayout &layout) { drawDiagnosis(layout, patient, diagnosis, windowFont); });
}

void printDrugs(Program &program, const VisitPatient &patient, const QString &drugs, const QFont &drugsFont,
                const QFont &windowFont)
{
    withPrinter(program,
                [&](PrintLayout &layout) { drawDrugs(layout, patient, drugs, drugsFont, windowFont); });
}

void printInterview(Program &program, const VisitPatient &patient, const QTextDocument &text,
                    const QFont &windowFont)
{
    withPrinter(program, [&](PrintLayout &layout) {
        drawExamination(layout, QStringLiteral("WYWIAD"), patient, text, windowFont);
    });
}

void printPhysicalExamination(Program &program, const VisitPatient &patient, const QTextDocument &text,
                              const QFont &windowFont)
{
    withPrinter(program, [&](PrintLayout &layout) {
        drawExamination(layout, QStringLiteral("BADANIE FIZYKALNE"), patient, text, windowFont);
    });
}

void printAdditionalExamination(Program &program, const VisitPatient &patient, const QString &examination,
                                const QTextDocument &text, const QFont &windowFont)
{
    withPrinter(program,
                [&](PrintLayout &layout) { drawExamination(layout, examination, patient, text, windowFont); });
}

void printBill(Program &program, const BillPrintout &bill, const QFont &windowFont)
{
    withPrinter(program, [&](PrintLayout &layout) { drawBill(layout, bill, windowFont); });
}

} // namespace VisitPrintouts
