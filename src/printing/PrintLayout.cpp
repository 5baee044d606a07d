/*
 * Lays out a printout by moving the surface's current position and printing lines there. The
 * printing operations first ask running(), which turns a surface failure into one message and
 * makes later operations return at once. BeginPrintout comes first and EndPrintout last; between
 * them, text is printed while Y is above the break line at 0.7 of the height, and otherwise
 * BreakPage writes the footer at 0.75 and starts a page. The font, X and Y live in the surface, so
 * a page break changes them for whoever called it.
 */
#include "printing/PrintLayout.h"

#include "printing/LineWrap.h"
#include "printing/PageScale.h"
#include "printing/PrintServices.h"
#include "printing/PrinterSurface.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {

constexpr int footerSize = 12;
// A footer line starts at the middle of the page and ends, wrapped when it is
// longer, at the right margin most printouts keep (a tenth of the page, as on
// the left), short of the edge that no printer prints on.
constexpr double footerRightEdge = 0.9;
constexpr int bodySize = 12;

// The window's own measure: its font on the screen, turned into twips.
double windowTextWidthTwips(const QFont &windowFont, const QString &text)
{
    double dpi = 96.0;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // 200 pixels at 96 dpi become 200 * 1440 / 96 = 3000 twips.
    return QFontMetricsF(windowFont).horizontalAdvance(text) * 1440.0 / dpi;
}

} // namespace

PrintLayout::PrintLayout(PrinterSurface &surface, const PrintSettings &settings, PrintMessages &messages,
                         const PrintClock &clock)
    : m_surface(surface), m_settings(settings), m_messages(messages), m_clock(clock)
{
}

PrintLayout::~PrintLayout()
{
    // A printout dropped before EndPrintout still gives the normal pointer back.
    setBusy(false);
}

// --- positions and fonts ---------------------------------------------------

double PrintLayout::width() const
{
    return m_surface.pageWidth();
}

double PrintLayout::height() const
{
    return m_surface.pageHeight();
}

void PrintLayout::setX(double twips)
{
    m_surface.setCurrentX(PageScale::roundHalfEven(twips));
}

void PrintLayout::setY(double twips)
{
    m_surface.setCurrentY(PageScale::roundHalfEven(twips));
}

// True while there is room for another line: at a height of 16838, Y 11786 gives 117860 against
// 117866 and prints, 11787 gives 117870 and breaks. The 64-bit products cannot overflow.
bool PrintLayout::belowBreakLine() const
{
    // Y < 0.7 x H, in whole numbers so that a line exactly on the break line breaks.
    return qint64(m_surface.currentY()) * 10 < qint64(m_surface.pageHeight()) * 7;
}

float PrintLayout::pageScale() const
{
    return PageScale::forPageHeight(m_surface.pageHeight());
}

int PrintLayout::scaledFontSize(int nominalSize) const
{
    return PageScale::scaledFontSize(nominalSize, pageScale());
}

QString PrintLayout::printFace() const
{
    return m_settings.printSetting(QStringLiteral("DrukFon"));
}

void PrintLayout::reselectFont()
{
    m_surface.setFont(m_surface.font());
}

void PrintLayout::applyFont(const QString &face, int size, bool bold, bool italic, bool underline)
{
    reselectFont();
    m_surface.setFontFace(face);
    m_surface.setFontSize(scaledFontSize(size));
    m_surface.setFontBold(bold);
    m_surface.setFontItalic(italic);
    m_surface.setFontUnderline(underline);
}

// --- failure ---------------------------------------------------------------

bool PrintLayout::running()
{
    if (m_failed)
        return false;
    if (m_surface.hasFailed()) {
        fail();
        return false;
    }
    return true;
}

void PrintLayout::fail()
{
    if (m_failed)
        return;
    // Set before the message, so that an operation called while it is shown finds the printout
    // ended.
    m_failed = true;
    m_messages.message(QStringLiteral("Błąd drukarki!!!"), QStringLiteral("Wydruk"));
    setBusy(false);
}

void PrintLayout::setBusy(bool busy)
{
    // Only a change is passed on, so showBusy(true) and showBusy(false) alternate.
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_messages.showBusy(busy);
}

