/*
 * Tests the reading, writing and printing of rich text. Most reading tests follow one path: RTF
 * bytes or a data file go into a document, the document is checked through its plain text, its
 * formats or a listing, and in many cases it is written and read once more to show that nothing
 * changes. Random documents cover the round trip broadly, while files from several programs and
 * hand-made snippets pin down single rules. The printing tests paint onto images the size of a
 * page and measure where the dark pixels fall.
 */
#include "DocumentDescription.h"
#include "RandomDocument.h"

#include "richtext/FieldMark.h"
#include "richtext/RichTextPrinting.h"
#include "richtext/RtfFormat.h"
#include "richtext/RtfImages.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QFile>
#include <memory>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// The macro has to expand to a string literal, because it is joined to "/" at compile time.
QString dataFile(const QString &name)
{
    return QStringLiteral(KURANDIS_TEST_DATA "/") + name;
}

// The format of the first character of `needle` in the document.
QTextCharFormat formatOfText(const QTextDocument &document, const QString &needle)
{
    // The search ignores case and stops at the first match, so a needle must be distinctive. Text
    // that is not found gives an empty format, which reads as normal weight without colour; a
    // check that something is absent therefore also needs the text to be there.
    const QTextCursor found = document.find(needle);
    if (found.isNull())
        return {};
    // A cursor takes only a non-const document; this one just moves and reads.
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    // charFormat() describes the character before the cursor, so the cursor goes one past the
    // start of the match.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table of rows
// for its partner. QFETCH and QTEST look columns up by name and exact type, so both slots have to
// change together.
class RichTextTest : public QObject
{
    Q_OBJECT

private slots:
    void savedDocumentLoadsBackUnchanged_data();
    void savedDocumentLoadsBackUnchanged();
    void writesPolishLettersInCodePage1250();
    void fieldIsAWordProcessorField();

    void readsWhatWordProcessorsWrite_data();
    void readsWhatWordProcessorsWrite();
    void readsHeadersFootnotesAndTextBoxes();
    void readsWordProcessorFiles_data();
    void readsWordProcessorFiles();
    void keepsWordProcessorFormatting_data();
    void keepsWordProcessorFormatting();
    void readsRtfText_data();
    void readsRtfText();
    void readsNonRtfAsCodePage1250();
    void listsKeepTheirLabels();
    void paperSizeAndMarginsAreKept();
    void mergedCellsKeepTheirShape_data();
    void mergedCellsKeepTheirShape();
    void thinBordersShadingAndHighlightAreKept();
    void damagedInputGivesWhatCanBeRead_data();
    void damagedInputGivesWhatCanBeRead();
    void readFileFailsOnMissingFile();

    void printsInsideTheBand();
    void longTextGoesOnOverNewPages();
    void printFailures_data();
    void printFailures();
};

void RichTextTest::savedDocumentLoadsBackUnchanged_data()
{
    QTest::addColumn<quint32>("seed");
    // The row name carries the seed, so a failing document can be run again alone.
    for (quint32 seed = 1; seed <= 200; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void RichTextTest::savedDocumentLoadsBackUnchanged()
{
    QFETCH(quint32, seed);
    QTextDocument original;
    fillRandomDocument(original, seed);

    const QByteArray rtf = RtfWriter::write(original);
    QTextDocument loaded;
    RtfReader::read(rtf, loaded);

    // toRawText() is used because toPlainText() would turn no-break spaces into spaces and line
    // separators into newlines, hiding a mix-up between them.
    QCOMPARE(loaded.toRawText(), original.toRawText());
    QCOMPARE(describeDocument(loaded), describeDocument(original));
    // Saving what was loaded writes the very same file.
    QCOMPARE(RtfWriter::write(loaded), rtf);
}

void RichTextTest::writesPolishLettersInCodePage1250()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Łódź ß 😀"));
    const QByteArray rtf = RtfWriter::write(document);

    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
    QVERIFY(rtf.contains("\\'a3\\'f3d\\'9f"));      // Łódź as code page bytes
    QVERIFY(rtf.contains("\\'df"));                  // ß is in the page too
    QVERIFY(rtf.contains("\\u-10179?\\u-8704?"));    // the emoji as two UTF-16 units
    // The cast matters where char is signed: a byte such as 0xB3 would be negative there and pass
    // the comparison.
    for (const char byte : rtf)
        QVERIFY2(uchar(byte) < 0x80, "an RTF file is 7-bit text");
}

void RichTextTest::fieldIsAWordProcessorField()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Wywiad: "));
    cursor.insertText(QStringLiteral("bóle głowy"), FieldMark::formatFor(6));
    // The explicit empty format ends the mark; text inserted without one would take over the
    // format before it.
    cursor.insertText(QStringLiteral(" od rana"), QTextCharFormat());

    const QByteArray rtf = RtfWriter::write(document);
    // A word processor shows the field's result, which is the marked text.
    QVERIFY(rtf.contains("{\\*\\bkmkstart Pole6}{\\field{\\*\\fldinst{ MACROBUTTON Pole6 b\\'f3le g\\'b3owy}}{\\fldrslt{"));
    // The look of the mark is written too: a dotted underline, followed by a colour index.
    QVERIFY(rtf.contains("\\uld\\cf"));

    QTextDocument loaded;
    RtfReader::read(rtf, loaded);
    // "Wywiad: " has 8 characters and the marked text 10, so the field covers positions 8 to 17.
    // Position 10 lies inside it and position 2 before it, where the number is 0.
    const FieldMark::Span span = FieldMark::fieldAt(loaded, 10);
    QCOMPARE(span.number, 6);
    QCOMPARE(span.start, 8);
    QCOMPARE(span.length, 10);
    QCOMPARE(FieldMark::fieldAt(loaded, 2).number, 0);
}

// The columns say what each file can be expected to hold: the converter's file is checked neither
// for colours nor for real lists, only for the absence of the latter.
void RichTextTest::readsWhatWordProcessorsWrite_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("realLists"); // a converter writes list items as text with their bullets
    QTest::addColumn<bool>("colours");
    for (const char *file : {"referral-office-suite.rtf", "referral-word-processor.rtf"})
        QTest::addRow("%s", file) << file << true << true;
    QTest::addRow("referral-converter.rtf") << "referral-converter.rtf" << false << false;
}

