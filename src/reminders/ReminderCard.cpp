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
const QString none = QStringLiteral("x");

void setX(PrintLayout &layout, double fraction)
{
    if (!layout.failed())
        layout.surface().setCurrentX(PageScale::roundHalfEven(fraction * layout.surface().pageWidth()));
}

void setY(PrintLayout &layout, double fraction)
{
    if (!layout.failed())
        layout.surface().setCurrentY(PageScale::roundHalfEven(fraction * layout.surface().pageHeight()));
}

void rightAligned(PrintLayout &layout, double rightEdge, const QString &text, const QFont &windowFont)
{
    if (!layout.failed())
        layout.surface().setCurrentX(PageScale::roundHalfEven(rightEdge * layout.surface().pageWidth()
                                                              - PrintLayout::windowTextWidth(windowFont, text)));
    layout.PrintLine(text, layout.printFace(), placeSize);
}

} // namespace

void draw(PrintLayout &layout, const QStringList &header, const Settings &settings, const Clock &clock,
          const QFont &windowFont)
{
    PrinterSurface &surface = layout.surface();
    const PaperSize paper = surface.paperSize();
    const PageOrientation orientation = surface.orientation();
    surface.setPaperSize(PaperSize::EnvelopeC6);
    surface.setOrientation(PageOrientation::Landscape);

    layout.BeginPrintout();
    const QString face = layout.printFace();
    const QString town = settings.value(QStringLiteral("Miasto"));
    rightAligned(layout, 0.5, town + QLatin1Char(' ') + ShortDate::format(clock.today()), windowFont);
    rightAligned(layout, 0.45, ShortDate::formatTime(clock.now().time()), windowFont);

    layout.SetPrintPosition(0.1f, 0.05f);
    layout.PrintLine(settings.value(QStringLiteral("Nazwa1")), face, senderSize, true);
    const QStringList sender{
        settings.value(QStringLiteral("Nazwa2")),
        settings.value(QStringLiteral("Nazwa3")),
        settings.value(QStringLiteral("Adres")),
        settings.value(QStringLiteral("Kod")) + QLatin1Char(' ') + town,
        QStringLiteral("NIP ") + settings.value(QStringLiteral("NIP")),
    };
    for (const QString &line : sender) {
        setX(layout, 0.1);
        layout.PrintLine(line, face, senderSize);
    }

    setY(layout, 0.4);
    setX(layout, 0.5);
    layout.PrintLine(header.mid(0, 3).join(QLatin1Char(' ')), face, addresseeSize, true);
    setX(layout, 0.5);
    layout.PrintLine(header.value(3), face, addresseeSize);
    setX(layout, 0.5);
    layout.PrintLine(header.value(4), face, addresseeSize);

    setY(layout, 0.25);
    if (header.value(5) != none) {
        setX(layout, 0.1);
        layout.PrintLine(QStringLiteral("Data wizyty: ") + header.value(5), face, addresseeSize, true);
    }
    if (header.value(6) != none) {
        setX(layout, 0.1);
        layout.PrintLine(QStringLiteral("Godzina: ") + header.value(6), face, hourSize);
    }

    layout.SectionGap();
    for (const QString &line : header.mid(7)) {
        setX(layout, 0.1);
        layout.PrintLine(line, face, hourSize);
    }

    layout.endDocument();
    surface.setPaperSize(paper);
    surface.setOrientation(orientation);
}

} // namespace ReminderCard