void PrintLayout::printText(const QString &text)
{
    if (!running())
        return;
    m_surface.printLine(text);
    // Asked again so that a failure of this very line is reported now, not at the next operation.
    running();
}

// --- the operations --------------------------------------------------------

void PrintLayout::SetPrintPosition(float x, float y)
{
    if (!running())
        return;
    setX(double(x) * width());
    setY(double(y) * height());
}

void PrintLayout::PrintLine(const QString &text, const QString &face, int size, bool bold, bool italic,
                            bool underline)
{
    if (!running())
        return;
    // The page breaks before the font is applied, because BreakPage leaves the footer's size
    // behind. It also leaves X at a tenth of the width, so a line moved to a new page starts
    // there.
    if (!belowBreakLine())
        BreakPage();
    applyFont(face, size, bold, italic, underline);
    printText(text);
}

void PrintLayout::PrintTitle(const QString &text, const QString &face, int size, bool bold, bool italic,
                             bool underline)
{
    if (!running())
        return;
    if (!belowBreakLine())
        BreakPage();
    applyFont(face, size, bold, italic, underline);
    setX(width() / 4);
    printText(text);
}

void PrintLayout::PrintTextBlock(const QString &text, const QString &face, int size, bool bold, bool italic,
                                 bool underline, float x)
{
    if (!running())
        return;
    if (!belowBreakLine())
        BreakPage();
    applyFont(face, size, bold, italic, underline);

    // Texts typed on this platform end their lines with LF alone; they are lines too.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // The pattern tries CR LF first, so the pair ends one line, not two. Empty lines are kept, and
    // an empty text is one empty line.
    const QStringList lines = text.split(lineEnd);
    for (const QString &line : lines) {
        if (!running())
            return;
        // Checked for each line, as a long block can cross several pages; the break changes the
        // font size, so the font is applied again.
        if (!belowBreakLine()) {
            BreakPage();
            applyFont(face, size, bold, italic, underline);
        }
        setX(double(x) * width());
        printText(line);
    }
}

void PrintLayout::printFooterLine(const QString &text)
{
    // Both edges are rounded as setX rounds, so the room matches the real start: a width of 11906
    // gives 10715 - 5953 = 4762 twips.
    const int room = PageScale::roundHalfEven(footerRightEdge * width()) - PageScale::roundHalfEven(width() / 2);
    const QStringList lines =
        wrappedLines(text, room, [this](const QString &piece) { return m_surface.textWidth(piece); });
    for (const QString &line : lines) {
        setX(width() / 2);
        printText(line);
    }
}

void PrintLayout::printSecondFooterLine()
{
    // Without a second footer text, the page number takes its place.
    const QString second = m_settings.printSetting(QStringLiteral("Stopka2"));
    printFooterLine(second.isEmpty() ? QStringLiteral("Strona: %1").arg(m_surface.pageNumber()) : second);
}

void PrintLayout::BreakPage()
{
    if (!running())
        return;
    reselectFont();
    // The footer stands below the break line, so its lines go through printText; PrintLine would
    // find no room and call BreakPage again without end.
    setY(0.75 * height());
    m_surface.setFontSize(scaledFontSize(footerSize));
    printFooterLine(m_settings.printSetting(QStringLiteral("Stopka1")));
    printSecondFooterLine();
    printText(QStringLiteral(" "));

    if (!running())
        return;
    m_surface.newPage();
    printText(QString());
    reselectFont();
    setX(0.1 * width());
}

void PrintLayout::PrintFooter()
{
    if (!running())
        return;
    // The closing footer keeps the size of the last line printed.
    reselectFont();
    setY(0.75 * height());
    printFooterLine(m_settings.printSetting(QStringLiteral("Stopka1")));
    printSecondFooterLine();
}

void PrintLayout::SectionGap()
{
    if (!running())
        return;
    // The gap grows with the distance from the top: Y 2000 moves to 2400, Y 5000 to 6000.
    setY(1.2 * m_surface.currentY());
}

