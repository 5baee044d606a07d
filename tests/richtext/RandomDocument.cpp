#include "RandomDocument.h"

#include "richtext/FieldMark.h"

#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QStringList pieces{
    QStringLiteral("Ala ma kota "),
    QStringLiteral("zażółć gęślą jaźń "),
    QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"),
    QStringLiteral("\\{}"),
    QStringLiteral("; 100% "),
    QStringLiteral("€ „cytat” – "),
    QStringLiteral("Ωμέγα "),
    QStringLiteral("Привет "),
    QStringLiteral("日本語"),
    QStringLiteral("😀"),
    QStringLiteral("ü ß é "),
    QStringLiteral("\t"),
    QString(QChar(0x2028)),
    QString(QChar(0x00a0)),
    QStringLiteral("12,50 zł"),
};

const QStringList families{
    QStringLiteral("Arial"),
    QStringLiteral("Times New Roman"),
    QStringLiteral("Courier New"),
    QStringLiteral("DejaVu Sans"),
    QStringLiteral("Czcionka Żółta"),
    QStringLiteral("Odd;Name {x}\\"),
};

const QTextCharFormat::UnderlineStyle underlines[]{
    QTextCharFormat::SingleUnderline, QTextCharFormat::DashUnderline, QTextCharFormat::DotLine,
    QTextCharFormat::DashDotLine, QTextCharFormat::DashDotDotLine, QTextCharFormat::WaveUnderline,
};

const Qt::Alignment alignments[]{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};

QTextCharFormat randomFormat(QRandomGenerator &random)
{
    QTextCharFormat format;
    const auto chance = [&random](int percent) { return int(random.bounded(100)) < percent; };
    if (chance(70))
        format.setFontFamilies({families.at(random.bounded(int(families.size())))});
    if (chance(70))
        format.setFontPointSize(random.bounded(6, 73) / 2.0 + 3);
    if (chance(30))
        format.setFontWeight(QFont::Bold);
    if (chance(30))
        format.setFontItalic(true);
    if (chance(10))
        format.setFontStrikeOut(true);
    if (chance(25))
        format.setUnderlineStyle(underlines[random.bounded(int(std::size(underlines)))]);
    if (chance(10))
        format.setVerticalAlignment(chance(50) ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
    if (chance(30))
        format.setForeground(QColor::fromRgb(random.bounded(0x1000000u)));
    if (chance(10))
        format.setBackground(QColor::fromRgb(random.bounded(0x1000000u)));
    if (chance(25))
        format.merge(FieldMark::formatFor(random.bounded(1, 40)));
    return format;
}

} // namespace

void fillRandomDocument(QTextDocument &document, quint32 seed)
{
    QRandomGenerator random(seed);
    QTextCursor cursor(&document);
    const int paragraphs = random.bounded(1, 8);
    for (int p = 0; p < paragraphs; ++p) {
        QTextBlockFormat blockFormat;
        blockFormat.setAlignment(alignments[random.bounded(int(std::size(alignments)))]);
        if (p > 0)
            cursor.insertBlock(blockFormat, randomFormat(random));
        else
            cursor.setBlockFormat(blockFormat);
        const int runs = random.bounded(0, 7);
        if (runs == 0)
            cursor.setBlockCharFormat(randomFormat(random));
        for (int r = 0; r < runs; ++r) {
            QString text;
            const int count = random.bounded(1, 4);
            for (int i = 0; i < count; ++i)
                text += pieces.at(random.bounded(int(pieces.size())));
            cursor.insertText(text, randomFormat(random));
        }
    }
}