// One referral, written by three programs from the same source.
void RichTextTest::readsWhatWordProcessorsWrite()
{
    QFETCH(QString, file);
    QFETCH(bool, realLists);
    QFETCH(bool, colours);
    QTextDocument document;
    QCOMPARE(RtfReader::load(dataFile(file), document), RtfReader::LoadResult::Loaded);

    const QString text = document.toPlainText();
    // Each search starts where the last match ended, so the phrases have to be there and stand in
    // this order.
    qsizetype at = 0;
    for (const QString &phrase : {QStringLiteral("Skierowanie na badanie"), QStringLiteral("Łukasz Żółkiewicz"),
                                  QStringLiteral("morfologia krwi"), QStringLiteral("próby wątrobowe"),
                                  QStringLiteral("pobrać na czczo"), QStringLiteral("wynik do lekarza"),
                                  QStringLiteral("Badanie"), QStringLiteral("120/80"), QStringLiteral("Z poważaniem")}) {
        const qsizetype found = text.indexOf(phrase, at);
        QVERIFY2(found >= 0, qPrintable(phrase));
        at = found + phrase.size();
    }
    QVERIFY(formatOfText(document, QStringLiteral("Skierowanie na badanie")).fontWeight() >= QFont::Bold);
    QVERIFY(formatOfText(document, QStringLiteral("Łukasz")).fontItalic());
    QCOMPARE(RtfFormat::underline(formatOfText(document, QStringLiteral("pilne"))), QTextCharFormat::SingleUnderline);
    if (colours)
        QCOMPARE(formatOfText(document, QStringLiteral("penicylinę")).foreground().color(), QColor(Qt::red));

    const QTextList *bullets = document.find(QStringLiteral("morfologia")).block().textList();
    const QTextList *numbers = document.find(QStringLiteral("pobrać")).block().textList();
    // This holds for both kinds of file: with realLists false there must be no list at all. The
    // pointers are used only in the branch below, where a list is expected.
    QCOMPARE(bullets != nullptr, realLists);
    if (realLists) {
        QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(bullets->count(), 2);
        QCOMPARE(numbers->format().style(), QTextListFormat::ListDecimal);
        // The second item has to be numbered 2, which fails if the reader makes a new list for
        // each item.
        QCOMPARE(numbers->itemText(document.find(QStringLiteral("wynik do")).block()), QStringLiteral("2."));
    }

    const QTextTable *table = document.find(QStringLiteral("120/80")).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("Badanie"));

    int pictures = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++pictures;
                // The picture is found by its character format, as it is a character in the text.
                // Its bytes are decoded again to check the pixel size, which is separate from the
                // size it is drawn at.
                const RtfImages::Encoded picture = RtfImages::encodedOf(it.fragment().charFormat().toImageFormat(), document);
                QCOMPARE(picture.kind, QByteArray("png"));
                QCOMPARE(QImage::fromData(picture.bytes).size(), QSize(24, 16));
            }
    QCOMPARE(pictures, 1);

    // Saving and reading again gives the same document, and the same file.
    const QByteArray saved = RtfWriter::write(document);
    // The first file came from another program and may differ from what the writer makes, so the
    // comparison is between two saves of its own, not with the input.
    QTextDocument again;
    RtfReader::read(saved, again);
    QCOMPARE(describeDocument(again), describeDocument(document));
    QCOMPARE(RtfWriter::write(again), saved);
}

