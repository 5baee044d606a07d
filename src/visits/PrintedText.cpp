/*
 * Prepares rich text for the printer and lays it out in blocks one under another. A caller opens
 * the printout with its header and title, scales a copy of a text where the font should follow the
 * page, then prints each text and passes the returned position on as the top of the next. The
 * layout and its surface carry the page, the current height and the failure state between these
 * calls.
 */
#include "visits/PrintedText.h"

#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"

#include <QFont>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

double scaledSize(double points, float scale)
{
    // A font cannot have size 0, so 1 is the least. 12 points at a scale of 0.9 give 10.8, which
    // becomes 11.
    return qMax(1, PageScale::roundHalfEven(points * scale));
}

} // namespace

std::unique_ptr<QTextDocument> scaledForPrinting(const QTextDocument &text, float scale)
{
    std::unique_ptr<QTextDocument> copy(text.clone());
    QFont font = copy->defaultFont();
    // A font sized in pixels answers -1 for its points and is left as it is.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(scaledSize(font.pointSizeF(), scale));
    copy->setDefaultFont(font);
    // Fragments that name their own size are scaled one by one (collected
    // first: formatting a fragment may merge it with its neighbours); the
    // others follow the default font.
    struct Sized {
        int start;
        int end;
        QTextCharFormat format;
    };
    QList<Sized> sized;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::FontPointSize))
                continue;
            format.setFontPointSize(scaledSize(format.fontPointSize(), scale));
            sized.append({fragment.position(), fragment.position() + fragment.length(), format});
        }
    }
    QTextCursor cursor(copy.get());
    for (const Sized &piece : std::as_const(sized)) {
        // Only formats change in this loop, so the positions collected before it stay right.
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
    return copy;
}

int printTextBelow(PrintLayout &layout, const QTextDocument &text, int top, int left, int right, int bottom,
                   double screenHeight)
{
    constexpr int continuationTop = 1440;
    if (layout.failed())
        return top;
    PrinterSurface &surface = layout.surface();
    const int page = surface.pageNumber();
    layout.printRichText(text, top, left, right, bottom, continuationTop, false);
    const int end = surface.currentY();
    // With top 2000 and a control 500 high the next block starts at 2600, or at 2900 if the text
    // ends there. After a page change this height belongs to the earlier page, so only the printed
    // end counts.
    const int below = PageScale::roundHalfEven(top + 1.2 * screenHeight);
    return surface.pageNumber() != page ? end : std::max(below, end);
}

void beginTitledPrintout(PrintLayout &layout, const QString &title, const QFont &titleFont, const QFont &windowFont)
{
    layout.endDocument();
    layout.BeginPrintout();
    layout.PrintPracticeHeader(0.9f, windowFont);
    layout.PrintTitle(title, titleFont.family(), PageScale::roundHalfEven(titleFont.pointSizeF()), titleFont.bold(), false,
                      true);
}
