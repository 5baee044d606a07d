/*
 * Turns Qt's character, list and frame properties into the values RTF deals in. The character
 * functions take what the format itself says and fall back on the document's default font or a
 * fixed value. numberText gives an item's number in a list style, and levelAffixes splits a level
 * text around that number, so that together they spell out a multi-level label. The paper is kept
 * as six consecutive properties on the root frame, which setPaper writes and paperOf reads in the
 * same order. fieldInstruction writes the text from which fieldNumberOf gets the number back.
 */
#include "richtext/RtfFormat.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>

namespace RtfFormat {

QString family(const QTextCharFormat &format, const QTextDocument &document)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString single = format.stringProperty(QTextFormat::FontFamily);
    if (!single.isEmpty())
        return single;
    return document.defaultFont().family();
}

int halfPoints(const QTextCharFormat &format, const QTextDocument &document)
{
    // A default font sized in pixels reports -1 points; the negated test below catches that as
    // well as zero.
    double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                   : document.defaultFont().pointSizeF();
    if (!(points > 0))
        points = 12;
    // Rounded rather than cut: 10.5 points give 21, and a tiny size still gives 1.
    return std::max(1, int(std::lround(points * 2)));
}

QTextCharFormat::UnderlineStyle underline(const QTextCharFormat &format)
{
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        return format.underlineStyle() == QTextCharFormat::SpellCheckUnderline ? QTextCharFormat::NoUnderline
                                                                              : format.underlineStyle();
    return format.fontUnderline() ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
}

QString numberText(int number, QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        QString text;
        // Letters count without a zero, hence the n - 1: 26 is "z", and 28 gives "b", then (28 -
        // 1) / 26 = 1 gives "a" in front: "ab".
        for (int n = std::max(1, number); n > 0; n = (n - 1) / 26)
            text.prepend(QChar(u'a' + (n - 1) % 26));
        return style == QTextListFormat::ListUpperAlpha ? text.toUpper() : text;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        if (number <= 0 || number >= 4000)
            return QString::number(number);
        // Largest first, with the subtractive pairs as digits of their own: 1994 goes m, cm, xc,
        // iv.
        static const std::pair<int, const char *> digits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                              {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                              {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                              {1, "i"}};
        QString text;
        for (const auto &[value, letters] : digits)
            for (; number >= value; number -= value)
                text += QLatin1String(letters);
        return style == QTextListFormat::ListUpperRoman ? text.toUpper() : text;
    }
    default: return QString::number(number);
    }
}

std::pair<QString, QString> levelAffixes(const QString &levelText, int level, const QStringList &above)
{
    QString prefix;
    QString suffix;
    bool own = false;
    for (qsizetype i = 0; i < levelText.size(); ++i) {
        QString &part = own ? suffix : prefix;
        if (levelText.at(i) == u'%' && i + 1 < levelText.size() && levelText.at(i + 1).isDigit()) {
            // For "%1.%2." at level 1 with "3" above, %1 puts "3." in the prefix, %2 switches to
            // the suffix, which gets ".".
            const int named = levelText.at(++i).digitValue() - 1;
            if (named == level)
                own = true;
            else if (named >= 0 && named < above.size())
                part += above.at(named);
        } else {
            part += levelText.at(i);
        }
    }
    if (!own)
        return {QString(), QStringLiteral(".")};
    return {prefix, suffix};
}

namespace {
// Kept in the root frame's format, which copies of the document keep too.
constexpr int PaperProperty = QTextFormat::UserProperty + 20;
} // namespace

Paper paperOf(const QTextDocument &document)
{
    const QTextFrameFormat format = document.rootFrame()->frameFormat();
    Paper paper;
    if (!format.hasProperty(PaperProperty))
        return paper;
    // The order must match the array in setPaper, since the index alone tells the properties
    // apart.
    int *const values[] = {&paper.width, &paper.height, &paper.left, &paper.right, &paper.top, &paper.bottom};
    for (int i = 0; i < 6; ++i)
        *values[i] = format.intProperty(PaperProperty + i);
    return paper;
}

void setPaper(QTextDocument &document, const Paper &paper)
{
    QTextFrameFormat format = document.rootFrame()->frameFormat();
    const int values[] = {paper.width, paper.height, paper.left, paper.right, paper.top, paper.bottom};
    for (int i = 0; i < 6; ++i)
        format.setProperty(PaperProperty + i, values[i]);
    document.rootFrame()->setFrameFormat(format);
}

int fieldNumberOf(const QString &instruction)
{
    // Nine digits at most keep toInt within range; a letter right after them means no match.
    static const QRegularExpression pattern(QStringLiteral("^\\s*MACROBUTTON\\s+Pole(\\d{1,9})(\\s|$)"));
    const QRegularExpressionMatch match = pattern.match(instruction);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString fieldInstruction(int field, const QString &text)
{
    // The text goes in last, so that a "%1" inside it is not taken for a place to fill.
    return QStringLiteral(" MACROBUTTON Pole%1 %2").arg(field).arg(text);
}

} // namespace RtfFormat
