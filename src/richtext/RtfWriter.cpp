/*
 * Turns a QTextDocument into RTF bytes in two passes. The constructor of Writer walks the document
 * first and gathers fonts, colours and lists, because the RTF header must define them before the
 * text refers to them by number. run() then writes those tables and walks the frames, tables and
 * blocks, appending to one shared buffer in reading order. fontIndex and colourIndex serve both
 * passes and add what they do not find, so whatever the second pass looks up must be gathered in
 * the first, or its index would point past the table already written.
 */
#include "richtext/RtfWriter.h"

#include "richtext/FieldMark.h"
#include "richtext/RtfCodePages.h"
#include "richtext/RtfFormat.h"
#include "richtext/RtfImages.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <cmath>
#include <map>
#include <vector>

namespace RtfWriter {

namespace {

void appendEscaped(QByteArray &out, const QString &text)
{
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        switch (ch) {
        case u'\\': out += "\\\\"; continue;
        case u'{': out += "\\{"; continue;
        case u'}': out += "\\}"; continue;
        // The space ends the control word and is swallowed by the reader; without it a tab before
        // "le" would read as \table.
        case u'\t': out += "\\tab "; continue;
        case 0x2028: out += "\\line "; continue;
        case 0x00a0: out += "\\~"; continue;
        case 0x00ad: out += "\\-"; continue;
        case 0x2011: out += "\\_"; continue;
        case 0xfffc: // pictures are written by the block; other objects are not kept
        // U+FDD0 and U+FDD1 are Qt's own marks for where a frame begins and ends, not text.
        case 0xfdd0:
        case 0xfdd1:
            continue;
        default: break;
        }
        if (ch >= 0x20 && ch < 0x80) {
            out += char(ch);
            continue;
        }
        const int byte = ch >= 0x80 ? RtfCodePages::centralEuropeanByte(ch) : -1;
        if (byte >= 0) {
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            // \uN counts signed 16-bit units; one '?' for readers without Unicode.
            out += "\\u" + QByteArray::number(int(int16_t(ch))) + '?';
        }
    }
}

// Document lengths are pixels of 1/96 inch; RTF counts twips.
int twips(double pixels)
{
    // An inch is 1440 twips, so a pixel is 1440 / 96 = 15 of them; 10 pixels give 150.
    return int(std::lround(pixels * 15));
}

QByteArray number(int value)
{
    return QByteArray::number(value);
}

// Gives the \levelnfc code of a list style. writeListTable compares the result with 23 to tell
// bullets from numbers, so the two must change together.
int numberingOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal: return 0;
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    default: return 23; // a bullet
    }
}

QByteArray bulletOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return "\\u9702 ?";
    case QTextListFormat::ListSquare: return "\\u9642 ?";
    default: return "\\u8226 ?";
    }
}

// Holds only a reference, so the document must outlive it and stay unchanged between the two
// passes. The buffer and the bookmark counts are not reset, so one Writer is good for one run().
class Writer
{
public:
    explicit Writer(const QTextDocument &document) : m_document(document) { collectTables(); }

