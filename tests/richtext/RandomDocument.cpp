/*
 * Builds a document out of random choices, to give a writer and a reader varied input. One
 * generator object carries a text cursor and a random source; the main loop decides between tables
 * and paragraphs, and both end up in the same code that sets a paragraph's format, its list and
 * its runs. The cursor is the shared state: each step leaves it at the end of what it inserted,
 * and the next goes on from there. The choices come from one seeded sequence, so adding, removing
 * or reordering a draw changes the documents that the existing seeds give.
 */
#include "RandomDocument.h"

#include "richtext/FieldMark.h"
#include "richtext/RtfImages.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// The pieces mix text that code page 1250 holds with Greek, Cyrillic and Japanese that it does
// not, and an emoji that takes two UTF-16 units. Backslash and braces are RTF syntax and need
// escaping. The length of this list is part of the draw, so a new piece changes what the seeds
// produce.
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

// The last name holds what a font table entry uses as syntax: the semicolon that ends a name,
// braces and a backslash.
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

const QTextListFormat::Style listStyles[]{
    QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare,
    QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
    QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman,
};

const QTextOption::TabType tabTypes[]{QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                                      QTextOption::DelimiterTab};

class Generator
{
public:
    Generator(QTextDocument &document, quint32 seed) : m_document(document), m_random(seed), m_cursor(&document) {}

    // The upper bound of bounded() is excluded, so there are 1 to 9 items. A new document already
    // has one empty paragraph; the first item uses it instead of adding another.
    void fill()
    {
        const int items = m_random.bounded(1, 10);
        bool firstBlock = true;
        for (int i = 0; i < items; ++i) {
            if (chance(12)) {
                table();
                firstBlock = false; // the paragraph after the table is filled
                continue;
            }
            // insertBlock() without a format would copy the previous paragraph's, its list
            // included; the empty format starts afresh.
            if (!firstBlock)
                m_cursor.insertBlock(QTextBlockFormat(), randomFormat());
            firstBlock = false;
            paragraph(true);
        }
    }

private:
    // bounded(100) gives 0 to 99, so chance(12) holds for the 12 values 0 to 11.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    // Both ends are included, hence the + 1: between(1, 3) gives 1, 2 or 3.
    int between(int low, int high) { return m_random.bounded(low, high + 1); }

    QTextCharFormat randomFormat()
    {
        QTextCharFormat format;
        if (chance(70))
            format.setFontFamilies({families.at(m_random.bounded(int(families.size())))});
        // Sizes run from 6 to 39 points in half-point steps, the unit RTF counts font sizes in: a
        // draw of 7 gives 6.5.
        if (chance(70))
            format.setFontPointSize(between(6, 72) / 2.0 + 3);
        if (chance(30))
            format.setFontWeight(QFont::Bold);
        if (chance(30))
            format.setFontItalic(true);
        if (chance(10))
            format.setFontStrikeOut(true);
        if (chance(25))
            format.setUnderlineStyle(underlines[m_random.bounded(int(std::size(underlines)))]);
        if (chance(10))
            format.setVerticalAlignment(chance(50) ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
        if (chance(30))
            format.setForeground(QColor::fromRgb(m_random.bounded(0x1000000u)));
        if (chance(10))
            format.setBackground(QColor::fromRgb(m_random.bounded(0x1000000u)));
        // Merged last, so that the properties the mark carries win over the random ones chosen
        // above.
        if (chance(25))
            format.merge(FieldMark::formatFor(between(1, 40)));
        return format;
    }

    // Lengths in whole pixels, which whole twips hold exactly.
    QTextBlockFormat randomBlockFormat(bool listed, bool inTable)
    {
        QTextBlockFormat format;
        format.setAlignment(alignments[m_random.bounded(int(std::size(alignments)))]);
        // describeBlock() leaves these two out for list items, so a loss there would go unseen;
        // they are set only outside lists. A negative indent makes a hanging first line.
        if (!listed && chance(30)) {
            format.setLeftMargin(between(0, 120));
            format.setTextIndent(between(-30, 60));
        }
        if (chance(20))
            format.setRightMargin(between(1, 80));
        if (chance(30)) {
            format.setTopMargin(between(0, 30));
            format.setBottomMargin(between(0, 30));
        }
        if (chance(20)) {
            QList<QTextOption::Tab> tabs;
            int position = 0;
            for (int i = between(1, 4); i > 0; --i) {
                // Each stop lies at least 10 pixels beyond the last, so the positions rise and
                // none occurs twice.
                position += between(10, 200);
                const QTextOption::TabType type = tabTypes[m_random.bounded(int(std::size(tabTypes)))];
                tabs << QTextOption::Tab(position, type, type == QTextOption::DelimiterTab ? QChar(u',') : QChar());
            }
            format.setTabPositions(tabs);
        }
        if (!inTable && chance(8))
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return format;
    }

    void picture()
    {
        QImage image(between(1, 12), between(1, 12), QImage::Format_RGB32);
        image.fill(QColor::fromRgb(m_random.bounded(0x1000000u)));
        image.setPixel(0, 0, m_random.bounded(0x1000000u));
        RtfImages::Encoded encoded = RtfImages::fromImage(image);
        // The JPEG bytes are handed over as they are, and describeFormat() takes a digest of them,
        // so a test notices if they do not come back exactly.
        if (chance(40)) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG");
            encoded = RtfImages::fromBytes(buffer.data());
        }
        QTextCharFormat format = randomFormat();
        format.merge(RtfImages::formatFor(m_document, encoded, between(4, 200), between(4, 200)));
        // A text document holds an inline picture as this one character with an image format; the
        // size drawn above is independent of the picture's pixels.
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }

