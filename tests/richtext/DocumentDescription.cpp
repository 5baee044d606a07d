/*
 * Turns a text document into plain strings that tests can compare, so that a difference shows up
 * as differing lines. The full listing walks down from the root frame through tables and cells to
 * paragraphs, and there to runs of text, each level appending what the level below returns. Lists
 * are numbered in the order the walk meets them, in one map passed along the whole walk, because
 * list pointers would differ between two equal documents. Two shorter views give the paragraphs
 * with their list labels and the cells of the first table.
 */
#include "DocumentDescription.h"

#include "richtext/FieldMark.h"
#include "richtext/RtfImages.h"

#include <QCryptographicHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <map>

namespace {

// Font family and size fall back to the document's default font when unset, so a run that names
// Arial 10 and one that inherits it read the same. Other traits are added only when present, in a
// fixed order: bold red text may read "Arial 10 bold fg#ff0000".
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
    // The style is printed as its enum value: a single underline gives underline1, a wave
    // underline6, and none adds nothing.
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
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        // The listing holds a digest of the encoded bytes, so a picture that was encoded anew can
        // differ here even when its size on the page does not.
        const RtfImages::Encoded picture = RtfImages::encodedOf(image, document);
        parts << QStringLiteral("picture %1x%2 %3 %4")
                     .arg(image.width())
                     .arg(image.height())
                     .arg(QString::fromLatin1(picture.kind))
                     .arg(QString::fromLatin1(QCryptographicHash::hash(picture.bytes, QCryptographicHash::Md5).toHex()));
    }
    return parts.join(u' ');
}

QString visible(QString text)
{
    return text.replace(u'\t', QStringLiteral("<tab>"))
        .replace(QChar(0x2028), QStringLiteral("<line>"))
        .replace(QChar(0x00a0), QStringLiteral("<nbsp>"));
}

} // namespace

namespace {

QString describeBlock(const QTextBlock &block, const QTextDocument &document, std::map<QTextList *, int> &lists)
{
    QString out;
    const QTextBlockFormat format = block.blockFormat();
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    out += QStringLiteral("paragraph align %1").arg(int(alignment));
    QTextList *list = block.textList();
    if (list) {
        // emplace leaves an existing entry alone: the first list met gets 1, the next one 2, and a
        // later item of the first list reads 1 again.
        const int number = lists.emplace(list, int(lists.size()) + 1).first->second;
        out += QStringLiteral(" list %1 style %2 indent %3").arg(number).arg(list->format().style()).arg(list->format().indent());
    } else if (format.leftMargin() || format.textIndent()) {
        // Only paragraphs outside lists show these two; an item's own left margin and first-line
        // indent stay out of the listing.
        out += QStringLiteral(" left %1 first %2").arg(format.leftMargin()).arg(format.textIndent());
    }
    if (format.rightMargin())
        out += QStringLiteral(" right %1").arg(format.rightMargin());
    if (format.topMargin() || format.bottomMargin())
        out += QStringLiteral(" before %1 after %2").arg(format.topMargin()).arg(format.bottomMargin());
    for (const QTextOption::Tab &tab : format.tabPositions())
        out += QStringLiteral(" tab %1/%2").arg(tab.position).arg(int(tab.type));
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        out += QStringLiteral(" page break");
    // length() counts the paragraph separator, so 1 means there is no text.
    if (block.length() <= 1)
        // A field needs text: an empty paragraph keeps only the look.
        out += QStringLiteral(" empty [%1]").arg(describeFormat(block.charFormat(), document, false));
    out += u'\n';
    QString runFormat;
    QString runText;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QString format = describeFormat(it.fragment().charFormat(), document);
        // Runs are cut where the description changes, not where the fragments do: two fragments
        // "ab" and "cd" of the same look make one line "abcd".
        if (format != runFormat && !runText.isEmpty()) {
            // Both values go into one arg() call, so a %2 inside a run's own text is not taken for
            // a placeholder.
            out += QStringLiteral("  [%1] %2\n").arg(runFormat, visible(runText));
            runText.clear();
        }
        runFormat = format;
        runText += it.fragment().text();
    }
    if (!runText.isEmpty())
        out += QStringLiteral("  [%1] %2\n").arg(runFormat, visible(runText));
    return out;
}

