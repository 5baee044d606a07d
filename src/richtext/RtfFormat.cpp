#include "richtext/RtfFormat.h"

#include <QRegularExpression>
#include <QTextDocument>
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
    double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                   : document.defaultFont().pointSizeF();
    if (!(points > 0))
        points = 12;
    return std::max(1, int(std::lround(points * 2)));
}

QTextCharFormat::UnderlineStyle underline(const QTextCharFormat &format)
{
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        return format.underlineStyle() == QTextCharFormat::SpellCheckUnderline ? QTextCharFormat::NoUnderline
                                                                              : format.underlineStyle();
    return format.fontUnderline() ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
}

int fieldNumberOf(const QString &instruction)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*MACROBUTTON\\s+Pole(\\d{1,9})(\\s|$)"));
    const QRegularExpressionMatch match = pattern.match(instruction);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString fieldInstruction(int field, const QString &text)
{
    return QStringLiteral(" MACROBUTTON Pole%1 %2").arg(field).arg(text);
}

} // namespace RtfFormat
