/*
 * Paints a rich text as a series of slices, one per page, each cut at the bottom of a laid-out
 * line. A clone is laid out in the printer's units, its line bottoms are collected, and the loop
 * then moves `offset` through the document until its whole height is drawn. Twips are converted on
 * entry, so the arithmetic after that is in device units.
 */
#include "printing/RichTextBand.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace {

constexpr int inchTwips = 1440;

// Bottoms of every laid-out line, in document coordinates, in order.
QList<double> lineBottoms(QTextDocument &document)
{
    QList<double> bottoms;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF blockRect = layout->blockBoundingRect(block);
        const QTextLayout *lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // A line's y counts from its block, so the top of the block is added.
            bottoms << blockRect.top() + line.y() + line.height();
        }
    }
    // Table cells standing side by side give bottoms out of order, while the slicing loop needs
    // them rising.
    std::sort(bottoms.begin(), bottoms.end());
    return bottoms;
}

} // namespace

bool paintRichTextBand(const QTextDocument &source, QPainter &painter, double twipsToDevice, int topTwips,
                       int leftTwips, int rightTwips, int pageHeightTwips, const std::function<bool()> &newPage)
{
    const double width = (rightTwips - leftTwips) * twipsToDevice;
    // A band without width draws nothing and counts as success.
    if (width <= 0)
        return true;

    // A copy laid out for the printer's resolution, so point sizes come out true.
    std::unique_ptr<QTextDocument> document(source.clone());
    document->documentLayout()->setPaintDevice(painter.device());
    // Without this the document's default margin would push the text in from the left edge and the
    // top.
    document->setDocumentMargin(0);
    document->setTextWidth(width);

    const QList<double> bottoms = lineBottoms(*document);
    const double documentHeight = document->size().height();
    const double pageFoot = 0.7 * pageHeightTwips * twipsToDevice;
    double bandTop = topTwips * twipsToDevice;
    double offset = 0;

    while (offset < documentHeight) {
        const double room = pageFoot - bandTop;
        double sliceEnd = offset;
        // Takes as many lines as fit: with bottoms 100, 200, 300 and room for 250 the first slice
        // ends at 200, and the next page takes the rest.
        for (double bottom : bottoms) {
            if (bottom <= offset)
                continue;
            if (bottom - offset <= room || sliceEnd == offset)
                sliceEnd = bottom; // a line taller than the room still goes on the page alone
            else
                break;
        }
        // Space below the last line joins the last slice, so it cannot cause an extra page. A
        // document without lines is drawn in one piece.
        if (bottoms.isEmpty() || sliceEnd >= bottoms.last())
            sliceEnd = std::max(documentHeight, sliceEnd); // the rest of the text fits

        painter.save();
        // Brings document position `offset` to the top of the band: with offset 200 and band top
        // 50 the shift is -150.
        painter.translate(leftTwips * twipsToDevice, bandTop - offset);
        document->drawContents(&painter, QRectF(0, offset, width, sliceEnd - offset));
        painter.restore();

        offset = sliceEnd;
        if (offset >= documentHeight)
            break;
        if (!newPage())
            return false;
        bandTop = inchTwips * twipsToDevice;
    }
    return true;
}