QString describeFrame(const QTextFrame *frame, const QTextDocument &document, std::map<QTextList *, int> &lists)
{
    QString out;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        // A table is a frame too, so it has to be recognised before the general frame case below.
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            const QTextTableFormat format = table->format();
            QStringList widths;
            for (const QTextLength &width : format.columnWidthConstraints())
                widths << QStringLiteral("%1/%2").arg(width.rawValue()).arg(int(width.type()));
            out += QStringLiteral("table %1x%2 border %3 padding %4 widths %5\n")
                       .arg(table->rows())
                       .arg(table->columns())
                       .arg(format.borderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : format.border())
                       .arg(format.cellPadding())
                       .arg(widths.join(u' '));
            // cellAt() returns the covering cell for each grid position, so the paragraphs of a
            // merged cell are listed again at every position it covers.
            for (int row = 0; row < table->rows(); ++row)
                for (int column = 0; column < table->columns(); ++column) {
                    out += QStringLiteral("cell %1,%2\n").arg(row).arg(column);
                    const QTextTableCell cell = table->cellAt(row, column);
                    for (auto inner = cell.begin(); !inner.atEnd(); ++inner)
                        if (inner.currentBlock().isValid())
                            out += describeBlock(inner.currentBlock(), document, lists);
                }
            out += QStringLiteral("end of table\n");
        } else if (it.currentFrame()) {
            out += describeFrame(it.currentFrame(), document, lists);
        } else if (it.currentBlock().isValid()) {
            out += describeBlock(it.currentBlock(), document, lists);
        }
    }
    return out;
}

} // namespace

QString describeDocument(const QTextDocument &document)
{
    std::map<QTextList *, int> lists;
    return describeFrame(document.rootFrame(), document, lists);
}

QStringList listLabels(const QTextDocument &document)
{
    QStringList labels;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text().trimmed();
        if (text.isEmpty())
            continue;
        // List styles are negative numbers: bullets are -1 to -3, decimal is -4, letters and Roman
        // numerals lie below. So "at most ListDecimal" means numbered, and itemText() then
        // supplies the number with its prefix and suffix.
        const QTextList *list = block.textList();
        if (!list)
            labels << text;
        else if (list->format().style() <= QTextListFormat::ListDecimal)
            labels << list->itemText(block) + u' ' + text;
        else
            labels << QStringLiteral("• ") + text;
    }
    return labels;
}

QStringList listLabels(const QString &plainText)
{
    QStringList labels;
    for (QString line : plainText.split(u'\n')) {
        line = line.trimmed();
        line.remove(QChar(0xfeff));
        // The replacement is not in this set, so a line is rewritten at most once. A line that
        // begins with the letter o and a space counts as bulleted.
        for (const QChar bullet : {QChar(0x25e6), QChar(0x25aa), QChar(0x25cf), QChar(0x2013), QChar(u'o')})
            if (line.startsWith(QString(bullet) + u' '))
                line = QStringLiteral("•") + line.mid(1);
        // simplified() also turns a tab between a label and its text into one space.
        if (!line.isEmpty())
            labels << line.simplified();
    }
    return labels;
}

QStringList tableCells(const QTextDocument &document)
{
    QStringList cells;
    QTextTable *table = nullptr;
    for (QTextBlock block = document.begin(); block.isValid() && !table; block = block.next())
        table = QTextCursor(block).currentTable();
    if (!table)
        return {QStringLiteral("no table")};
    for (int row = 0; row < table->rows(); ++row)
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A merged cell is kept only at its top left position: one that spans three columns
            // from 2,0 is also returned for 2,1 and 2,2, where its own column 0 does not match.
            if (cell.row() != row || cell.column() != column)
                continue;
            QTextCursor text = cell.firstCursorPosition();
            // selectedText() separates paragraphs with U+2029, which simplified() turns into a
            // space: a cell with the paragraphs a and b reads "a b".
            text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells << QStringLiteral("%1,%2 %3x%4: %5")
                         .arg(row)
                         .arg(column)
                         .arg(cell.rowSpan())
                         .arg(cell.columnSpan())
                         .arg(text.selectedText().simplified());
        }
    double width = 0;
    for (const QTextLength &length : table->format().columnWidthConstraints())
        width += length.rawValue();
    // The column widths are taken as pixels at 96 to the inch, which makes 1440 / 96 = 15 twips
    // each.
    cells << QStringLiteral("width %1").arg(qRound(width * 15));
    return cells;
}