void RichTextTest::readsHeadersFootnotesAndTextBoxes()
{
    QTextDocument document;
    // The snippet names no code page, and the expected text takes \'9c\'e6 as ść, which is code
    // page 1250. The box's text is given twice, in \shptxt and in \shprslt, and must come out
    // once.
    RtfReader::read("{\\rtf1{\\header\\pard Gabinet Lekarski\\par}{\\footerf\\pard Strona stopki\\par}"
                    "\\pard Tre\\'9c\\'e6{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Przypis.}"
                    " dalej{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt W ramce\\par}}"
                    "{\\shprslt W ramce}} koniec\\par}",
                    document);
    // This fixes the order: header, body, footnote, footer. The box's text stands where the box is
    // anchored, with its paragraph end, and the note's number 1 shows both in the body and before
    // the note.
    QCOMPARE(document.toPlainText(),
             QStringLiteral("Gabinet Lekarski\nTreść1 dalejW ramce\n koniec\n1 Przypis.\nStrona stopki"));
}

// Table cells appear in the plain text as lines of their own, as RR and 120/80 do. The newline at
// the end of a text stands for an empty last paragraph.
void RichTextTest::readsWordProcessorFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addRow("small editor, code page bytes")
        << "small-editor.rtf"
        << QStringLiteral("Zaproszenie na wizytę kontrolną\nSzanowna Pani,\nuprzejmie przypominamy o wizycie w dniu "
                          "24.12.98.\nzabrać wyniki badań\nZ poważaniem\n");
    QTest::addRow("office suite, \\u with fallbacks, pictures, hyperlink")
        << "open-suite.rtf"
        << QStringLiteral("Pacjent: Łukasz Żółkiewicz\nRozpoznanie: nadciśnienie tętnicze\nstrona — tekst wyróżniony "
                          "koniec\n");
    QTest::addRow("word processor, theme data, table, resaved field")
        << "word-processor.rtf"
        << QStringLiteral("Badanie przedmiotowe: śródpiersie bez zmian, koszt 50 €.\npół płuc\nRR\n120/80\nZalecenia "
                          "kontrolne\n");
}

void RichTextTest::readsWordProcessorFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QTextDocument document;
    QCOMPARE(RtfReader::load(dataFile(file), document), RtfReader::LoadResult::Loaded);
    QCOMPARE(document.toPlainText(), text);
}

// An empty colour means that no text colour is set, and field 0 means no mark. Alignment is stored
// as an int because the test compares masked flags.
void RichTextTest::keepsWordProcessorFormatting_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("alignment");

    QTest::addRow("bold heading, centred") << "small-editor.rtf" << QStringLiteral("wizytę") << "Calibri" << 14.0
                                           << true << false << "" << 0 << int(Qt::AlignHCenter);
    QTest::addRow("red italic word") << "small-editor.rtf" << "wizycie" << "Calibri" << 11.0 << false << true
                                     << "#ff0000" << 0 << int(Qt::AlignLeft);
    QTest::addRow("other font, right") << "small-editor.rtf" << QStringLiteral("Z poważaniem") << "Times New Roman"
                                       << 12.0 << false << false << "" << 0 << int(Qt::AlignRight);
    QTest::addRow("font after \\plain, right") << "open-suite.rtf" << "Pacjent" << "Liberation Sans" << 12.0 << false
                                              << false << "" << 0 << int(Qt::AlignRight);
    QTest::addRow("bold label, justified") << "open-suite.rtf" << "Rozpoznanie" << "Liberation Sans" << 12.0 << true
                                           << false << "" << 0 << int(Qt::AlignJustify);
    // RTF writes a hyperlink as a field too, but the link must not turn into a numbered mark; its
    // blue text colour stays.
    QTest::addRow("hyperlink is no field") << "open-suite.rtf" << "strona" << "Liberation Serif" << 12.0 << false
                                           << false << "#0000ff" << 0 << int(Qt::AlignLeft);
    QTest::addRow("bold code page word") << "word-processor.rtf" << QStringLiteral("śródpiersie") << "Calibri" << 11.0
                                         << true << false << "" << 0 << int(Qt::AlignLeft);
    QTest::addRow("field kept by a word processor") << "word-processor.rtf" << QStringLiteral("pół") << "Calibri"
                                                    << 11.0 << false << false << "#008000" << 3 << int(Qt::AlignHCenter);
    QTest::addRow("italic small text") << "word-processor.rtf" << "Zalecenia" << "Courier New" << 10.0 << false << true
                                       << "" << 0 << int(Qt::AlignLeft);
}

