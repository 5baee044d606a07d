#include "richtext/RichTextPrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace {

struct Line
{
    double top;
    double bottom;
};

// Lines of the laid-out document, top to bottom, in layout units.
std::vector<Line> linesOf(QTextDocument &document)
{
    std::vector<Line> lines;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *textLayout = block.layout();
        const double blockTop = layout->blockBoundingRect(block).top();
        for (int i = 0; textLayout && i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines.push_back({blockTop + line.y(), blockTop + line.y() + line.height()});
        }
    }
    return lines;
}

} // namespace

int printRichText(const QTextDocument &document, QPainter &painter, double twipsToDevice, int topTwips,
                  int leftTwips, int rightTwips, int pageHeightTwips, const std::function<bool()> &newPage,
                  int *endTwips, int nextPageTopTwips)
{
    if (!painter.isActive() || !(twipsToDevice > 0) || rightTwips <= leftTwips)
        return RichTextPrint::BadBand;

    // The text is laid out on an image of the page's resolution, which stays
    // put while the painter may move on to other pages; `scale` takes up the
    // rounding of that resolution to whole dots per inch.
    const int dpi = std::clamp(int(std::lround(twipsToDevice * 1440)), 1, 20000);
    const double scale = twipsToDevice * 1440.0 / dpi;
    QImage measure(1, 1, QImage::Format_Mono);
    measure.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    measure.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    const double bandWidth = (rightTwips - leftTwips) * twipsToDevice / scale;

    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&measure);
    copy->setDocumentMargin(0);
    copy->setTextWidth(bandWidth);

    const std::vector<Line> lines = linesOf(*copy);
    const auto toLayout = [&](int twips) { return twips * twipsToDevice / scale; };
    const double pageBottom = toLayout(pageHeightTwips);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);

    const double freshPageTop = toLayout(nextPageTopTwips);
    double pageTop = toLayout(topTwips);
    double endOnPage = pageTop;
    size_t next = 0;
    while (next < lines.size()) {
        const double room = pageBottom - pageTop;
        const double sliceTop = lines[next].top;
        double sliceBottom = lines[next].bottom;
        size_t last = next;
        if (sliceBottom - sliceTop > room) {
            if (room < pageBottom - freshPageTop) {
                // A fresh page has more room: the line starts there.
                if (pageBottom <= freshPageTop)
                    return RichTextPrint::BadBand;
                if (!newPage())
                    return RichTextPrint::NewPageFailed;
                pageTop = freshPageTop;
                continue;
            }
            sliceBottom = sliceTop + std::max(room, 0.0);
        } else {
            while (last + 1 < lines.size() && lines[last + 1].bottom - sliceTop <= room)
                ++last;
            sliceBottom = lines[last].bottom;
        }

        painter.save();
        painter.translate(leftTwips * twipsToDevice, 0);
        painter.scale(scale, scale);
        painter.translate(0, pageTop - sliceTop);
        const QRectF slice(0, sliceTop, bandWidth, sliceBottom - sliceTop);
        painter.setClipRect(slice, Qt::IntersectClip);
        context.clip = slice;
        copy->documentLayout()->draw(&painter, context);
        painter.restore();

        endOnPage = pageTop + slice.height();
        next = last + 1;
        if (next < lines.size()) {
            if (pageBottom <= freshPageTop)
                return RichTextPrint::BadBand;
            if (!newPage())
                return RichTextPrint::NewPageFailed;
            pageTop = freshPageTop;
        }
    }
    if (endTwips)
        *endTwips = int(std::lround(endOnPage * scale / twipsToDevice));
    return RichTextPrint::Printed;
}
