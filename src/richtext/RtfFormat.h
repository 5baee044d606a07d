#pragma once

#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextListFormat>
#include <utility>

class QTextDocument;

// How the reader and the writer see a character format: the values a run of
// text has once the document's default font fills the gaps.
namespace RtfFormat {

// Properties a document keeps for its RTF file beyond what Qt shows.
// A list's level text as "%1.%2.": %N is the number of level N (1-based).
constexpr int LevelTextProperty = QTextFormat::UserProperty + 10;
// A table's border as the file had it, in twips: thinner than a pixel on screen.
constexpr int BorderTwipsProperty = QTextFormat::UserProperty + 11;

// The paper a document is laid out on, in twips, as \\paperw, \\paperh,
// \\margl, \\margr, \\margt and \\margb give it: A4 with the margins of the
// examination printouts when the document names none.
struct Paper
{
    int width = 11906;
    int height = 16838;
    int left = 1191;
    int right = 1191;
    int top = 1440;
    int bottom = 572;

    bool operator==(const Paper &) const = default;
};
Paper paperOf(const QTextDocument &document);
void setPaper(QTextDocument &document, const Paper &paper);

// A list item's number in a list's style: 4 is "d" in lower letters, "IV" in upper roman.
QString numberText(int number, QTextListFormat::Style style);
// The text before and after a level's own number, the numbers of the levels
// above filled in from `above` (above[k] the label of level k).
std::pair<QString, QString> levelAffixes(const QString &levelText, int level, const QStringList &above);

QString family(const QTextCharFormat &format, const QTextDocument &document);
// Half points, as RTF counts font sizes.
int halfPoints(const QTextCharFormat &format, const QTextDocument &document);
QTextCharFormat::UnderlineStyle underline(const QTextCharFormat &format);

// The field number a word processor's field instruction names, 0 when it is
// not one of ours. Ours read "MACROBUTTON PoleN text": a word processor that
// updates fields still shows the text.
int fieldNumberOf(const QString &instruction);
QString fieldInstruction(int field, const QString &text);

} // namespace RtfFormat