void RichTextTest::keepsWordProcessorFormatting()
{
    QFETCH(QString, file);
    QFETCH(QString, needle);
    QTextDocument document;
    QCOMPARE(RtfReader::load(dataFile(file), document), RtfReader::LoadResult::Loaded);
    const QTextCursor found = document.find(needle);
    // Checked before the format is read, since formatOfText() would answer with an empty format
    // for missing text and the row would fail less clearly.
    QVERIFY2(!found.isNull(), qPrintable(needle));
    const QTextCharFormat format = formatOfText(document, needle);

    QTEST(format.fontFamilies().toStringList().value(0), "family");
    QTEST(format.fontPointSize(), "points");
    QTEST(format.fontWeight() >= QFont::Bold, "bold");
    QTEST(format.fontItalic(), "italic");
    // A brush without a style still reports black as its colour, so "none set" is mapped to the
    // empty string first.
    QTEST(format.foreground().style() == Qt::NoBrush ? QString() : format.foreground().color().name(), "colour");
    QTEST(FieldMark::number(format), "field");
    QTEST(int(found.block().blockFormat().alignment() & Qt::AlignHorizontal_Mask), "alignment");
}

void RichTextTest::readsRtfText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // The same byte B3 is read twice: charset 238 makes it ł, charset 0 makes it ³, although the
    // file's page is the same throughout.
    QTest::addRow("font charset wins over the file's page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset238 A;}{\\f1\\fcharset0 B;}}"
                      "\\f0 \\'b3\\f1 \\'b3}")
        << QStringLiteral("ł³");
    // Charset 204 is the Cyrillic page 1251, where CF, F0 and E8 are П, р and и.
    QTest::addRow("Cyrillic font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}}\\f0 \\'cf\\'f0\\'e8}")
                                   << QStringLiteral("При");
    // Two bytes make one character here, so they must be gathered before decoding. The last one,
    // 7B, is the code of an opening brace; written as \'7b it must not open a group.
    QTest::addRow("double-byte page") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}")
                                      << QStringLiteral("日本");
    QTest::addRow("\\uc2 skips two fallback bytes") << QByteArray("{\\rtf1\\uc2\\u322\\'b3\\'b3x}") << QStringLiteral("łx");
    QTest::addRow("\\uc0 skips nothing") << QByteArray("{\\rtf1\\uc0\\u322 x}") << QStringLiteral("łx");
    QTest::addRow("fallback count ends with the group") << QByteArray("{\\rtf1{\\u322}x}") << QStringLiteral("łx");
    QTest::addRow("hidden text") << QByteArray("{\\rtf1 a{\\v ukryty}b\\v c\\v0 d}") << QStringLiteral("abd");
    // Bytes of the Symbol font map to real characters: B7 to the bullet, 61 to α, B3 to ≥, B1 to
    // ±. For the other symbol font the byte stays in the private use area, A7 as U+F0A7.
    QTest::addRow("Symbol font: bullet, Greek, signs")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1\\fcharset2 Wingdings;}}\\f0 \\'b7 \\'61\\'b3\\'b1 \\f1 \\'a7}")
        << QStringLiteral("• α≥± \uf0a7");
    // toPlainText() gives the no-break space as a space and the line break inside a paragraph as a
    // newline, so the expected text holds those.
    QTest::addRow("special characters")
        << QByteArray("{\\rtf1 a\\~b\\emdash c\\ldblquote d\\rdblquote\\tab e\\line f}")
        << QStringLiteral("a b—c“d”\te\nf");
}

void RichTextTest::readsRtfText()
{
    QFETCH(QByteArray, rtf);
    QTextDocument document;
    RtfReader::read(rtf, document);
    QTEST(document.toPlainText(), "text");
}

