#include "richtext/RichTextPrinting.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Line
{
    double top;
    double bottom;
    bool pageBreakBefore; // the first line of a paragraph that starts a page
};

// Lines of the laid-out document, tables' cells included, top to bottom, in layout units.
std::vector<Line> linesOf(QTextDocument &document)
{
    std::vector<Line> lines;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *textLayout = block.layout();
        const double blockTop = layout->blockBoundingRect(block).top();
        const bool breakBefore = block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        for (int i = 0; textLayout && i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines.push_back({blockTop + line.y(), blockTop + line.y() + line.height(), breakBefore && i == 0});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.top < b.top; });
    return lines;
}

// Blocks with lines above `top` and lines below it: a paragraph the page
// break falls into.
std::vector<QTextBlock> blocksCutAt(QTextDocument &document, double top)
{
    std::vector<QTextBlock> cut;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *textLayout = block.layout();
        if (!textLayout || textLayout->lineCount() < 2)
            continue;
        const double blockTop = layout->blockBoundingRect(block).top();
        const QTextLine first = textLayout->lineAt(0);
        const QTextLine last = textLayout->lineAt(textLayout->lineCount() - 1);
        if (blockTop + first.y() < top - 0.5 && blockTop + last.y() + last.height() > top + 0.5)
            cut.push_back(block);
    }
    return cut;
}

// The lines of `block` that start inside `slice`, drawn one by one. The
// document's own drawing of such a block would also draw the last line above
// the slice (clipped, so unseen, but a PDF keeps its text).
void drawLinesOf(const QTextBlock &block, QAbstractTextDocumentLayout *layout, QPainter &painter, const QRectF &slice)
{
    const QTextLayout *textLayout = block.layout();
    const QRectF bounds = layout->blockBoundingRect(block);
    const QPointF origin = bounds.topLeft() - textLayout->boundingRect().topLeft();
    const QBrush background = block.blockFormat().background();
    if (background.style() != Qt::NoBrush)
        painter.fillRect(bounds & slice, background);
    painter.setPen(Qt::black);
    for (int i = 0; i < textLayout->lineCount(); ++i) {
        const QTextLine line = textLayout->lineAt(i);
        const double top = bounds.top() + line.y();
        if (top >= slice.top() - 0.5 && top < slice.bottom() - 0.5)
            line.draw(&painter, origin);
    }
}

// Where a page may end after line `last`: no other line is cut there.
bool breaksCleanlyAfter(const std::vector<Line> &lines, size_t last, double bottom)
{
    return last + 1 >= lines.size() || lines[last + 1].top >= bottom - 0.5;
}

} // namespace

int printRichText(const QTextDocument &document, QPainter &painter, double twipsToDevice, int topTwips,
                  int leftTwips, int rightTwips, int pageHeightTwips, const std::function<bool()> &newPage,
                  int *endTwips, int nextPageTopTwips)
{
    if (!painter.isActive() || !(twipsToDevice > 0) || rightTwips <= leftTwips)
        return RichTextPrint::BadBand;

    // The text is laid out on an image of 1200 dots per inch, whatever the
    // device: it stays put while the painter moves on to other pages, and the
    // pages turn at the same lines on every printer (a preview and its paper
    // agree). `scale` takes the layout to the device.
    constexpr int dpi = 1200;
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
    const auto turnPage = [&]() -> int {
        if (pageBottom <= freshPageTop)
            return RichTextPrint::BadBand;
        return newPage() ? RichTextPrint::Printed : RichTextPrint::NewPageFailed;
    };
    double pageTop = toLayout(topTwips);
    double endOnPage = pageTop;
    bool pageHasText = false;
    size_t next = 0;
    while (next < lines.size()) {
        if (lines[next].pageBreakBefore && pageHasText) {
            if (const int result = turnPage())
                return result;
            pageTop = freshPageTop;
            pageHasText = false;
        }
        const double room = pageBottom - pageTop;
        const double sliceTop = lines[next].top;
        // The most lines that fit, ending where no line is cut and before a page break.
        std::optional<size_t> last;
        double sliceBottom = sliceTop;
        double bottom = sliceTop;
        for (size_t k = next; k < lines.size(); ++k) {
            if (k > next && lines[k].pageBreakBefore)
                break;
            bottom = std::max(bottom, lines[k].bottom);
            if (bottom - sliceTop > room)
                break;
            if (breaksCleanlyAfter(lines, k, bottom)) {
                last = k;
                sliceBottom = bottom;
            }
        }
        size_t after;
        if (last) {
            after = *last + 1;
        } else if (room < pageBottom - freshPageTop) {
            // A fresh page has more room: the line starts there.
            if (const int result = turnPage())
                return result;
            pageTop = freshPageTop;
            pageHasText = false;
            continue;
        } else {
            // Taller than a whole page: what fits, cut at the bottom.
            sliceBottom = sliceTop + std::max(room, 0.0);
            after = next + 1;
            while (after < lines.size() && lines[after].top < sliceBottom)
                ++after;
        }

        painter.save();
        painter.translate(leftTwips * twipsToDevice, 0);
        painter.scale(scale, scale);
        painter.translate(0, pageTop - sliceTop);
        const QRectF slice(0, sliceTop, bandWidth, sliceBottom - sliceTop);
        painter.setClipRect(slice, Qt::IntersectClip);
        // Lines that only touch the slice belong to the page before or after:
        // drawn here too they would stand twice in a PDF's text, hidden.
        context.clip = slice.adjusted(0, 1, 0, -1);
        std::vector<QTextBlock> cut = blocksCutAt(*copy, sliceTop);
        for (QTextBlock &block : cut)
            block.setVisible(false); // only for drawing: the layout stays as it is
        copy->documentLayout()->draw(&painter, context);
        for (QTextBlock &block : cut) {
            block.setVisible(true);
            drawLinesOf(block, copy->documentLayout(), painter, slice);
        }
        painter.restore();

        endOnPage = pageTop + slice.height();
        pageHasText = true;
        next = after;
        if (next < lines.size()) {
            if (lines[next].pageBreakBefore)
                continue; // the break starts the page
            if (const int result = turnPage())
                return result;
            pageTop = freshPageTop;
            pageHasText = false;
        }
    }
    if (endTwips)
        *endTwips = int(std::lround(endOnPage * scale / twipsToDevice));
    return RichTextPrint::Printed;
}
