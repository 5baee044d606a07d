#include "DocumentDescription.h"

#include "richtext/FieldMark.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

QString describeFormat(const QTextCharFormat &format, const QTextDocument &document, bool withField = true)
{
    QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() || families.first().isEmpty() ? document.defaultFont().family()
                                                                            : families.first();
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                         : document.defaultFont().pointSizeF();
    QStringList parts{family, QString::number(points)};
    if (format.fontWeight() >= QFont::Bold)
        parts << QStringLiteral("bold");
    if (format.fontItalic())
        parts << QStringLiteral("italic");
    if (format.fontStrikeOut())
        parts << QStringLiteral("strike");
    const int underline = format.hasProperty(QTextFormat::TextUnderlineStyle) ? format.underlineStyle()
                          : format.fontUnderline()                            ? 1
                                                                              : 0;
    if (underline)
        parts << QStringLiteral("underline%1").arg(underline);
    if (format.verticalAlignment() != QTextCharFormat::AlignNormal)
        parts << QStringLiteral("valign%1").arg(format.verticalAlignment());
    if (format.foreground().style() != Qt::NoBrush)
        parts << QStringLiteral("fg") + format.foreground().color().name();
    if (format.background().style() != Qt::NoBrush)
        parts << QStringLiteral("bg") + format.background().color().name();
    if (const int field = FieldMark::number(format); field && withField)
        parts << QStringLiteral("field%1").arg(field);
    return parts.join(u' ');
}

QString visible(QString text)
{
    return text.replace(u'\t', QStringLiteral("<tab>"))
        .replace(QChar(0x2028), QStringLiteral("<line>"))
        .replace(QChar(0x00a0), QStringLiteral("<nbsp>"));
}

} // namespace

QString describeDocument(const QTextDocument &document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        out += QStringLiteral("paragraph align %1").arg(int(alignment));
        if (block.length() <= 1)
            // A field needs text: an empty paragraph keeps only the look.
            out += QStringLiteral(" empty [%1]").arg(describeFormat(block.charFormat(), document, false));
        out += u'\n';
        QString runFormat;
        QString runText;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString format = describeFormat(it.fragment().charFormat(), document);
            if (format != runFormat && !runText.isEmpty()) {
                out += QStringLiteral("  [%1] %2\n").arg(runFormat, visible(runText));
                runText.clear();
            }
            runFormat = format;
            runText += it.fragment().text();
        }
        if (!runText.isEmpty())
            out += QStringLiteral("  [%1] %2\n").arg(runFormat, visible(runText));
    }
    return out;
}