void RichTextTest::readsNonRtfAsCodePage1250()
{
    // Bytes, as a paste brings them: the file loader takes only RTF.
    QTextDocument document;
    // load() refuses the file and leaves the document empty, while read() accepts the same bytes
    // as text.
    QCOMPARE(RtfReader::load(dataFile("plain-cp1250.txt"), document), RtfReader::LoadResult::NotRtf);
    QVERIFY(document.isEmpty());
    QFile file(dataFile("plain-cp1250.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    RtfReader::read(file.readAll(), document);
    QCOMPARE(document.toPlainText(), QStringLiteral("Pacjent: Łukasz Żółkiewicz\nZażółć gęślą jaźń\n{nie RTF}\n"));
    // Three lines, and the empty paragraph after the last newline.
    QCOMPARE(document.blockCount(), 4);
}

// Nested and multi-level lists as a word processor wrote them: each level
// counts on its own and starts again under each item of the level above.
void RichTextTest::listsKeepTheirLabels()
{
    // Delta is d although bullets stand between it and Gamma: items of a deeper level do not end
    // the count above them. The level below 3 begins again at 3.1.
    const QStringList expected{
        "Zalecenia:", "1. Pierwszy", "2. Drugi", "2.1. Drugi-pierwszy", "2.2. Drugi-drugi", "2.2.1. Głębiej",
        "3. Trzeci", "3.1. Trzeci-pierwszy", "Badania:", "a. Alfa", "b. Beta", "c. Gamma", "• kropka 1",
        "• kropka 2", "d. Delta", "• kropka 3", "Koniec."};
    QTextDocument document;
    QCOMPARE(RtfReader::load(dataFile("lists-office-suite.rtf"), document), RtfReader::LoadResult::Loaded);
    QCOMPARE(listLabels(document), expected);
    QTextDocument again;
    RtfReader::read(RtfWriter::write(document), again);
    QCOMPARE(listLabels(again), expected);
    QCOMPARE(describeDocument(again), describeDocument(document));
}

void RichTextTest::paperSizeAndMarginsAreKept()
{
    QTextDocument document;
    QCOMPARE(RtfReader::load(dataFile("paper-a5-office-suite.rtf"), document), RtfReader::LoadResult::Loaded);
    // In twips, 1440 to the inch: 8391 by 11906 is 148 by 210 mm, the side margins of 851 are 15
    // mm, and 1134 at the top and bottom is 20 mm.
    const RtfFormat::Paper a5{8391, 11906, 851, 851, 1134, 1134};
    QCOMPARE(RtfFormat::paperOf(document), a5);
    const QByteArray saved = RtfWriter::write(document);
    QVERIFY(saved.contains("\\paperw8391\\paperh11906\\margl851\\margr851\\margt1134\\margb1134"));
    QTextDocument again;
    RtfReader::read(saved, again);
    QCOMPARE(RtfFormat::paperOf(again), a5);
    // A copy for printing keeps it.
    QCOMPARE(RtfFormat::paperOf(*std::unique_ptr<QTextDocument>(again.clone())), a5);

    // A text that names no paper is A4, with the margins of the examination printouts.
    QTextDocument typed;
    // setPlainText() brings no paper size with it, so the writer has to put in its own values.
    typed.setPlainText(QStringLiteral("Bez papieru"));
    QVERIFY(RtfWriter::write(typed).contains("\\paperw11906\\paperh16838\\margl1191\\margr1191\\margt1440\\margb572"));
}

// Both files describe one table of the same width in different ways, so they share the expected
// cells. 9638 twips are 170 mm.
void RichTextTest::mergedCellsKeepTheirShape_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    // Merged across as one wide cell, down with \\clvmgf and \\clvmrg.
    QTest::addRow("office suite") << "merged-cells-office-suite.rtf" << 9638;
    // Merged across with \\clmgf and \\clmrg, every cell its own edge.
    QTest::addRow("merge marks") << "merged-cells-marked.rtf" << 9638;
}

void RichTextTest::mergedCellsKeepTheirShape()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    // The grid has 5 rows of 3, but 12 cells are listed: the one at 2,0 covers two more positions
    // and the one at 3,0 covers 4,0, and covered positions are left out.
    const QStringList expected{
        "0,0 1x1: Lek", "0,1 1x1: Dawka", "0,2 1x1: Uwagi", "1,0 1x1: Amoksycylina", "1,1 1x1: 500 mg",
        "1,2 1x1: 3x dziennie", "2,0 1x3: Kontrola za tydzień", "3,0 2x1: Paracetamol", "3,1 1x1: 500 mg",
        "3,2 1x1: przy bólu", "4,1 1x1: 1 g", "4,2 1x1: przy gorączce", QStringLiteral("width %1").arg(width)};
    QTextDocument document;
    QCOMPARE(RtfReader::load(dataFile(file), document), RtfReader::LoadResult::Loaded);
    QCOMPARE(tableCells(document), expected);
    const QByteArray saved = RtfWriter::write(document);
    // No cell edge beyond the table's width, in any row.
    const QRegularExpression edge(QStringLiteral("\\\\cellx(\\d+)"));
    // \cellx gives the right edge of a cell, measured across the table. Widths are kept as pixels,
    // so adding up rounded values could push an edge past 9638; this catches a drift of a single
    // twip.
    for (auto it = edge.globalMatch(QString::fromLatin1(saved)); it.hasNext();)
        QVERIFY(it.next().captured(1).toInt() <= width);
    QTextDocument again;
    RtfReader::read(saved, again);
    QCOMPARE(tableCells(again), expected);
    QCOMPARE(RtfWriter::write(again), saved);
}

