#pragma once

#include <QString>

class PrintLayout;
class Program;
class QFont;
class QTextDocument;

// A note on paper: the practice header, the note's name as the title, then
// its rich text in the band from a tenth to nine tenths of the page width,
// going on over as many pages as it needs. No footer.
namespace NotePrintout {

void draw(PrintLayout &layout, const QString &title, const QTextDocument &text, const QFont &windowFont);
void print(Program &program, const QString &title, const QTextDocument &text, const QFont &windowFont);

} // namespace NotePrintout
