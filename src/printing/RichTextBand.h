#pragma once

#include <functional>

class QPainter;
class QTextDocument;

// Draws a rich text on a printer page in the band from left to right (twips),
// from `topTwips` down to the break line of the layout (0.7 of the page height,
// so the footer stays clear); what does not fit goes on over pages that
// `newPage` starts, one inch below their top. The text is cut between lines,
// never through one. False when `newPage` failed.
bool paintRichTextBand(const QTextDocument &document, QPainter &painter, double twipsToDevice, int topTwips,
                       int leftTwips, int rightTwips, int pageHeightTwips, const std::function<bool()> &newPage);