// Half-point borders are drawn (a pixel wide) and written back as half a
// point; cell shading and highlighted text stay.
void RichTextTest::thinBordersShadingAndHighlightAreKept()
{
    QTextDocument document;
    QCOMPARE(RtfReader::load(dataFile("borders-shading-office-suite.rtf"), document), RtfReader::LoadResult::Loaded);
    QTextTable *table = document.find(QStringLiteral("CRP")).currentTable();
    QVERIFY(table);
    // Drawn: the cell edges make dark lines down through both rows.
    QImage screen(700, 300, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        // The scope ends the painter before the pixels are read.
        QPainter painter(&screen);
        document.drawContents(&painter);
    }
    // Each pixel column is scanned from top to bottom, and a light pixel sets the run back to 0.
    // Only an unbroken vertical line grows long; the strokes of letters are interrupted between
    // lines of text.
    int longestLine = 0;
    for (int x = 0; x < screen.width(); ++x) {
        int run = 0;
        for (int y = 0; y < screen.height(); ++y) {
            run = qGray(screen.pixel(x, y)) < 160 ? run + 1 : 0;
            longestLine = std::max(longestLine, run);
        }
    }
    QVERIFY2(longestLine >= 30, qPrintable(QString::number(longestLine)));
    // Half a point is 10 twips, less than a pixel of 15. The document therefore holds a border of
    // 1 pixel, and the writer must still give \brdrw10 below; \brdrw15 would be the drawn width
    // written out.
    QCOMPARE(table->format().border(), 1.0);
    QCOMPARE(table->format().borderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(table->cellAt(0, 1).format().background().color(), QColor(217, 217, 217));
    // The cell below has no brush, so the shading must not spread from the first row.
    QCOMPARE(table->cellAt(1, 1).format().background().style(), Qt::NoBrush);
    QCOMPARE(formatOfText(document, QStringLiteral("podwyższony")).background().color(), QColor(255, 255, 0));
    QCOMPARE(formatOfText(document, QStringLiteral("Wynik:")).background().style(), Qt::NoBrush);

    const QByteArray saved = RtfWriter::write(document);
    QVERIFY(saved.contains("\\brdrw10"));
    QVERIFY(!saved.contains("\\brdrw15"));
    QTextDocument again;
    RtfReader::read(saved, again);
    QCOMPARE(describeDocument(again), describeDocument(document));
    QCOMPARE(RtfWriter::write(again), saved);
    // LibreOffice's character shading reads as a highlight too.
    QTextDocument shaded;
    // The semicolon at the start of the colour table makes an empty entry 0, so index 1 is the
    // yellow that follows.
    RtfReader::read("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}a {\\chcbpat1\\chshdng0 b}}", shaded);
    QCOMPARE(formatOfText(shaded, QStringLiteral("b")).background().color(), QColor(255, 255, 0));
}

void RichTextTest::damagedInputGivesWhatCanBeRead_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // The rows named "truncated" that use this text cut it at a chosen place; what stands complete
    // before the cut must still be read.
    const QByteArray whole = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}{\\colortbl;\\red0\\green128\\blue0;}"
                             "\\f0 Jan {\\b Kowalski}\\par {\\field{\\*\\fldinst MACROBUTTON Pole2 x}{\\fldrslt b\\'f3l}}}";
    QTest::addRow("whole") << whole << QStringLiteral("Jan Kowalski\nból");
    QTest::addRow("truncated in a word") << whole.left(whole.indexOf("alski")) << QStringLiteral("Jan Kow");
    // "par" first occurs in \par, and adding 1 keeps only "\p" of it: an unfinished control word
    // that gives neither text nor a new paragraph.
    QTest::addRow("truncated in a control word") << whole.left(whole.indexOf("par") + 1) << QStringLiteral("Jan Kowalski");
    // The first 30 bytes end inside \fcharset, within the font table, whose content is not
    // document text.
    QTest::addRow("truncated in the font table") << whole.left(30) << QString();
    // The \par before the field is complete, which explains the newline at the end.
    QTest::addRow("truncated in the field") << whole.left(whole.indexOf("Pole2")) << QStringLiteral("Jan Kowalski\n");
    QTest::addRow("truncated in a hex byte") << QByteArray("{\\rtf1 x\\'e") << QStringLiteral("x");
    QTest::addRow("truncated after a backslash") << QByteArray("{\\rtf1 x\\") << QStringLiteral("x");
    QTest::addRow("only the header") << QByteArray("{\\rtf") << QString();
    QTest::addRow("closing braces past the root") << QByteArray("{\\rtf1 a}}}} b") << QStringLiteral("a");
    QTest::addRow("opening braces never closed") << QByteArray("{\\rtf1 {{{{a") << QStringLiteral("a");
    // A number out of range becomes U+FFFD, and the question mark is still skipped as its
    // fallback.
    QTest::addRow("huge \\u") << QByteArray("{\\rtf1 \\u99999999999999999999? x}") << QStringLiteral("\ufffd x");
    QTest::addRow("negative \\u pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QStringLiteral("😀");
    QTest::addRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?a}") << QStringLiteral("\ufffda");
    QTest::addRow("huge font size and index")
        << QByteArray("{\\rtf1{\\fonttbl{\\f2147483647 A;}}\\fs99999999999\\f99999999999 big}") << QStringLiteral("big");
    QTest::addRow("colour index out of the table")
        << QByteArray("{\\rtf1{\\colortbl;\\red1;}\\cf999 a\\highlight-5 b}") << QStringLiteral("ab");
    // The fallback count reaches past the end of the group, so everything up to the closing brace
    // is skipped.
    QTest::addRow("huge \\uc") << QByteArray("{\\rtf1\\uc99999999 \\u322 abcdef}") << QStringLiteral("ł");
    QTest::addRow("huge \\bin") << QByteArray("{\\rtf1 a\\bin99999999999 xyz}") << QStringLiteral("a");
    // The three raw bytes after the space are }{} and must not be taken as group ends or starts; a
    // reader that did so would stop before the b.
    QTest::addRow("\\bin skips braces") << QByteArray("{\\rtf1 a\\bin3 }{} b}") << QStringLiteral("a b");
    QTest::addRow("bad hex digits") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("azzb");
    QTest::addRow("control characters") << QByteArray("{\\rtf1 a\0b\x01\\u10?c}", 18) << QStringLiteral("abc");
    // At 100000 levels a reader that calls itself once for each group could run out of stack. The
    // x at that depth is left out, and the b after the closing braces is read again.
    QTest::addRow("deep nesting, closed")
        << QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "b}"
        << QStringLiteral("ab");
    QTest::addRow("deep nesting, open") << QByteArray("{\\rtf1 a") + QByteArray(100000, '{') << QStringLiteral("a");
    QTest::addRow("tab in a font name") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari\tal;}}\\f0 x}") << QStringLiteral("x");
    // The literal is split after \x02 because the c would be read as a further hex digit. The 8
    // bytes count the zero byte and both line end characters.
    QTest::addRow("control characters in plain text") << QByteArray("a\0b\x02" "c\r\nd", 8) << QStringLiteral("abc\nd");
    QTest::addRow("\\* before a group") << QByteArray("{\\rtf1 {\\*}{\\b x}}") << QStringLiteral("x");
    QTest::addRow("field without instruction") << QByteArray("{\\rtf1{\\field{\\fldrslt x}}}") << QStringLiteral("x");
    // An instruction tells a program what to do and is not shown text, so it is dropped even
    // without a field around it.
    QTest::addRow("instruction outside a field") << QByteArray("{\\rtf1{\\fldinst y}x}") << QStringLiteral("x");
    // Found by fuzzing.
    QTest::addRow("cell edges past the page, and back")
        << QByteArray("{\\rtf1\\trowd\\trleft-31680\\cellx31680\\cellx31680\\cellx100\\pard\\intbl a\\cell b\\cell c\\cell\\row}")
        << QStringLiteral("\na\nb\nc\n");
    QTest::addRow("older list form after the level")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23}{\\listlevel\\levelnfc0}\\listid1}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1\\ilvl1{\\*\\pn\\pnlvlblt} a\\par}")
        << QStringLiteral(" a\n");
    QTest::addRow("page break after a table row")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard\\page b\\par}") << QStringLiteral("\na\nb\n");
    QTest::addRow("a list's only item read twice") << QByteArray("{\\rtf{\\pn\\pnlvl}\\cell") << QStringLiteral("\n\n");
}

