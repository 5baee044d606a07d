/*
 * Stands in for a device by storing each line and rich text with its document, page and position.
 * The device steps that can fail first ask stepSucceeds(), which counts them and reports the
 * planned failure. Widths and heights come from fixed formulas, so positions are the same on every
 * machine.
 */
#include "support/RecordingPrinter.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

QList<RecordingPrinter::Line> RecordingPrinter::Record::linesOnPage(int page, int document) const
{
    QList<Line> found;
    for (const Line &line : lines)
        if (line.page == page && line.document == document)
            found << line;
    return found;
}

QStringList RecordingPrinter::Record::texts() const
{
    QStringList all;
    for (const Line &line : lines)
        all << line.text;
    return all;
}

QSize RecordingPrinter::pageSizeTwips() const
{
    return m_customPage.isValid() ? m_customPage : PrinterSurface::pageSizeTwips();
}

double RecordingPrinter::measureWidth(const PrintFont &font, const QString &text) const
{
    return widthFor(text, font.size);
}

double RecordingPrinter::measureLineHeight(const PrintFont &font) const
{
    return lineHeightFor(font.size);
}

bool RecordingPrinter::stepSucceeds(Step step)
{
    // Counting starts at 1, so the default 0 never matches. After failAt(Step::PrintLine, 3) the
    // third line fails, and the fourth would succeed here again.
    const int asked = ++m_asked[step];
    return m_failAt.value(step, 0) != asked;
}

bool RecordingPrinter::openDocument()
{
    return stepSucceeds(Step::Open);
}

bool RecordingPrinter::drawLine(int x, int y, const PrintFont &font, const QString &text)
{
    if (!stepSucceeds(Step::PrintLine))
        return false;
    m_record->lines << Line{m_record->endedDocuments + 1, pageNumber(), x, y, font, text};
    return true;
}

bool RecordingPrinter::drawRichBand(const QTextDocument &document, const RichBand &band,
                                    const std::function<bool()> &turnPage, int *endTwips)
{
    if (!stepSucceeds(Step::RichText))
        return false;
    // Every paragraph one line of 12 points; a page takes what fits above the band's bottom.
    const int lineHeight = lineHeightFor(12);
    int y = band.top;
    QStringList onPage;
    // The top is worked back from y: three paragraphs of 276 twips starting at 1000 leave y at
    // 1828, and 1828 - 828 gives 1000.
    const auto keep = [&] {
        if (!onPage.isEmpty())
            m_record->richTexts << RichText{m_record->endedDocuments + 1, pageNumber(), y - int(onPage.size()) * lineHeight,
                                            band.left, band.right, onPage.join(u'\n')};
        onPage.clear();
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A page without paragraphs yet takes one even if it doesn't fit, so no page is turned
        // while empty.
        if (y + lineHeight > band.bottom && !onPage.isEmpty()) {
            // Stored before the turn, since keep() reads the current page number. A next page too
            // low for one line fails the print.
            keep();
            if (band.bottom - band.nextPageTop < lineHeight || !turnPage())
                return false;
            y = band.nextPageTop;
        }
        onPage << block.text();
        y += lineHeight;
    }
    keep();
    if (endTwips)
        *endTwips = y;
    return true;
}

bool RecordingPrinter::startPage()
{
    return stepSucceeds(Step::NewPage);
}

bool RecordingPrinter::finishDocument()
{
    if (!stepSucceeds(Step::EndDocument))
        return false;
    m_record->endedPages << pageNumber();
    ++m_record->endedDocuments;
    return true;
}
