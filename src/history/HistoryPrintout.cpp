/*
 * Puts a list of history lines on paper through a PrintLayout. entryLines turns a row into exactly
 * two strings, and draw prints the first in bold at the left margin and the second below it,
 * indented, leaving the second out when it is empty. Rows and patient names run side by side by
 * index. Everything printed lies between BeginPrintout and EndPrintout.
 */
#include "history/HistoryPrintout.h"

#include "history/HistoryText.h"
#include "printing/PrinterSurface.h"
#include "printing/PrintLayout.h"

namespace HistoryPrintout {

namespace {
constexpr float headerRightEdge = 0.9f;
constexpr int titleSize = 16;
constexpr int lineSize = 9;
constexpr int valueLength = 70;
} // namespace

QString title()
{
    return QStringLiteral("Historia zmian");
}

QStringList entryLines(const HistoryLine &row, const QString &patientName)
{
    QStringList first{row.timeLocal, row.user};
    // The workstation is added to the user's own entry, so anna on PC2 prints as "anna (PC2)" and
    // not as two entries.
    if (!row.workstation.isEmpty())
        first.last() += QStringLiteral(" (") + row.workstation + QLatin1Char(')');
    first << row.event;
    if (!row.table.isEmpty())
        first << row.table + (row.key.isEmpty() ? QString() : QLatin1Char(' ') + row.key);
    if (const QString patient = HistoryText::patientText(row.patient, patientName); !patient.isEmpty())
        first << QStringLiteral("pacjent ") + patient;

    QString second = row.field;
    // One filled side is enough to print both, so a value that was added shows an empty pair of
    // quotes before the arrow.
    if (!row.before.isEmpty() || !row.after.isEmpty()) {
        if (!second.isEmpty())
            second += QStringLiteral(": ");
        second += QStringLiteral("„") + HistoryText::shortened(row.before, valueLength) + QStringLiteral("” → „")
                  + HistoryText::shortened(row.after, valueLength) + QStringLiteral("”");
    }
    return {first.join(QStringLiteral("  ")), second};
}

void draw(PrintLayout &layout, const QString &filterText, const QList<HistoryLine> &rows,
          const QList<QString> &patientNames, const QFont &windowFont)
{
    layout.BeginPrintout();
    layout.PrintPracticeHeader(headerRightEdge, windowFont);
    layout.PrintTitle(title(), layout.printFace(), titleSize, true);
    PrinterSurface &surface = layout.surface();
    const int left = int(0.1 * surface.pageWidth());
    const int indent = int(0.13 * surface.pageWidth());
    // The page breaks before the line is placed, so a line starting a page keeps its indent.
    const auto line = [&](const QString &text, int x, bool bold, bool italic) {
        if (!layout.belowBreakLine())
            layout.BreakPage();
        surface.setCurrentX(x);
        layout.PrintLine(text, layout.printFace(), lineSize, bold, italic);
    };
    line(filterText, left, false, true);
    if (rows.isEmpty())
        line(QStringLiteral("Brak pozycji"), left, false, false);
    layout.SectionGap();
    // A failed layout ends the loop early, but EndPrintout still runs. A list of names shorter
    // than the rows gives an empty name, not an index error.
    for (int i = 0; i < rows.size() && !layout.failed(); ++i) {
        const QStringList lines = entryLines(rows[i], patientNames.value(i));
        line(lines[0], left, true, false);
        if (!lines[1].isEmpty())
            line(lines[1], indent, false, false);
    }
    layout.EndPrintout();
}

} // namespace HistoryPrintout