void RichTextTest::damagedInputGivesWhatCanBeRead()
{
    QFETCH(QByteArray, rtf);
    QTextDocument document;
    RtfReader::read(rtf, document);
    QTEST(document.toPlainText(), "text");
    // Whatever was read can be written and read back.
    QTextDocument again;
    // Damaged input may leave unusual tables or lists in the document, so each result also has to
    // survive the writer and come back with the same listing.
    RtfReader::read(RtfWriter::write(document), again);
    QCOMPARE(describeDocument(again), describeDocument(document));
}

void RichTextTest::readFileFailsOnMissingFile()
{
    QTextDocument document;
    // The text is there to show that a failed load does not clear the document it was given.
    document.setPlainText(QStringLiteral("bez zmian"));
    QCOMPARE(RtfReader::load(dataFile("no-such-file.rtf"), document), RtfReader::LoadResult::Unreadable);
    QCOMPARE(document.toPlainText(), QStringLiteral("bez zmian"));
}

// --- printing ---------------------------------------------------------------

namespace {

// A 96 dpi page: 15 twips to the pixel.
constexpr double TwipsToPixels = 1.0 / 15;
constexpr int PageWidthTwips = 11906;
constexpr int PageHeightTwips = 16838;

QImage blankPage()
{
    // Whole pixels: 11906 / 15 gives 793 and 16838 / 15 gives 1122, both rounded down.
    QImage page(int(PageWidthTwips * TwipsToPixels), int(PageHeightTwips * TwipsToPixels), QImage::Format_RGB32);
    // 3780 dots to the metre are 96 to the inch, so fonts sized in points agree with the scale of
    // 15 twips to the pixel.
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    return page;
}

// The smallest rectangle holding every dark pixel; null for a blank page.
QRect inkBounds(const QImage &page)
{
    // A null rectangle united with another gives the other, so the first dark pixel sets the
    // bounds. right() and bottom() then name the last dark pixel itself.
    QRect bounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// At 96 dpi, 20 points are about 27 pixels, and the bold strokes are wide enough to hold pixels
// darker than inkBounds() asks for.
QTextCharFormat bigBold()
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("DejaVu Sans")});
    format.setFontPointSize(20);
    format.setFontWeight(QFont::Bold);
    return format;
}

