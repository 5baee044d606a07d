#pragma once

#include <QStringList>

class PrintLayout;
class QFont;
class QTextDocument;

// The letter of the editor printed at once: the practice header, the
// addressee, the date and hour of the next visit, then the letter's rich text
// in the middle eight tenths of the page.
namespace LetterPrintout {

// `fields` are the editor's seven fields in order. A document left open on
// the printer is sent first.
void draw(PrintLayout &layout, const QStringList &fields, const QTextDocument &letter, const QFont &windowFont);

} // namespace LetterPrintout
