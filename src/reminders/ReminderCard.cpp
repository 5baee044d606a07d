/*
 * Draws one reminder as a C6 card through a PrintLayout and its surface. draw switches the paper,
 * starts the document, prints blocks of lines at fixed fractions of the page, ends the document
 * and puts the paper back. Its helper Card turns the fractions into surface units and shrinks a
 * line to fit its column. Failure is kept in the layout: once that has failed, Card's positioning
 * and printing methods do nothing, and draw still runs on to restore the paper.
 */
#include "reminders/ReminderCard.h"

#include "app/Clock.h"
#include "app/Settings.h"
#include "app/ShortDate.h"
#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"

#include <QFont>

namespace ReminderCard {

namespace {

constexpr int senderSize = 10;
constexpr int placeSize = 12;
constexpr int addresseeSize = 30;
constexpr int hourSize = 26;
constexpr int smallestSize = 6;
// Right ends of the columns: the addressee's and the visit date's reach the
// margin; the lines beside the addressee stop short of it.
constexpr double margin = 0.95;
constexpr double leftColumnEnd = 0.48;
// A visit date or hour that is exactly this text is left off the card. ReminderFiles::headerLines
// writes the same text for a missing hour, so the two must stay equal.
const QString none = QStringLiteral("x");

class Card
{
public:
    explicit Card(PrintLayout &layout) : m_layout(layout), m_surface(layout.surface()) {}

    int twipsX(double fraction) const { return PageScale::roundHalfEven(fraction * m_surface.pageWidth()); }
    int twipsY(double fraction) const { return PageScale::roundHalfEven(fraction * m_surface.pageHeight()); }
    void setY(double fraction)
    {
        if (!m_layout.failed())
            m_surface.setCurrentY(twipsY(fraction));
    }

    // One line at x, as large as `size` and as the column up to `rightEnd` allows.
    void line(double x, const QString &text, int size, bool bold, double rightEnd)
    {
        if (m_layout.failed())
            return;
        // X is set first because the room is counted from where the surface then stands. On a page
        // 9000 units wide, a line from 0.1 to 0.48 has 3420 units of room.
        m_surface.setCurrentX(twipsX(x));
        const int room = twipsX(rightEnd) - m_surface.currentX();
        PrintFont font{m_layout.printFace(), size, bold, false, false};
        m_surface.setFont(font);
        // The smaller font is set before the width is measured again, so each test is of the size
        // that would print. At 6 pt the loop stops and the text is printed even if it is still too
        // wide.
        while (font.size > smallestSize && m_surface.textWidth(text) > room) {
            --font.size;
            m_surface.setFont(font);
        }
        print(text);
    }

    // A line ending at `rightEdge`, its width measured with the window's font.
    void rightAligned(double rightEdge, const QString &text, const QFont &windowFont)
    {
        if (m_layout.failed())
            return;
        // On a page 9000 units wide, a text 1500 wide that should end at 0.5 starts at 3000.
        m_surface.setCurrentX(
            PageScale::roundHalfEven(rightEdge * m_surface.pageWidth() - PrintLayout::windowTextWidth(windowFont, text)));
        m_surface.setFont(PrintFont{m_layout.printFace(), placeSize, false, false, false});
        print(text);
    }

private:
    void print(const QString &text)
    {
        // A false result counts as a failure only when the surface itself reports one. Failing the
        // layout then makes the later lines of the card do nothing.
        if (!m_surface.printLine(text) && m_surface.hasFailed())
            m_layout.fail();
    }

    PrintLayout &m_layout;
    PrinterSurface &m_surface;
};

} // namespace

void draw(PrintLayout &layout, const QStringList &header, const Settings &settings, const Clock &clock,
          const QFont &windowFont)
{
    PrinterSurface &surface = layout.surface();
    const PaperSize paper = surface.paperSize();
    const PageOrientation orientation = surface.orientation();
    // The former paper and orientation are read before this point, and the envelope is set before
    // BeginPrintout so that the document starts on it.
    surface.setPaperSize(PaperSize::EnvelopeC6);
    surface.setOrientation(PageOrientation::Landscape);

    layout.BeginPrintout();
    Card card(layout);
    const QString town = settings.value(QStringLiteral("Miasto"));
    card.rightAligned(0.5, town + QLatin1Char(' ') + ShortDate::format(clock.today()), windowFont);
    card.rightAligned(0.45, ShortDate::formatTime(clock.now().time()), windowFont);

    card.setY(0.05);
    card.line(0.1, settings.value(QStringLiteral("Nazwa1")), senderSize, true, leftColumnEnd);
    const QStringList sender{
        settings.value(QStringLiteral("Nazwa2")),
        settings.value(QStringLiteral("Nazwa3")),
        settings.value(QStringLiteral("Adres")),
        settings.value(QStringLiteral("Kod")) + QLatin1Char(' ') + town,
        QStringLiteral("NIP ") + settings.value(QStringLiteral("NIP")),
    };
    for (const QString &line : sender)
        card.line(0.1, line, senderSize, false, leftColumnEnd);

    card.setY(0.4);
    card.line(0.5, header.mid(0, 3).join(QLatin1Char(' ')), addresseeSize, true, margin);
    card.line(0.5, header.value(3), addresseeSize, false, margin);
    card.line(0.5, header.value(4), addresseeSize, false, margin);

    // This goes back up the page: the date starts above the addressee's block (0.25 against 0.4)
    // and may run to the right margin, while the hour under it keeps to the left column.
    card.setY(0.25);
    if (header.value(5) != none)
        card.line(0.1, QStringLiteral("Data wizyty: ") + header.value(5), addresseeSize, true, margin);
    if (header.value(6) != none)
        card.line(0.1, QStringLiteral("Godzina: ") + header.value(6), hourSize, false, leftColumnEnd);

    layout.SectionGap();
    // Further lines break onto further cards as PrintLine breaks its pages.
    for (const QString &line : header.mid(7)) {
        // Tested before a line and not after it, so the last line does not leave an empty page
        // behind.
        if (!layout.failed() && !layout.belowBreakLine())
            layout.BreakPage();
        card.line(0.1, line, hourSize, false, leftColumnEnd);
    }

    layout.endDocument();
    // Restored only after endDocument, and after a failed card too. ReminderScan::printDue draws
    // several cards on one printer, and each call takes the paper it finds as the one to put back.
    surface.setPaperSize(paper);
    surface.setOrientation(orientation);
}

} // namespace ReminderCard