void fillWithLines(QTextDocument &document, int lines)
{
    QTextCursor cursor(&document);
    for (int i = 0; i < lines; ++i) {
        // A new document already has one paragraph, so n lines need only n - 1 new ones.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Linia %1 WWWW MMMM").arg(i + 1), bigBold());
    }
}

} // namespace

void RichTextTest::printsInsideTheBand()
{
    QTextDocument document;
    // Justified, so the wrapped lines reach the band's right edge.
    QTextCursor cursor(&document);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    cursor.setBlockFormat(justified);
    cursor.insertText(QStringLiteral("długi ").repeated(12) + QStringLiteral("koniec"), bigBold());

    QImage page = blankPage();
    QPainter painter(&page);
    int newPages = 0;
    int end = -1;
    // The band runs from 1500 to 7500 twips, pixels 100 to 500, and starts at 3000, pixel 200. The
    // callback counts its calls and reports success; text this short must not need it.
    const int result = printRichText(document, painter, TwipsToPixels, 3000, 1500, 7500, PageHeightTwips,
                                     [&] { return ++newPages, true; }, &end);
    painter.end();

    QCOMPARE(result, RichTextPrint::Printed);
    QCOMPARE(newPages, 0);
    const QRect ink = inkBounds(page);
    QVERIFY(!ink.isNull());
    QVERIFY2(ink.left() >= 1500 / 15 && ink.right() <= 7500 / 15,
             qPrintable(QStringLiteral("ink from %1 to %2").arg(ink.left()).arg(ink.right())));
    QVERIFY(ink.top() >= 3000 / 15);
    QVERIFY2(ink.right() > 7000 / 15, "long text fills the band's width");
    // Several wrapped lines, and the end lies below the last of them.
    QVERIFY(ink.height() > 3 * 20 * 96 / 72);
    // The end comes back in twips, so the ink is multiplied by 15. It may lie up to 900 twips, or
    // 60 pixels, below the last dark row, which leaves room for descenders and line spacing.
    QVERIFY(end >= ink.bottom() * 15 && end < ink.bottom() * 15 + 900);
}

void RichTextTest::longTextGoesOnOverNewPages()
{
    QTextDocument document;
    fillWithLines(document, 80);

    QList<QImage> pages{blankPage()};
    QPainter painter(&pages.last());
    // The painter has to let go of the old page before the list grows, since growing may move the
    // images. It then begins on the new last page, and the result tells printRichText() whether it
    // can go on.
    const auto newPage = [&] {
        painter.end();
        pages.append(blankPage());
        return painter.begin(&pages.last());
    };
    int end = -1;
    const int bottom = 15000;
    // The last argument is where the text starts on further pages: 1440 instead of the 8000 of the
    // first.
    const int result = printRichText(document, painter, TwipsToPixels, 8000, 1000, 10000, bottom, newPage, &end, 1440);
    painter.end();

    QCOMPARE(result, RichTextPrint::Printed);
    // Even at 400 twips a line, the bare 20 points, 80 lines take 32000. The first page holds 7000
    // and the second 13560, together 20560, so a third is needed.
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    for (int i = 0; i < pages.size(); ++i) {
        const QRect ink = inkBounds(pages[i]);
        QVERIFY(!ink.isNull());
        // The first page is checked against pixel 533 and the others against 96, so a later page
        // that began at the first page's height would pass here but take more pages.
        QVERIFY(ink.top() >= (i == 0 ? 8000 : 1440) / 15);
        QVERIFY2(ink.bottom() <= bottom / 15, qPrintable(QStringLiteral("page %1 ink to %2").arg(i).arg(ink.bottom())));
        QVERIFY(ink.left() >= 1000 / 15 && ink.right() <= 10000 / 15);
    }
    // The first page goes down nearly to the bottom before the text moves on.
    QVERIFY(inkBounds(pages.first()).bottom() > (bottom - 900) / 15);
    // The end belongs to the last page, so it is measured from that page's top and not added up
    // over the pages.
    QVERIFY(end > 1440 && end <= bottom);
}

void RichTextTest::printFailures_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("pageStarts");
    QTest::addColumn<int>("result");
    QTest::addRow("right edge left of the left") << 5000 << 4000 << true << RichTextPrint::BadBand;
    // 80 lines need at least 32000 twips and the page offers 15838, so a new page is certain to be
    // asked for, and the refusal has to come back as the result.
    QTest::addRow("printer refuses a new page") << 1000 << 10000 << false << RichTextPrint::NewPageFailed;
}

void RichTextTest::printFailures()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(bool, pageStarts);
    QTextDocument document;
    fillWithLines(document, 80);
    QImage page = blankPage();
    QPainter painter(&page);
    QTEST(printRichText(document, painter, TwipsToPixels, 1000, left, right, PageHeightTwips,
                        [&] { return pageStarts; }),
          "result");
}

// The macro supplies main() with the application object that fonts and painting need. The moc
// output is included below because the class with Q_OBJECT is declared in a source file, not in a
// header.
QTEST_MAIN(RichTextTest)
#include "richtext_test.moc"