    void runs()
    {
        const int count = between(0, 6);
        // An empty paragraph has no run to carry a look, so it goes into the block's character
        // format, which describeBlock() prints for empty paragraphs.
        if (count == 0)
            m_cursor.setBlockCharFormat(randomFormat());
        for (int r = 0; r < count; ++r) {
            if (chance(10)) {
                picture();
                continue;
            }
            QString text;
            for (int i = between(1, 3); i > 0; --i)
                text += pieces.at(m_random.bounded(int(pieces.size())));
            m_cursor.insertText(text, randomFormat());
        }
    }

    // The paragraph the cursor is in: its format, maybe a list, its text.
    void paragraph(bool mayList, bool inTable = false)
    {
        const bool listed = mayList && chance(20);
        // This comes before the list: setting a whole block format later would replace the
        // membership stored in it.
        m_cursor.setBlockFormat(randomBlockFormat(listed, inTable));
        if (listed) {
            if (!m_lists.isEmpty() && chance(50)) {
                // Joining an earlier list lets one list go on across other paragraphs and table
                // cells, so its numbering has to survive the interruption.
                m_lists.at(m_random.bounded(int(m_lists.size())))->add(m_cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(listStyles[m_random.bounded(int(std::size(listStyles)))]);
                format.setIndent(between(1, 3));
                m_lists << m_cursor.createList(format);
            }
        }
        runs();
    }

    void table()
    {
        const int rows = between(1, 3);
        const int columns = between(1, 4);
        QTextTableFormat format;
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(between(0, 6));
        const int border = chance(60) ? between(1, 3) : 0;
        format.setBorder(border);
        // Width 0 always goes with the style None, and describeFrame() reports a border of that
        // style as 0.
        format.setBorderStyle(border ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        QList<QTextLength> widths;
        for (int i = 0; i < columns; ++i)
            widths << QTextLength(QTextLength::FixedLength, between(20, 200));
        format.setColumnWidthConstraints(widths);
        QTextTable *table = m_cursor.insertTable(rows, columns, format);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                // Each new cell already holds one empty paragraph, which is filled first; a second
                // one is inserted in about 30 of 100 cells.
                m_cursor = table->cellAt(row, column).firstCursorPosition();
                paragraph(true, true);
                if (chance(30)) {
                    m_cursor.insertBlock(QTextBlockFormat(), randomFormat());
                    paragraph(true, true);
                }
            }
        // From the last cell, the next block is the paragraph that follows the table. It is filled
        // here, so the next item has to start a new one.
        m_cursor = table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        paragraph(true);
    }

    QTextDocument &m_document;
    QRandomGenerator m_random;
    QTextCursor m_cursor;
    // The document owns the lists; these pointers only serve to add items to them later.
    QList<QTextList *> m_lists;
};

} // namespace

void fillRandomDocument(QTextDocument &document, quint32 seed)
{
    Generator(document, seed).fill();
}
