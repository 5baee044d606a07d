// Templates and letters go through the practice's word processor and back.
// Each test saves a document, lets a word processor installed here read it and
// write it again as RTF (headless), and reads what came back. Skipped when the
// word processor is not installed.
#include "DocumentDescription.h"
#include "richtext/FieldMark.h"
#include "richtext/RtfFormat.h"
#include "richtext/RtfImages.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// A template as the program writes one: two fields, a list, a table, a picture and a page break.
void fillTemplate(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Wywiad: "));
    // A field is a character format that carries a number, here 6 and 12, and 0 marks text outside
    // a field. The runs between are given 0 explicitly, because insertText() without a format goes
    // on with the format of the text before it and would stretch the field.
    cursor.insertText(QStringLiteral("bóle głowy"), FieldMark::formatFor(6));
    cursor.insertText(QStringLiteral(" od rana, "), FieldMark::formatFor(0));
    cursor.insertText(QStringLiteral("gorączka"), FieldMark::formatFor(12));
    cursor.insertText(QStringLiteral("."), FieldMark::formatFor(0));

    // createList() turns the current paragraph into the first item, so a new one is opened first
    // to keep the sentence with the fields out of the list.
    cursor.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("morfologia krwi"));
    // A new block opened inside an item joins the same list, which makes this the second item.
    // templateComesBack() counts exactly 2.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("próby wątrobowe"));

    // The paragraph after the list must not be an item itself, or the list would come back with
    // three. The plain block format drops the item's layout, and the block is taken out of the
    // list if it is still in one.
    cursor.insertBlock(QTextBlockFormat());
    if (QTextList *list = cursor.currentList())
        list->remove(cursor.block());
    QTextTableFormat tableFormat;
    tableFormat.setBorder(1);
    // Fixed widths, one for each of the two columns, so the layout does not depend on the text in
    // the cells.
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120), QTextLength(QTextLength::FixedLength, 80)});
    QTextTable *table = cursor.insertTable(2, 2, tableFormat);
    const QStringList cells{QStringLiteral("Badanie"), QStringLiteral("Wynik"), QStringLiteral("RR"), QStringLiteral("120/80")};
    // The cells are filled row by row: i / 2 is the row and i % 2 the column, so i = 3 puts
    // "120/80" in cell (1, 1), where templateComesBack() looks for it.
    for (int i = 0; i < 4; ++i)
        table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(cells[i]);
    // insertTable() leaves the cursor in the first cell. From the end of the last cell, one block
    // further is the paragraph behind the table; without this step the picture and the second page
    // would land inside a cell.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);

    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // A picture takes one character in the text, the object replacement character, and its format
    // says which picture it is. templateComesBack() searches for that character.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      RtfImages::formatFor(document, RtfImages::fromImage(image), 48, 36));
    // The page break is a property of the paragraph that starts the new page, not a character of
    // its own, so it has to be in the format the block is inserted with.
    QTextBlockFormat newPage;
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(newPage);
    cursor.insertText(QStringLiteral("Druga strona"));
}

// The arguments are a pattern that throughWordProcessor() fills in anew for each run. Besides the
// three marks named below, %4 stands for the URL of a profile folder inside the temporary
// directory.
struct WordProcessor {
    QString program;
    QStringList arguments; // %1 the file in, %2 the folder out, %3 the file out
};