    QByteArray run()
    {
        m_out += "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\r\n{\\fonttbl";
        for (int i = 0; i < int(m_fonts.size()); ++i) {
            m_out += "{\\f" + number(i) + "\\fnil\\fcharset238 ";
            QByteArray name;
            appendEscaped(name, m_fonts[i].trimmed());
            // A semicolon ends a font table entry, so one inside a name is written as its hex
            // code. The name is built in a buffer of its own so that the replacement touches
            // nothing else.
            m_out += name.replace(";", "\\'3b");
            m_out += ";}";
        }
        // The semicolon right after \colortbl is the empty entry 0 that colourIndex leaves free.
        m_out += "}\r\n{\\colortbl;";
        for (const QRgb rgb : m_colours)
            m_out += "\\red" + number(qRed(rgb)) + "\\green" + number(qGreen(rgb)) + "\\blue" + number(qBlue(rgb)) + ';';
        m_out += "}\r\n";
        writeListTable();
        // These numbers are written as they come, without twips(), so they have to be in twips
        // already.
        const RtfFormat::Paper paper = RtfFormat::paperOf(m_document);
        m_out += "\\paperw" + number(paper.width) + "\\paperh" + number(paper.height) + "\\margl" + number(paper.left)
                 + "\\margr" + number(paper.right) + "\\margt" + number(paper.top) + "\\margb" + number(paper.bottom)
                 + "\r\n";

        writeFrame(m_document.rootFrame(), false);
        m_out += "}\r\n";
        return m_out;
    }

private:
    void collectTables()
    {
        // Must come before the blocks: index 0 is what \deff0 names.
        fontIndex(m_document.defaultFont().family());
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            // A block's length counts its paragraph separator, so 1 means empty. Such a block has
            // no fragments, and writeBlock writes the block's own character format instead, which
            // therefore has to be gathered here.
            if (block.length() <= 1)
                collectFormat(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it)
                collectFormat(it.fragment().charFormat());
            // Called with null for paragraphs outside lists too, since those close the open
            // family.
            placeList(block.textList());
        }
        collectShades(m_document.rootFrame());
    }

    // Cell shades belong to the cell formats, which the walk over blocks does not see. A merged
    // cell comes up once for each grid place it covers, which does no harm because colourIndex
    // returns the entry it already has.
    void collectShades(const QTextFrame *frame)
    {
        for (const QTextFrame *child : frame->childFrames()) {
            if (const auto *table = qobject_cast<const QTextTable *>(child))
                for (int row = 0; row < table->rows(); ++row)
                    for (int column = 0; column < table->columns(); ++column) {
                        const QBrush shade = table->cellAt(row, column).format().background();
                        if (shade.style() != Qt::NoBrush)
                            colourIndex(shade.color());
                    }
            collectShades(child);
        }
    }

    // A list nested in the list just before it (a deeper indent) is a level
    // of the same RTF list, so that word processors number it under its
    // parent item; any other list is an RTF list of its own.
    void placeList(QTextList *list)
    {
        if (!list) {
            m_openFamily = 0;
            return;
        }
        // A list met again, as when an outer list goes on after a nested one, reopens its own
        // family, so a deeper list after it still joins there.
        const auto known = m_listNumbers.find(list);
        if (known != m_listNumbers.end()) {
            m_openFamily = known->second;
            return;
        }
        const int indent = std::clamp(list->format().indent(), 1, 9);
        // The measure is the family's first list, not the latest one. With indents 1, 2, 3 the
        // second and third lists join the first; another list of indent 1 then starts a new
        // family.
        if (m_openFamily == 0 || indent <= m_families[size_t(m_openFamily - 1)].front()->format().indent()) {
            m_families.emplace_back();
            m_openFamily = int(m_families.size());
        }
        m_families[size_t(m_openFamily - 1)].push_back(list);
        m_listNumbers[list] = m_openFamily;
    }

    // Has to look at the same font and colours that writeFormat turns into indexes; an indexed
    // property added there needs its line here.
    void collectFormat(const QTextCharFormat &format)
    {
        fontIndex(RtfFormat::family(format, m_document));
        if (format.foreground().style() != Qt::NoBrush)
            colourIndex(format.foreground().color());
        if (format.background().style() != Qt::NoBrush)
            colourIndex(format.background().color());
    }

    // Returns the position in m_fonts, counted from 0, which is the N of \fN.
    int fontIndex(const QString &family)
    {
        auto found = m_fontIndexes.find(family);
        if (found != m_fontIndexes.end())
            return found->second;
        m_fonts.push_back(family);
        return m_fontIndexes[family] = int(m_fonts.size()) - 1;
    }

    // Entry 0 of the colour table is the automatic colour, so indexes start at 1.
    int colourIndex(const QColor &colour)
    {
        // Transparency is dropped, so colours that differ only in alpha share one entry.
        const QRgb rgb = colour.rgb() | 0xff000000u;
        auto found = m_colourIndexes.find(rgb);
        if (found != m_colourIndexes.end())
            return found->second;
        m_colours.push_back(rgb);
        return m_colourIndexes[rgb] = int(m_colours.size());
    }

    // A level's \\leveltext and \\levelnumbers: its text with the levels'
    // numbers as characters 0 to 8 and where they stand.
    static QByteArray levelTextGroups(const QTextListFormat &format, int level)
    {
        QString text = format.stringProperty(RtfFormat::LevelTextProperty);
        if (text.isEmpty()) {
            // Without a suffix of its own a list shows its numbers with a full stop.
            const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                                    : QStringLiteral(".");
            // The levels in the text are named from 1, while level counts from 0: the outermost
            // list gets "%1.", the third level "%3.".
            text = format.numberPrefix() + u'%' + QString::number(level + 1) + suffix;
        }
        // For "%1.%2." the body becomes \'00.\'01. with length 4, and the numbers stand at \'01
        // and \'03, counted from 1.
        QByteArray body;
        QByteArray numbers;
        int length = 0;
        // The limit of 60 characters keeps the length and the positions within two hex digits.
        for (qsizetype i = 0; i < text.size() && length < 60; ++i) {
            if (text.at(i) == u'%' && i + 1 < text.size() && text.at(i + 1).isDigit()) {
                // RTF levels run from 0 to 8, so %1 becomes 0 and %9 becomes 8; %0 is taken as the
                // first level as well.
                const int named = std::clamp(text.at(++i).digitValue() - 1, 0, 8);
                body += "\\'0" + number(named);
                numbers += "\\'" + QByteArray::number(length + 1, 16).rightJustified(2, '0');
            } else {
                appendEscaped(body, text.mid(i, 1));
            }
            ++length;
        }
        return "{\\leveltext\\'" + QByteArray::number(length, 16).rightJustified(2, '0') + body + ";}{\\levelnumbers"
               + numbers + ";}";
    }

    // One RTF list for each family of lists, each level in the style of the
    // list at that depth (of the family's first list where there is none).
    void writeListTable()
    {
        if (m_families.empty())
            return;
        m_out += "{\\*\\listtable\r\n";
        for (size_t i = 0; i < m_families.size(); ++i) {
            const std::vector<QTextList *> &family = m_families[i];
            m_out += "{\\list\\listtemplateid" + number(int(i) + 1) + "\\listhybrid";
            // Nine levels are written even for a single list, as a \listhybrid list has nine.
            for (int level = 0; level < 9; ++level) {
                QTextListFormat format = family.front()->format();
                // Where several lists of the family share an indent, the first one in the document
                // sets the level's look.
                for (QTextList *member : family)
                    if (std::clamp(member->format().indent(), 1, 9) == level + 1) {
                        format = member->format();
                        break;
                    }
                // The format was borrowed from the family's first list, whose text names its own
                // level. Clearing it makes levelTextGroups build a plain one: a borrowed "%1)"
                // becomes "%3." at the third level.
                if (std::clamp(format.indent(), 1, 9) != level + 1) {
                    format.clearProperty(RtfFormat::LevelTextProperty);
                    format.setNumberPrefix(QString());
                    format.setNumberSuffix(QStringLiteral("."));
                }
                const QTextListFormat::Style style = format.style();
                const QByteArray nfc = number(numberingOf(style));
                m_out += "{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc
                         + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1";
                if (nfc == "23")
                    m_out += "{\\leveltext\\'01" + bulletOf(style) + ";}{\\levelnumbers;}";
                else
                    m_out += levelTextGroups(format, level);
                // The same indents as in writeParagraphFormat, so the list table and its
                // paragraphs agree; the third level stands at 2160.
                m_out += "\\fi-360\\li" + number(720 * (level + 1)) + "}";
            }
            m_out += "{\\listname ;}\\listid" + number(int(i) + 1) + "}\r\n";
        }
        m_out += "}\r\n{\\*\\listoverridetable";
        // The number after \ls is the family's position plus one, the value placeList stored and
        // writeParagraphFormat writes.
        for (size_t i = 0; i < m_families.size(); ++i)
            m_out += "{\\listoverride\\listid" + number(int(i) + 1) + "\\listoverridecount0\\ls" + number(int(i) + 1) + "}";
        m_out += "}\r\n";
    }

    // Switches properties on and never off, so it counts on the \plain before it and on the group
    // writeRuns puts around it to keep a look from reaching the text after it.
    void writeFormat(const QTextCharFormat &format)
    {
        m_out += "\\f" + number(fontIndex(RtfFormat::family(format, m_document)));
        m_out += "\\fs" + number(RtfFormat::halfPoints(format, m_document));
        if (format.fontWeight() >= QFont::Bold)
            m_out += "\\b";
        if (format.fontItalic())
            m_out += "\\i";
        switch (RtfFormat::underline(format)) {
        case QTextCharFormat::SingleUnderline: m_out += "\\ul"; break;
        case QTextCharFormat::DashUnderline: m_out += "\\uldash"; break;
        case QTextCharFormat::DotLine: m_out += "\\uld"; break;
        case QTextCharFormat::DashDotLine: m_out += "\\uldashd"; break;
        case QTextCharFormat::DashDotDotLine: m_out += "\\uldashdd"; break;
        case QTextCharFormat::WaveUnderline: m_out += "\\ulwave"; break;
        default: break;
        }
        if (format.fontStrikeOut())
            m_out += "\\strike";
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            m_out += "\\super";
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            m_out += "\\sub";
        if (format.foreground().style() != Qt::NoBrush)
            m_out += "\\cf" + number(colourIndex(format.foreground().color()));
        if (format.background().style() != Qt::NoBrush)
            m_out += "\\highlight" + number(colourIndex(format.background().color()));
        // Ends the last control word, so that the text after it is not read as part of that word.
        m_out += ' ';
    }

    // The blocks and tables of a frame, each paragraph but the last ended by \par.
    // Inside a table cell the last one is ended by the caller's \cell instead.
    void writeFrame(const QTextFrame *frame, bool inTable)
    {
        bool first = true;
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                // Ends the paragraph before the child, which must be closed before a table's first
                // \trowd.
                if (!first)
                    m_out += "\\par\r\n";
                first = false;
                if (auto *table = qobject_cast<QTextTable *>(child); table && !inTable) {
                    writeTable(table);
                    first = true; // the table's \row ends it; the next block needs no \par
                } else {
                    // A table in a table cell, or a frame: its paragraphs in place.
                    writeFrame(child, inTable);
                }
                continue;
            }
            const QTextBlock block = it.currentBlock();
            if (!block.isValid())
                continue;
            if (!first)
                m_out += "\\par\r\n";
            first = false;
            writeBlock(block, inTable);
        }
    }

    // Each row with its own cell edges: a cell merged across has one edge at
    // the end of its last column, a cell merged down is marked in the rows
    // it covers, so the columns add up to the table's width in every row.
    void writeTable(const QTextTable *table)
    {
        const QTextTableFormat format = table->format();
        const QList<QTextLength> constraints = format.columnWidthConstraints();
        int border = 0;
        if (format.borderStyle() != QTextFrameFormat::BorderStyle_None) {
            border = twips(format.border());
            // A border thinner than a pixel is shown a pixel wide: the file keeps its own.
            const int kept = format.intProperty(RtfFormat::BorderTwipsProperty);
            // A kept 10 twips is shown as one pixel, 15 twips; while the border still measures 15,
            // the 10 is written back. Once the border is changed to two pixels, 30 no longer
            // matches and is written itself.
            if (kept > 0 && twips(std::max(1.0, kept / 15.0)) == border)
                border = kept;
        }
        // Right edges measured from the table's left side, as \cellx wants them: two columns
        // without widths give 4819 and 9638.
        std::vector<int> edges;
        int right = 0;
        for (int column = 0; column < table->columns(); ++column) {
            // A column beyond the end of the list gets a default length, neither fixed nor a
            // percentage, and so takes an even share.
            const QTextLength width = constraints.value(column);
            int cell = 9638 / std::max(1, table->columns());
            // At least 15 twips, so that each edge lies beyond the one before.
            if (width.type() == QTextLength::FixedLength)
                cell = std::max(15, twips(width.rawValue()));
            else if (width.type() == QTextLength::PercentageLength)
                cell = std::max(15, int(std::lround(9638 * width.rawValue() / 100)));
            right += cell;
            edges.push_back(right);
        }
        const QByteArray rowStart = "\\trowd\\trgaph" + number(twips(format.cellPadding())) + "\\trleft0";
        for (int row = 0; row < table->rows(); ++row) {
            QByteArray definition = rowStart;
            // RTF wants the definitions of a row's cells before their contents, so the cells are
            // kept for a second loop. One \cellx here is matched by one \cell there.
            std::vector<QTextTableCell> cells;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                // cellAt gives the merged cell for each place it covers. Places to the right of
                // its first column are skipped, while places below it have the same column and
                // still get a definition.
                if (cell.column() != column)
                    continue; // inside a cell merged across
                if (cell.rowSpan() > 1)
                    definition += cell.row() == row ? "\\clvmgf" : "\\clvmrg";
                if (border > 0)
                    for (const char *side : {"t", "l", "b", "r"})
                        definition += QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw" + number(border);
                const QBrush shade = cell.format().background();
                if (shade.style() != Qt::NoBrush)
                    definition += "\\clcbpat" + number(colourIndex(shade.color()));
                const int last = std::min(column + cell.columnSpan(), table->columns()) - 1;
                // \cellx closes the cell's definition, so the merge mark, borders and shade have
                // to stand before it. A cell in column 1 spanning two columns ends at edges[2].
                definition += "\\cellx" + number(edges[size_t(last)]);
                cells.push_back(cell);
            }
            m_out += definition + "\r\n";
            for (const QTextTableCell &cell : cells) {
                // The content goes out only in the merged cell's top row; the rows below get an
                // empty cell.
                if (cell.row() == row) {
                    // The cell's blocks, the way writeFrame writes a frame.
                    bool first = true;
                    for (auto it = cell.begin(); !it.atEnd(); ++it) {
                        if (!first)
                            m_out += "\\par\r\n";
                        first = false;
                        if (QTextFrame *child = it.currentFrame())
                            writeFrame(child, true);
                        else if (it.currentBlock().isValid())
                            writeBlock(it.currentBlock(), true);
                    }
                    if (first)
                        m_out += "\\pard\\intbl\\plain ";
                } else {
                    m_out += "\\pard\\intbl\\plain "; // covered by the cell above
                }
                m_out += "\\cell\r\n";
            }
            m_out += "\\row\r\n";
        }
    }

    void writeParagraphFormat(const QTextBlock &block, bool inTable)
    {
        const QTextBlockFormat format = block.blockFormat();
        QTextList *list = block.textList();
        if (list) {
            // The number or bullet before the paragraph, for readers that know no lists.
            const QString marker = list->format().style() <= QTextListFormat::ListDecimal ? list->itemText(block)
                                                                                          : QString();
            m_out += "{\\listtext\\pard\\plain\\f" + number(fontIndex(m_document.defaultFont().family())) + ' ';
            appendEscaped(m_out, marker.isEmpty() ? QString(QChar(0x2022)) : marker);
            m_out += "\\tab}";
        }
        // Clears the settings of the paragraph before, which is why zero margins and indents can
        // be left out below.
        m_out += "\\pard";
        if (inTable)
            m_out += "\\intbl";
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            m_out += "\\qc";
        else if (alignment & Qt::AlignRight)
            m_out += "\\qr";
        else if (alignment & Qt::AlignJustify)
            m_out += "\\qj";
        else
            m_out += "\\ql";
        if (list) {
            // In a list the left indent comes from the list's depth; the block's own left margin
            // and first-line indent are not written.
            const int indent = std::clamp(list->format().indent(), 1, 9);
            m_out += "\\fi-360\\li" + number(720 * indent);
        } else {
            if (const int left = twips(format.leftMargin()))
                m_out += "\\li" + number(left);
            if (const int first = twips(format.textIndent()))
                m_out += "\\fi" + number(first);
        }
        if (const int right = twips(format.rightMargin()))
            m_out += "\\ri" + number(right);
        if (const int before = twips(format.topMargin()))
            m_out += "\\sb" + number(before);
        if (const int after = twips(format.bottomMargin()))
            m_out += "\\sa" + number(after);
        // The kind of a tab is a word in front of its \tx; a left tab has none.
        for (const QTextOption::Tab &tab : format.tabPositions()) {
            switch (tab.type) {
            case QTextOption::RightTab: m_out += "\\tqr"; break;
            case QTextOption::CenterTab: m_out += "\\tqc"; break;
            case QTextOption::DelimiterTab: m_out += "\\tqdec"; break;
            default: break;
            }
            m_out += "\\tx" + number(std::clamp(twips(tab.position), 0, 31680));
        }
        if (list) {
            // RTF counts levels from 0, so indent 1 is level 0. The clamp matches the one in
            // writeListTable, and the list is known to m_listNumbers because collectTables placed
            // the list of each block.
            const int level = std::clamp(list->format().indent(), 1, 9) - 1;
            m_out += "\\ls" + number(m_listNumbers[list]) + "\\ilvl" + number(level);
        }
        m_out += "\\plain ";
        // A page break as the paragraph's first character: every word processor keeps that.
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            m_out += "\\page ";
    }

    void writeImage(const QTextImageFormat &format)
    {
        const RtfImages::Encoded picture = RtfImages::encodedOf(format, m_document);
        // Nothing is written for a picture without data to embed; the group writeRuns opened for
        // it is still closed there.
        if (picture.kind.isEmpty())
            return;
        m_out += picture.kind == "jpeg" ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
        // The goals are the size to show the picture at, in twips, whatever its size in pixels.
        m_out += "\\picwgoal" + number(twips(format.width())) + "\\pichgoal" + number(twips(format.height())) + "\r\n";
        const QByteArray hex = picture.bytes.toHex();
        // 128 hex digits are 64 bytes a line; readers skip the line breaks, so 100 bytes make
        // lines of 128 and 72 digits.
        for (qsizetype at = 0; at < hex.size(); at += 128) {
            m_out += hex.mid(at, 128);
            m_out += "\r\n";
        }
        m_out += '}';
    }

    // Fragments in a row whose formats write the same share one group.
    void writeRuns(const std::vector<QTextFragment> &fragments, size_t from, size_t to)
    {
        // The look of the group now open, or empty when none is. A look is never empty itself,
        // since writeFormat starts with \f.
        QByteArray open;
        for (size_t k = from; k < to; ++k) {
            const QTextCharFormat format = fragments[k].charFormat();
            QByteArray look;
            // writeFormat writes only to m_out, so an empty buffer is lent to it and the real
            // output swapped back afterwards, with look left holding the format.
            std::swap(look, m_out);
            writeFormat(format);
            std::swap(look, m_out);
            // Two bold fragments share a group; a picture after them closes it and gets one of its
            // own, and bold text after the picture opens a new one.
            if (format.isImageFormat() || look != open) {
                if (!open.isEmpty())
                    m_out += '}';
                m_out += '{' + look;
                open = format.isImageFormat() ? QByteArray() : look;
            }
            if (format.isImageFormat()) {
                // Qt joins equal pictures standing side by side into one fragment, with one
                // character for each picture.
                for (int i = 0; i < fragments[k].length(); ++i)
                    writeImage(format.toImageFormat());
                m_out += '}';
            } else {
                appendEscaped(m_out, fragments[k].text());
            }
        }
        if (!open.isEmpty())
            m_out += '}';
    }

    void writeBlock(const QTextBlock &block, bool inTable)
    {
        // Comes first because its \pard and \plain would undo formatting written before them.
        writeParagraphFormat(block, inTable);

        if (block.length() <= 1) {
            // An empty paragraph keeps its font, which sets the line's height.
            writeFormat(block.charFormat());
            return;
        }

        // Neighbouring fragments of one field share one RTF field, inside a
        // bookmark of the field's name, which word processors keep when they
        // rewrite the field.
        std::vector<QTextFragment> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                fragments.push_back(it.fragment());
        for (size_t i = 0; i < fragments.size();) {
            const int field = FieldMark::number(fragments[i].charFormat());
            size_t end = i + 1;
            // Text outside fields is gathered in the same way, so a stretch of plain fragments
            // reaches writeRuns as one range.
            while (end < fragments.size() && FieldMark::number(fragments[end].charFormat()) == field)
                ++end;
            QByteArray bookmark;
            if (field > 0) {
                QString shown;
                for (size_t k = i; k < end; ++k)
                    shown += fragments[k].text();
                // The instruction takes the shown text as a single line: line breaks and tabs
                // become spaces, and picture placeholders go.
                shown.replace(QChar(0x2028), u' ').replace(u'\t', u' ').remove(QChar::ObjectReplacementCharacter);
                // Bookmark names have to be unique in a document: field 3 is Pole3 the first time
                // and Pole3_2 the second.
                const int repeat = ++m_bookmarkUses[field];
                bookmark = "Pole" + number(field) + (repeat > 1 ? "_" + number(repeat) : QByteArray());
                m_out += "{\\*\\bkmkstart " + bookmark + "}{\\field{\\*\\fldinst{";
                appendEscaped(m_out, RtfFormat::fieldInstruction(field, shown));
                m_out += "}}{\\fldrslt";
            }
            // Starts with an opening brace, which also ends the \fldrslt word before it.
            writeRuns(fragments, i, end);
            // Closes the result and the field, both left open above, and then ends the bookmark
            // under the name it began with.
            if (field > 0)
                m_out += "}}{\\*\\bkmkend " + bookmark + "}";
            i = end;
        }
    }

    const QTextDocument &m_document;
    QByteArray m_out;
    std::vector<QString> m_fonts;
    std::map<QString, int> m_fontIndexes;
    std::vector<QRgb> m_colours;
    std::map<QRgb, int> m_colourIndexes;
    // No family is empty, since placeList adds a list as soon as it creates one; front() relies on
    // that.
    std::vector<std::vector<QTextList *>> m_families;
    std::map<QTextList *, int> m_listNumbers; // the family's \\ls
    // Counted from 1; 0 while the last block placed was outside a list.
    int m_openFamily = 0;
    // How often each field number has been written so far, over the whole document.
    std::map<int, int> m_bookmarkUses;
};

} // namespace

// A fresh Writer for each call, so indexes and bookmark counts start anew and the document is only
// read.
QByteArray write(const QTextDocument &document)
{
    return Writer(document).run();
}

} // namespace RtfWriter
