#pragma once

#include <QColor>
#include <QTextCharFormat>
#include <QTextFormat>

class QTextDocument;

// A field is a stretch of text carrying a field number > 0. Templates use it to
// tie a word to its list of ready phrases. The number lives in a user property
// of the character format; the look (green, dotted underline) is ordinary
// formatting, so a word processor shows a field as coloured text.
namespace FieldMark {

constexpr int NumberProperty = QTextFormat::UserProperty + 1;

// Red 0, green 128, blue 0: colour 2 of the 16-colour palette.
QColor colour();
// The underline of a field. A dotted line: it stands out from an ordinary
// underline and survives in any word processor that reads the RTF.
constexpr QTextCharFormat::UnderlineStyle underlineStyle = QTextCharFormat::DotLine;

int number(const QTextCharFormat &format);

// The properties that mark a stretch as field `field`; 0 removes the mark and
// leaves the text black without underline.
QTextCharFormat formatFor(int field);

struct Span
{
    int number = 0;
    int start = 0;
    int length = 0;
};

// The field touching `position`: the character after it, else the one before.
// A field goes on across paragraph ends when the text on both sides carries the
// same number. {0, position, 0} when there is none.
Span fieldAt(const QTextDocument &document, int position);

} // namespace FieldMark