// What the word processor made of `rtf`, written back as RTF; empty when it failed.
QByteArray throughWordProcessor(const WordProcessor &processor, const QByteArray &rtf, const QTemporaryDir &dir,
                               const QString &format = QStringLiteral("rtf"))
{
    const QString in = dir.filePath(QStringLiteral("szablon.rtf"));
    QFile file(in);
    // A file written only in part counts as a failure too, so the word processor is not judged by
    // a cut-off document.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        return {};
    // Closing flushes the buffer; another process is about to read the file.
    file.close();
    // The result gets a folder of its own because it carries the same name as the input: for RTF
    // both are called szablon.rtf, and in one folder the input could be taken for the result.
    const QString outFolder = dir.filePath(QStringLiteral("wynik"));
    QDir().mkpath(outFolder);
    // The office suite is told only the folder and names its result after the input, so this path
    // has to follow the same pattern: szablon.rtf converted to txt becomes wynik/szablon.txt. The
    // other program gets the whole path through %3.
    const QString out = outFolder + QStringLiteral("/szablon.") + format;
    QStringList arguments;
    // The rows of addWordProcessors() ask for RTF, and another format is reached by rewriting the
    // argument that names it. "txt" swaps the office suite's filter for UTF-8 text, and "abw"
    // turns --to=rtf into --to=abw. An argument without a mark passes through unchanged.
    for (const QString &argument : processor.arguments)
        arguments << QString(argument).replace(QLatin1String("rtf:Rich Text Format"), format == QLatin1String("txt") ? QStringLiteral("txt:Text (encoded):UTF8") : QStringLiteral("rtf:Rich Text Format"))
                         .replace(QLatin1String("--to=rtf"), QStringLiteral("--to=") + format)
                         .replace(QLatin1String("%1"), in).replace(QLatin1String("%2"), outFolder).replace(QLatin1String("%3"), out)
                         .replace(QLatin1String("%4"), QUrl::fromLocalFile(dir.filePath(QStringLiteral("profil"))).toString());
    QProcess run;
    run.start(processor.program, arguments);
    // False both when the program could not be started and when it is not done after two minutes.
    // The exit code is not looked at: what counts is whether the result file is there.
    if (!run.waitForFinished(120000))
        return {};
    QFile result(out);
    // A missing result gives an empty array, the same sign of failure as the returns above, so
    // callers need only one check.
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

QString dataFile(const QString &name)
{
    // The macro has to be a string literal set by the build, since it is joined to the "/" when
    // compiling.
    return QStringLiteral(KURANDIS_TEST_DATA "/") + name;
}

void addWordProcessors()
{
    // The column names must match the QFETCH names in the tests. keepsLists is fetched by
    // templateComesBack() alone; the other three tests use the first two columns.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("keepsLists");
    // A profile of its own, so that a word processor the user has open does not get the job.
    QTest::addRow("office suite") << "soffice"
                                  << QStringList{"-env:UserInstallation=%4", "--headless", "--convert-to",
                                                 "rtf:Rich Text Format", "--outdir", "%2", "%1"}
                                  << true;
    // It writes list items back as paragraphs of their own, the text kept.
    QTest::addRow("word processor") << "abiword" << QStringList{"--to=rtf", "-o", "%3", "%1"} << false;
}

// The paragraphs of the word processor's own format: "level list-style text", or the text alone.
QStringList abiwordParagraphs(const QString &abw)
{
    QStringList paragraphs;
    // The lazy match ends at the first closing tag, and the dot also matches line breaks, so a
    // paragraph spread over several lines is still one match and does not run into the next.
    static const QRegularExpression paragraph(QStringLiteral("<p ([^>]*)>(.*?)</p>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression level(QStringLiteral("level=\"(\\d+)\""));
    static const QRegularExpression style(QStringLiteral("list-style:([^;\"]+)"));
    for (auto it = paragraph.globalMatch(abw); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Tags inside the paragraph are removed and runs of blanks become one, so text split over
        // several spans compares as a single string.
        const QString text = QString(match.captured(2)).remove(tag).simplified();
        if (text.isEmpty())
            continue;
        const QRegularExpressionMatch levelMatch = level.match(match.captured(1));
        const QRegularExpressionMatch styleMatch = style.match(match.captured(1));
        // Both the level and the style are needed to count as an item. A paragraph with level="1"
        // and list-style:Bullet List around "kropka 1" gives "1 Bullet List kropka 1"; "Koniec."
        // has no such pair and stays bare.
        paragraphs << (levelMatch.hasMatch() && styleMatch.hasMatch()
                           ? levelMatch.captured(1) + u' ' + styleMatch.captured(1).trimmed() + u' ' + text
                           : text);
    }
    return paragraphs;
}

QString listIdOf(const QString &abw, const QString &text)
{
    static const QRegularExpression paragraph(QStringLiteral("<p [^>]*listid=\"(\\d+)\"[^>]*>(.*?)</p>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (auto it = paragraph.globalMatch(abw); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (QString(match.captured(2)).remove(tag).simplified() == text)
            return match.captured(1);
    }
    return QStringLiteral("<none>");
}

} // namespace

class WordProcessorsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each test with the slot of the same name ending in _data. All four share the
    // same rows, so each test runs once for each word processor.
    void templateComesBack_data() { addWordProcessors(); }
    void listsComeBack_data() { addWordProcessors(); }
    void paperComesBack_data() { addWordProcessors(); }
    void tablesComeBack_data() { addWordProcessors(); }

    // Merged cells, half-point borders, cell shading and highlighted text, as
    // the program saves them, come back from the word processor as they were.
    void tablesComeBack()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // QSKIP in a test with data skips the current row only, so one missing program does not
        // keep the other from being tested.
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + QStringLiteral(" is not installed")));
        QTemporaryDir dir;
        const auto roundTrip = [&](const QString &fixture, QTextDocument &original, QTextDocument &loaded) {
            // The QVERIFY macros leave with a plain return, which a lambda returning bool cannot
            // do; a fixture that does not load therefore ends the whole run.
            if (RtfReader::load(dataFile(fixture), original) != RtfReader::LoadResult::Loaded)
                qFatal("the fixture %s cannot be loaded", qPrintable(fixture));
            const QByteArray back = throughWordProcessor({program, arguments}, RtfWriter::write(original), dir);
            RtfReader::read(back, loaded);
            return !back.isEmpty();
        };
        // The width within 1 %: lengths go through the word processor's own units.
        const auto withoutWidth = [](QStringList cells) {
            // The last entry of the list holds the table's width behind six leading characters. It
            // is taken off first, so that the remaining entries can be compared exactly and the
            // width with a tolerance.
            const int width = cells.takeLast().mid(6).toInt();
            return std::pair{cells, width};
        };

        QTextDocument merged;
        QTextDocument mergedBack;
        QVERIFY2(roundTrip("merged-cells-office-suite.rtf", merged, mergedBack), "the word processor wrote nothing");
        const auto [cells, width] = withoutWidth(tableCells(merged));
        const auto [cellsBack, widthBack] = withoutWidth(tableCells(mergedBack));
        QCOMPARE(cellsBack, cells);
        // The division is between whole numbers: a width of 9000 may be off by 90.
        QVERIFY2(std::abs(widthBack - width) <= width / 100, qPrintable(QString::number(widthBack)));

        QTextDocument shaded;
        QTextDocument shadedBack;
        QVERIFY2(roundTrip("borders-shading-office-suite.rtf", shaded, shadedBack), "the word processor wrote nothing");
        // find() gives a null cursor when the text is missing, and a null cursor has no table, so
        // the check below covers a lost text as well as a lost table.
        QTextTable *table = shadedBack.find(QStringLiteral("CRP")).currentTable();
        QVERIFY(table);
        // Half a point, to the twip it rounds to.
        QVERIFY2(std::abs(table->format().intProperty(RtfFormat::BorderTwipsProperty) - 10) <= 1,
                 qPrintable(QString::number(table->format().intProperty(RtfFormat::BorderTwipsProperty))));
        // Shading is checked in both directions: the upper cell keeps its grey, and the cell below
        // must have no brush, so shading that spread through the column would be noticed.
        QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor(217, 217, 217));
        QCOMPARE(table->cellAt(1, 0).format().background().style(), Qt::NoBrush);
        QTextCursor highlighted(&shadedBack);
        // charFormat() describes the character before the cursor. One past the start of the match
        // is therefore the format of its first letter; at the start itself it would be that of the
        // text in front.
        highlighted.setPosition(shadedBack.find(QStringLiteral("podwyższony")).selectionStart() + 1);
        QCOMPARE(highlighted.charFormat().background().color(), QColor(255, 255, 0));
    }

    // A5 from a word processor stays A5; a text of the program's own is A4.
    void paperComesBack()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + QStringLiteral(" is not installed")));
        QTextDocument a5;
        QCOMPARE(RtfReader::load(dataFile("paper-a5-office-suite.rtf"), a5), RtfReader::LoadResult::Loaded);
        QTextDocument typed;
        typed.setPlainText(QStringLiteral("Wywiad: bez zmian."));
        // Lengths are in twips, 1440 to the inch: 8391 by 11906 is 148 by 210 mm, which is A5, and
        // 11906 by 16838 is 210 by 297 mm, A4. The other four numbers are the margins.
        const std::pair<QTextDocument *, RtfFormat::Paper> cases[]{
            {&a5, {8391, 11906, 851, 851, 1134, 1134}}, {&typed, {11906, 16838, 1191, 1191, 1440, 572}}};
        for (const auto &[document, paper] : cases) {
            // A new folder for each case: the result has the same name both times, and a failed
            // second run would otherwise be read as the first one's paper.
            QTemporaryDir dir;
            const QByteArray back = throughWordProcessor({program, arguments}, RtfWriter::write(*document), dir);
            QVERIFY2(!back.isEmpty(), "the word processor wrote nothing");
            QTextDocument loaded;
            RtfReader::read(back, loaded);
            const RtfFormat::Paper read = RtfFormat::paperOf(loaded);
            // Within a twip or two: one of them keeps lengths in its own units.
            const int values[]{read.width, read.height, read.left, read.right, read.top, read.bottom};
            // Both arrays must list the lengths in the same order, since they are compared by
            // index. The index is also what the failure message shows: 0 is the width, 5 the
            // bottom margin.
            const int expected[]{paper.width, paper.height, paper.left, paper.right, paper.top, paper.bottom};
            for (int i = 0; i < 6; ++i)
                QVERIFY2(std::abs(values[i] - expected[i]) <= 2, qPrintable(QStringLiteral("%1: %2, not %3").arg(i).arg(values[i]).arg(expected[i])));
        }
    }

    // A file with nested and multi-level lists, read and saved by the program,
    // reads with the same numbers and bullets in the word processor and back.
    void listsComeBack()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + QStringLiteral(" is not installed")));
        // The numbers also show where counting goes on and where it starts again: "d. Delta"
        // continues the letters after two bullets nested in between, while the sub-items under
        // "3." begin at 3.1 although those under "2." had reached 2.2.
        const QStringList expected{
            "Zalecenia:", "1. Pierwszy", "2. Drugi", "2.1. Drugi-pierwszy", "2.2. Drugi-drugi", "2.2.1. Głębiej",
            "3. Trzeci", "3.1. Trzeci-pierwszy", "Badania:", "a. Alfa", "b. Beta", "c. Gamma", "• kropka 1",
            "• kropka 2", "d. Delta", "• kropka 3", "Koniec."};
        QTemporaryDir dir;
        QTextDocument original;
        QCOMPARE(RtfReader::load(dataFile("lists-office-suite.rtf"), original), RtfReader::LoadResult::Loaded);
        // Written once, so that the conversions below start from the same bytes.
        const QByteArray saved = RtfWriter::write(original);
        if (program == QLatin1String("soffice")) {
            // What the office suite itself shows.
            const QByteArray text = throughWordProcessor({program, arguments}, saved, dir, QStringLiteral("txt"));
            // The same expectation is used for the plain text here and for the document read back
            // at the end, so what the office suite shows and what the reader makes of its RTF have
            // to agree.
            QCOMPARE(listLabels(QString::fromUtf8(text)), expected);
        }
        if (program == QLatin1String("abiword")) {
            // Its RTF export drops list numbers even of the office suite's own
            // files; its own format says how it read the lists.
            const QString abw = QString::fromUtf8(throughWordProcessor({program, arguments}, saved, dir, QStringLiteral("abw")));
            const QStringList read = abiwordParagraphs(abw);
            // Levels count from 0 in this format, so "2.2.1. Głębiej" is at level 2. It names the
            // style of an item and not its number, which is why the restarts are checked through
            // the list ids below.
            QCOMPARE(read, (QStringList{"Zalecenia:", "0 Numbered List Pierwszy", "0 Numbered List Drugi",
                                        "1 Numbered List Drugi-pierwszy", "1 Numbered List Drugi-drugi",
                                        "2 Numbered List Głębiej", "0 Numbered List Trzeci",
                                        "1 Numbered List Trzeci-pierwszy", "Badania:", "0 Lower Case List Alfa",
                                        "0 Lower Case List Beta", "0 Lower Case List Gamma", "1 Bullet List kropka 1",
                                        "1 Bullet List kropka 2", "0 Lower Case List Delta", "1 Bullet List kropka 3",
                                        "Koniec."}));
            // Sub-items under another item are a list of their own: they count from 1 again.
            QVERIFY(listIdOf(abw, "Drugi-drugi") != listIdOf(abw, "Trzeci-pierwszy"));
            QVERIFY(listIdOf(abw, "kropka 2") != listIdOf(abw, "kropka 3"));
            // The comparison of the RTF read back would fail without list numbers, so this row
            // ends here.
            return;
        }
        const QByteArray back = throughWordProcessor({program, arguments}, saved, dir);
        QVERIFY2(!back.isEmpty(), "the word processor wrote nothing");
        QTextDocument loaded;
        RtfReader::read(back, loaded);
        QCOMPARE(listLabels(loaded), expected);
    }


    void templateComesBack()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, keepsLists);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + QStringLiteral(" is not installed")));
        QTemporaryDir dir;
        QTextDocument original;
        fillTemplate(original);

        const QByteArray back = throughWordProcessor({program, arguments}, RtfWriter::write(original), dir);
        QVERIFY2(!back.isEmpty(), "the word processor wrote nothing");
        QTextDocument loaded;
        RtfReader::read(back, loaded);

        // The fields keep their numbers, over the same text.
        for (const auto &[number, text] : {std::pair{6, QStringLiteral("bóle głowy")}, std::pair{12, QStringLiteral("gorączka")}}) {
            // Searching by text keeps the test independent of positions, which may shift when the
            // word processor adds or drops paragraphs.
            const QTextCursor found = loaded.find(text);
            QVERIFY2(!found.isNull(), qPrintable(text));
            // One past the start lies inside the field. Start and length are compared as well as
            // the number: a field 6 that had grown by the blank after "bóle głowy" would have
            // length 11 instead of 10.
            const FieldMark::Span span = FieldMark::fieldAt(loaded, found.selectionStart() + 1);
            QCOMPARE(span.number, number);
            QCOMPARE(span.start, found.selectionStart());
            QCOMPARE(span.length, int(text.size()));
        }
        QCOMPARE(FieldMark::fieldAt(loaded, loaded.find(QStringLiteral("od rana")).selectionStart() + 1).number, 0);

        const QTextBlock item = loaded.find(QStringLiteral("próby wątrobowe")).block();
        // Compared both ways: a word processor listed as losing its lists fails here once it keeps
        // them, and its row then needs changing.
        QCOMPARE(item.textList() != nullptr, keepsLists);
        if (keepsLists)
            QCOMPARE(item.textList()->count(), 2);

        const QTextCursor cell = loaded.find(QStringLiteral("120/80"));
        QVERIFY(!cell.isNull());
        QTextTable *table = cell.currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("120/80"));

        // Only the picture's place in the text is checked, not its size or colours.
        QVERIFY(loaded.toRawText().contains(QChar::ObjectReplacementCharacter));
        const QTextBlock secondPage = loaded.find(QStringLiteral("Druga strona")).block();
        // The policy is a set of flags, so the one that matters is picked out and others do not
        // disturb the check.
        QVERIFY(secondPage.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    }
};

// Supplies main() with the application object that fonts and documents need. The .moc file is
// included because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(WordProcessorsTest)
#include "wordprocessors_test.moc"