void PrintLayout::PrintPracticeHeader(float rightEdge, const QFont &windowFont)
{
    if (!running())
        return;
    const QString face = printFace();
    const QString town = m_settings.printSetting(QStringLiteral("Miasto"));
    const auto rightAligned = [&](const QString &text) {
        // The text's width is taken off the right edge: 0.9 of 11906 less 3000 twips starts at
        // 7715.
        setX(double(rightEdge) * width() - windowTextWidthTwips(windowFont, text));
        PrintLine(text, face, bodySize);
    };
    // The program's short date and time of day: "dd.mm.yy", "hh:mm".
    const QDateTime now = m_clock.now();
    rightAligned(town + QLatin1Char(' ') + now.date().toString(QStringLiteral("dd.MM.yy")));
    rightAligned(now.time().toString(QStringLiteral("hh:mm")));

    // Back to the top left, so that the name block starts at its own height whatever the lines
    // above used.
    SetPrintPosition(0.1f, 0.05f);
    PrintLine(m_settings.printSetting(QStringLiteral("Nazwa1")), face, 14, true);
    const QStringList lines{
        m_settings.printSetting(QStringLiteral("Nazwa2")),
        m_settings.printSetting(QStringLiteral("Nazwa3")),
        m_settings.printSetting(QStringLiteral("Adres")),
        m_settings.printSetting(QStringLiteral("Kod")) + QLatin1Char(' ') + town,
        QStringLiteral("NIP ") + m_settings.printSetting(QStringLiteral("NIP")),
    };
    for (const QString &line : lines) {
        if (!running())
            return;
        setX(0.1 * width());
        PrintLine(line, face, bodySize);
    }
    SectionGap();
}

void PrintLayout::PrintLabelledValue(const QString &label, const QString &value, int valueSize, bool valueBold)
{
    if (!running())
        return;
    const QString face = printFace();
    setX(0.1 * width());
    // Break before remembering Y, so that a label that starts a new page has its value beside it there.
    if (!belowBreakLine())
        BreakPage();
    const int lineY = m_surface.currentY();
    PrintLine(label, face, bodySize);
    if (!running())
        return;
    // Undoes the move down that printing the label made, so the value stands on the same line.
    m_surface.setCurrentY(lineY);
    setX(0.4 * width());
    PrintLine(value, face, valueSize, valueBold);
}

void PrintLayout::PrintLabelledBlock(const QString &label, const QString &text)
{
    if (!running())
        return;
    const QString face = printFace();
    setX(0.1 * width());
    // Y is not put back after the label, so the text begins where the label left the position, at
    // 0.4 of the width.
    PrintLine(label, face, bodySize);
    PrintTextBlock(text, face, bodySize, false, false, false, 0.4f);
}

void PrintLayout::BeginPrintout()
{
    if (!running())
        return;
    // Busy comes before opening, so a failure while opening goes through fail(), which clears it.
    setBusy(true);
    openDocument();
}

void PrintLayout::EndPrintout()
{
    if (!running())
        return;
    PrintFooter();
    endDocument();
    if (running())
        setBusy(false);
}

void PrintLayout::openDocument()
{
    printText(QString());
    if (running())
        reselectFont();
}

void PrintLayout::endDocument()
{
    if (!running())
        return;
    m_surface.endDocument();
    running();
}

void PrintLayout::printRichText(const QTextDocument &document, int topTwips, int leftTwips, int rightTwips)
{
    // The limit is cut to a whole number: a height of 16838 gives 11786.
    printRichText(document, topTwips, leftTwips, rightTwips, int(0.7 * height()), 1440, true);
}

void PrintLayout::printRichText(const QTextDocument &document, int topTwips, int leftTwips, int rightTwips,
                                int bottomTwips, int nextPageTopTwips, bool footers)
{
    if (!running())
        return;
    RichBand band;
    band.top = topTwips;
    band.left = leftTwips;
    band.right = rightTwips;
    band.bottom = bottomTwips;
    band.nextPageTop = nextPageTopTwips;
    const auto turnPage = [this, footers] {
        if (footers)
            BreakPage();
        else if (running())
            m_surface.newPage();
        // Tells the surface whether the text can go on; false once the printout has failed during
        // the turn.
        return running();
    };
    int end = topTwips;
    if (!m_surface.drawRichText(document, band, turnPage, &end)) {
        fail();
        return;
    }
    m_surface.setCurrentX(0);
    setY(end);
}

double PrintLayout::windowTextWidth(const QFont &windowFont, const QString &text)
{
    return windowTextWidthTwips(windowFont, text);
}
