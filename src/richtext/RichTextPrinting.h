#pragma once

#include <functional>

class QPainter;
class QTextDocument;

// Status codes of printRichText; 0 is success, as the printouts expect.
namespace RichTextPrint {
constexpr int Printed = 0;
constexpr int BadBand = 1;       // no page to paint on, or right edge not right of the left
constexpr int NewPageFailed = 2; // the printer could not start another page
} // namespace RichTextPrint

// Draws `document` on the page the caller has begun, in the band from
// leftTwips to rightTwips, starting at topTwips. The painter's units are
// twipsToDevice per twip; fonts keep their size in points at that scale.
//
// Text that does not fit above pageHeightTwips goes on over further pages:
// newPage() is called to start each one, and the text continues in the same
// band from nextPageTopTwips. Lines are never cut in two, nor table rows
// between their lines; a line taller than a whole page is drawn alone on its
// page, cut at the bottom. A paragraph marked to start a page starts one.
// Each line is drawn on its own page only, so a PDF holds its text once.
//
// *endTwips (when given) receives where the text ended on the last page.
int printRichText(const QTextDocument &document, QPainter &painter, double twipsToDevice, int topTwips,
                  int leftTwips, int rightTwips, int pageHeightTwips, const std::function<bool()> &newPage,
                  int *endTwips = nullptr, int nextPageTopTwips = 1440);
