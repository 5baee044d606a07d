#pragma once

#include <memory>

class PrintLayout;
class QFont;
class QString;
class QTextDocument;

// A copy of a text for the printer, its font sizes multiplied by `scale` and
// rounded to whole points (halves to even), as a printout sets the size of
// a control before printing it. The text on the screen keeps its own sizes.
std::unique_ptr<QTextDocument> scaledForPrinting(const QTextDocument &text, float scale);

// Prints `text` in the band from left to right (twips), from `top` down to
// `bottom`, further pages from the top margin; answers where the next block
// starts: `screenHeight` times 1.2 below `top`, as the program has always
// laid its letters out by the heights of their controls, unless the printed
// text reaches further (a text longer than its control, or one that went on
// over a page), so that no block is ever printed over another.
int printTextBelow(PrintLayout &layout, const QTextDocument &text, int top, int left, int right, int bottom,
                   double screenHeight);

// Opens a visit's printout: any document still open is sent first, then the
// practice's header (to 0.9 of the page's width) and `title` in
// `titleFont`'s face, size and weight, underlined.
void beginTitledPrintout(PrintLayout &layout, const QString &title, const QFont &titleFont, const QFont &windowFont);
