/*
 * Checks printouts from the layout rules down to finished PDF pages. Most tests drive a
 * PrintLayout over a recording printer, which keeps the page, position and font of each line, and
 * compare these with positions worked out from the page size in twips. Others send the same calls
 * to a PDF file or the preview and read the result back with pdftotext or pdfinfo, or go through
 * the program and its printer factory. A printout runs from BeginPrintout, through its lines and
 * page breaks, to EndPrintout, which adds the closing footer. After the first failure the layout
 * shows one message and ignores the calls that follow.
 */
#include "app/Program.h"
#include "app/Settings.h"
#include "printing/LineWrap.h"
#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PreviewPrinterSurface.h"
#include "printing/PreviewWindow.h"
#include "printing/PrinterChoice.h"
#include "printing/QtPrinterSurface.h"
#include "support/RecordedPrintout.h"
#include "support/RecordingPrinter.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using Line = RecordingPrinter::Line;
using Step = RecordingPrinter::Step;

namespace {

// A4 portrait: W = 11906, H = 16838.
constexpr int tenthOfA4Width = 1191;      // 0.1 x W
// 0.4 x 11906 = 4762.4, rounded to the nearest twip.
constexpr int valueColumnOnA4 = 4762;     // 0.4 x W
constexpr int middleOfA4 = 5953;          // W / 2
constexpr int footerTopOnA4 = 12628;      // 0.75 x H = 12628.5, halves to even
// Rounded down and not to the nearest, since this is the last whole twip above the break line:
// 11786 is less than 11786.6, and 11787 is already past it.
constexpr int lastLineInPlaceOnA4 = 11786; // 0.7 x H = 11786.6
constexpr int line12 = 12 * 23;           // recording printer's line height at 12 pt

// One printout of a small practice with its address and tax number too.
struct Printout : RecordedPrintout {
    Printout()
    {
        settings.setValue("Nazwa2", "lek. med. Anna Żak");
        settings.setValue("Adres", "ul. Piotrkowska 1");
        settings.setValue("Kod", "90-001");
        settings.setValue("NIP", "725-000-00-00");
    }
    void placeAt(int y) { printer.setCurrentY(y); }
    // Needs at least one printed line, as QList::last() must not be called on an empty list.
    Line last() const { return printer.lines().last(); }
};

// The expected font of a plain or bold line; the two flags after bold stay false.
PrintFont font(const QString &face, int size, bool bold = false)
{
    return PrintFont{face, size, bold, false, false};
}

// Takes the text of the whole file, or of one page when the page is above 0, counting from 1. The
// "-" sends the text to standard output, and UTF-8 is asked for so that Polish letters survive.
// pdftotext ends each page with a form feed, which callers count to get the number of pages.
QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args{"-enc", "UTF-8"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    QProcess run;
    run.start("pdftotext", args << pdf << "-");
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// "Page size:      459.2 x 323.15 pts" of the first page, in points.
QSizeF pdfPageSize(const QString &pdf)
{
    QProcess run;
    run.start("pdfinfo", {pdf});
    run.waitForFinished(30000);
    const QString info = QString::fromUtf8(run.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
    // Without a match the size is the default QSizeF, -1 x -1, which cannot pass for a paper size
    // in the comparison.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

} // namespace

// A slot ending in _data supplies the rows for the slot it is named after. Rows hold enum values
// as int, and the test casts them back.
class PrintingTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each of its rows. A printout sets a busy cursor for the whole
    // application, so one left behind by an earlier printout shows up here.
    void init() { QVERIFY(!QGuiApplication::overrideCursor()); }

    void fontSizesFollowThePage_data();
    void fontSizesFollowThePage();
    void lineOnTheBreakLineStartsANewPage_data();
    void lineOnTheBreakLineStartsANewPage();
    void pageBreakFooters_data();
    void pageBreakFooters();
    void closingFooterKeepsTheLastLinesFont();
    void wrappedLines_data();
    void wrappedLines();
    void longFooterLinesWrapWithinThePage();
    void titleStandsAtAQuarterOfTheWidth();
    void textBlockLines_data();
    void textBlockLines();
    void textBlockGoesOnOverABreakInItsOwnFont();
    void textBlockStartingBelowTheBreakLine();
    void labelledValueSharesItsLine();
    void labelledBlockStartsBelowItsLabel();
    void practiceHeader();
    void practiceHeaderAlignsWithTheWindowFont();
    void positionOutsideSixteenBitsIsSkipped();
    void printerFailureEndsThePrintout_data();
    void printerFailureEndsThePrintout();
    void callerFailureEndsThePrintoutOnce();
    void richTextIsRecordedAndItsFailureReported();
    void richTextOverPagesGetsFootersAndIsFollowed_data();
    void richTextOverPagesGetsFootersAndIsFollowed();

    void pdfFileNamesCountOnWhenTaken();
    void pdfFolderIsMadeOrThePrintoutFails();
    void missingSystemPrinterFailsThePrintout();
    void pdfKeepsPolishLetters();
    void pdfPaperSizes_data();
    void pdfPaperSizes();
    void failedPdfPrintoutLeavesNoFile();
    void pdfOfAThreePageRichText_data();
    void pdfOfAThreePageRichText();
    void previewDrawsThePrintoutAgainOnAnyPrinter();
    void previewOpensOnMostOfTheScreenAtThePagesWidth();
    void demonstrationPrintout();
    void printoutThroughTheProgramIsRecordedLineByLine();
    void printerFailureThroughTheProgramIsReported();
};

// The printed sizes fit a scale of 16834 divided by the page height; the width plays no part.
// Letter is 15840 high, so 12 x 1.063 = 12.75 gives 13. A4 on its side is 11906 high, so 12 x
// 1.414 = 16.97 gives 17. Upright A4 comes to just under 1, and rounding keeps its sizes
// unchanged.
void PrintingTest::fontSizesFollowThePage_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("nominal");
    QTest::addColumn<int>("printed");

    const QSize a4 = paperSizeTwips(PaperSize::A4, PageOrientation::Portrait);
    const QSize letter = paperSizeTwips(PaperSize::Letter, PageOrientation::Portrait);
    const QSize a4Landscape = paperSizeTwips(PaperSize::A4, PageOrientation::Landscape);
    const QSize halfScale(11906, 2 * 16834); // page scale exactly 0.5

    QTest::newRow("A4 portrait keeps 12") << a4 << 12 << 12;
    QTest::newRow("A4 portrait keeps 14") << a4 << 14 << 14;
    QTest::newRow("A4 portrait keeps 20") << a4 << 20 << 20;
    QTest::newRow("Letter 12 -> 13") << letter << 12 << 13;
    QTest::newRow("Letter 14 -> 15") << letter << 14 << 15;
    QTest::newRow("A4 landscape 12 -> 17") << a4Landscape << 12 << 17;
    QTest::newRow("C6 envelope landscape 30 -> 78")
        << paperSizeTwips(PaperSize::EnvelopeC6, PageOrientation::Landscape) << 30 << 78;
    // At a scale of 0.5, odd sizes end in a half, and halves go to the even number: 2.5 down to 2,
    // but 3.5 up to 4 and 1.5 up to 2.
    QTest::newRow("half 2.5 -> 2") << halfScale << 5 << 2;
    QTest::newRow("half 3.5 -> 4") << halfScale << 7 << 4;
    QTest::newRow("half 1.5 -> 2") << halfScale << 3 << 2;
}

void PrintingTest::fontSizesFollowThePage()
{
    QFETCH(QSize, page);
    QFETCH(int, nominal);
    QFETCH(int, printed);

    Printout p;
    // The page has to be set before the line is printed, since the font size is worked out from
    // the page height.
    p.printer.setCustomPage(page.width(), page.height());
    p.layout.PrintLine("Tekst", "Arial", nominal);

    QCOMPARE(p.last().font.size, printed);
    QCOMPARE(p.layout.scaledFontSize(nominal), printed);
}

// A line starts a new page when its top lies on or below 0.7 x H; above that it stays where the
// caller put it, here at x 3000. The height of the line itself is not counted. On the small page
// the scale is 16834 / 10000, so 12 pt becomes 20 pt and the empty line on top takes 20 x 23 = 460
// twips.
void PrintingTest::lineOnTheBreakLineStartsANewPage_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("printedPage");
    QTest::addColumn<int>("printedX");
    QTest::addColumn<int>("printedY");

    const QSize a4 = paperSizeTwips(PaperSize::A4, PageOrientation::Portrait);
    // After a break the line comes below one empty line in the footer's size, at 0.1 x W.
    QTest::newRow("A4 last place above the break") << a4 << lastLineInPlaceOnA4 << 1 << 3000 << lastLineInPlaceOnA4;
    QTest::newRow("A4 first place past the break") << a4 << lastLineInPlaceOnA4 + 1 << 2 << tenthOfA4Width << line12;
    // 0.7 x 10000 is a whole twip; 12 pt scales to 20 pt on this page.
    QTest::newRow("exactly on 0.7 x H") << QSize(10000, 10000) << 7000 << 2 << 1000 << 20 * 23;
    QTest::newRow("one twip above 0.7 x H") << QSize(10000, 10000) << 6999 << 1 << 3000 << 6999;
}

void PrintingTest::lineOnTheBreakLineStartsANewPage()
{
    QFETCH(QSize, page);
    QFETCH(int, y);
    QFETCH(int, printedPage);
    QFETCH(int, printedX);
    QFETCH(int, printedY);

    Printout p;
    // A footer short enough not to wrap on the small page.
    p.settings.setValue("Stopka1", "Gabinet");
    p.printer.setCustomPage(page.width(), page.height());
    p.placeAt(y);
    p.printer.setCurrentX(3000);
    p.layout.PrintLine("Rozpoznanie", "Arial", 12);

    const Line line = p.last();
    QCOMPARE(line.page, printedPage);
    QCOMPARE(line.x, printedX);
    QCOMPARE(line.y, printedY);
    // a break prints the footer's three lines and the new page's empty line first
    QCOMPARE(p.printer.lines().size(), printedPage == 2 ? 5 : 1);
}

// The second footer line is Stopka2 when it is set, otherwise the page number. An empty Stopka1 is
// still printed, which keeps the second line at the same height.
void PrintingTest::pageBreakFooters_data()
{
    QTest::addColumn<QString>("stopka1");
    QTest::addColumn<QString>("stopka2");
    QTest::addColumn<QStringList>("secondLines"); // second footer line of pages 1, 2 and 3

    QTest::newRow("page numbers without Stopka2")
        << "Gabinet czynny pn-pt 8-16" << "" << QStringList{"Strona: 1", "Strona: 2", "Strona: 3"};
    QTest::newRow("Stopka2 instead of page numbers")
        << "Gabinet czynny pn-pt 8-16" << "Dziękujemy za wizytę" << QStringList(3, "Dziękujemy za wizytę");
    QTest::newRow("empty Stopka1 still takes its line")
        << "" << "" << QStringList{"Strona: 1", "Strona: 2", "Strona: 3"};
}

void PrintingTest::pageBreakFooters()
{
    QFETCH(QString, stopka1);
    QFETCH(QString, stopka2);
    QFETCH(QStringList, secondLines);

    Printout p;
    p.settings.setValue("Stopka1", stopka1);
    p.settings.setValue("Stopka2", stopka2);
    p.layout.BeginPrintout();
    p.layout.BreakPage();
    p.layout.BreakPage();
    p.layout.EndPrintout();

    for (int page = 1; page <= 3; ++page) {
        const QList<Line> lines = p.printer.linesOnPage(page);
        // The first line of a page is empty: on page 1 it comes from opening the document, on
        // later pages from the break. A footer printed by a break ends with a line holding one
        // space. The closing footer on page 3 has no such line.
        QStringList expected{"", stopka1, secondLines[page - 1]};
        if (page < 3)
            expected << " ";
        QStringList texts;
        for (const Line &line : lines)
            texts << line.text;
        QCOMPARE(texts, expected);
        QCOMPARE(lines[1].x, middleOfA4);
        QCOMPARE(lines[1].y, footerTopOnA4);
        QCOMPARE(lines[2].x, middleOfA4);
        // This holds on page 3 too, because the break before it left the font at 12 pt. A closing
        // footer takes the size of the last line printed.
        QCOMPARE(lines[2].y, footerTopOnA4 + line12);
    }
    // One document was ended, and it had 3 pages.
    QCOMPARE(p.printer.pagesOfEndedDocuments(), QList<int>{3});
    QVERIFY(p.dialogs.shown().isEmpty());
}

// A break prints its footer at 12 pt but keeps the face and the bold of the line before it. The
// closing footer keeps the size as well, so after a 14 pt line its two lines stand 14 x 23 = 322
// twips apart instead of 276.
void PrintingTest::closingFooterKeepsTheLastLinesFont()
{
    Printout broken;
    broken.layout.PrintLine("KOWALSKI", "Times New Roman", 14, true);
    broken.layout.BreakPage();
    QCOMPARE(broken.printer.lines()[1].font, font("Times New Roman", 12, true));

    Printout closed;
    closed.layout.PrintLine("KOWALSKI", "Times New Roman", 14, true);
    closed.layout.PrintFooter();
    const QList<Line> lines = closed.printer.lines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1].font, font("Times New Roman", 14, true));
    QCOMPARE(lines[2].font, font("Times New Roman", 14, true));
    QCOMPARE(lines[2].y, footerTopOnA4 + 14 * 23);
}

// Width is counted in characters here, so the breaks can be checked by hand. A line may fill the
// room exactly: "Gabinet Lekarski, ul. Lipowa 12, 00-950" has 39 characters and stays whole. The
// space at which a line breaks is dropped.
void PrintingTest::wrappedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room"); // in characters
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "00-950 Warszawa" << 15 << QStringList{"00-950 Warszawa"};
    QTest::newRow("empty") << "" << 10 << QStringList{""};
    QTest::newRow("last word goes down")
        << "Gabinet Lekarski, ul. Lipowa 12, 00-950 Warszawa" << 39
        << QStringList{"Gabinet Lekarski, ul. Lipowa 12, 00-950", "Warszawa"};
    QTest::newRow("over three lines") << "ul. Lipowa 12, 00-950 Warszawa" << 10
                                      << QStringList{"ul. Lipowa", "12, 00-950", "Warszawa"};
    // The long number does not fit beside "NIP" nor on a line of its own. It starts on a new line
    // and is cut into pieces of 6, 6 and 1 digits, so nothing is lost.
    QTest::newRow("a word wider than the room is split, never cut")
        << "NIP 1234567890123" << 6 << QStringList{"NIP", "123456", "789012", "3"};
    QTest::newRow("spaces inside a line stay") << "a  b c" << 4 << QStringList{"a  b", "c"};
    // Each line takes at least one letter even when none fits, otherwise wrapping would never come
    // to an end.
    QTest::newRow("no room still prints every letter") << "ab" << 0 << QStringList{"a", "b"};
}

void PrintingTest::wrappedLines()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(QStringList, lines);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class. The last argument measures a piece of text; here it returns the number of
    // characters.
    QCOMPARE(::wrappedLines(text, room, [](const QString &piece) { return int(piece.size()); }), lines);
}

// A footer line longer than the room from the middle of the page to its right
// margin goes on below, at the middle again, on a page break and at the end.
void PrintingTest::longFooterLinesWrapWithinThePage()
{
    Printout p;
    p.settings.setValue("Stopka1", "Gabinet Lekarski, ul. Lipowa 12, 00-950 Warszawa");
    p.settings.setValue("Stopka2", "Zapraszamy od poniedziałku do piątku w godzinach 8-16");
    p.layout.BeginPrintout();
    p.layout.BreakPage();
    p.layout.EndPrintout();

    // The room is 10715 - 5953 = 4762 twips, and both footer texts are wider, so each takes two
    // lines. The second text starts below the wrapped first one, not at a fixed place.
    const QStringList footer{"Gabinet Lekarski, ul. Lipowa 12, 00-950", "Warszawa",
                             "Zapraszamy od poniedziałku do piątku w", "godzinach 8-16"};
    const int rightMargin = 10715; // 0.9 x W
    for (int page = 1; page <= 2; ++page) {
        const QList<Line> lines = p.printer.linesOnPage(page);
        QStringList texts;
        for (qsizetype i = 1; i <= footer.size() && i < lines.size(); ++i) {
            const Line &line = lines[i];
            texts << line.text;
            QCOMPARE(line.x, middleOfA4);
            QCOMPARE(line.y, footerTopOnA4 + int(i - 1) * line12);
            QVERIFY2(line.x + RecordingPrinter::widthFor(line.text, line.font.size) <= rightMargin,
                     qPrintable(line.text));
        }
        QCOMPARE(texts, footer);
    }
}

void PrintingTest::titleStandsAtAQuarterOfTheWidth()
{
    Printout p;
    // The x set here must have no effect, because a title chooses its own.
    p.printer.setCurrentX(100);
    p.layout.PrintTitle("ROZPOZNANIE", "Arial", 20, true, false, true);
    QCOMPARE(p.last().x, 2976); // 11906 / 4 = 2976.5, halves to even
    QCOMPARE(p.last().font, (PrintFont{"Arial", 20, true, false, true}));

    // 12000 is past the break line, so the title goes to page 2. It still stands at a quarter of
    // the width there, not at the 0.1 x W where a plain line lands after a break.
    p.placeAt(12000);
    p.layout.PrintTitle("LEKI", "Arial", 20, true);
    QCOMPARE(p.last().page, 2);
    QCOMPARE(p.last().x, 2976);
}

// Text is cut at CR LF and at a lone LF. A line end closing the text leaves one more empty line,
// and an empty text still prints one line, so the block takes up room in both cases. There is no
// wrapping at the margin, unlike in the footer.
void PrintingTest::textBlockLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("two lines") << "Amoksycylina\r\n1 x 500 mg" << QStringList{"Amoksycylina", "1 x 500 mg"};
    QTest::newRow("ending with CR LF gives an empty line")
        << "Amoksycylina\r\n1 x 500 mg\r\n" << QStringList{"Amoksycylina", "1 x 500 mg", ""};
    QTest::newRow("empty text gives one empty line") << "" << QStringList{""};
    QTest::newRow("empty line inside") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("lines from a text box end with LF") << "Żółć\ngęś" << QStringList{"Żółć", "gęś"};
    QTest::newRow("long line is not wrapped") << QString(300, 'x') << QStringList{QString(300, 'x')};
}

void PrintingTest::textBlockLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    Printout p;
    p.placeAt(5000);
    // The last argument is the left edge as a share of the page width, and each line of the block
    // starts there.
    p.layout.PrintTextBlock(text, "Arial", 12, false, false, false, 0.2f);

    QCOMPARE(p.printer.texts(), lines);
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(p.printer.lines()[i].x, 2381); // 0.2 x 11906
        QCOMPARE(p.printer.lines()[i].y, 5000 + i * line12);
    }
}

void PrintingTest::textBlockGoesOnOverABreakInItsOwnFont()
{
    Printout p;
    // The third line would start at 11200 + 2 x 322 = 11844, past 11786.6, so the break falls
    // inside the block.
    p.placeAt(11200); // lines at 11200, 11522; the third would start at 11844
    p.layout.PrintTextBlock("jeden\r\ndwa\r\ntrzy\r\ncztery", "Courier New", 14, true, false, false, 0.2f);

    const QList<Line> first = p.printer.linesOnPage(1);
    // Two lines of the block and the three footer lines of a break.
    QCOMPARE(first.size(), 5);
    QCOMPARE(first[0].text, "jeden");
    QCOMPARE(first[1].text, "dwa");
    QCOMPARE(first[1].y, 11522);
    QCOMPARE(first[2].font, font("Courier New", 12, true)); // the footer keeps the block's face and bold

    const QList<Line> second = p.printer.linesOnPage(2);
    QCOMPARE(second.size(), 3);
    QCOMPARE(second[1].text, "trzy");
    QCOMPARE(second[2].text, "cztery");
    // The break changes the size to 12 pt and moves x to 0.1 x W. The block has to restore both
    // its own font and its own left edge for the lines that follow.
    for (const Line &line : second.mid(1)) {
        QCOMPARE(line.x, 2381);
        QCOMPARE(line.font, font("Courier New", 14, true));
    }
    // The empty line at the top of the new page is 12 pt high, 276 twips, though the block is in
    // 14 pt. The next line comes at 276 + 322 = 598.
    QCOMPARE(second[1].y, line12);
    QCOMPARE(second[2].y, line12 + 14 * 23);
}

// Here the break comes before the first line of the block. That line must stand at 0.4 x W like
// the second one and not at 0.1 x W, where the break leaves the position.
void PrintingTest::textBlockStartingBelowTheBreakLine()
{
    Printout p;
    p.placeAt(13000);
    p.layout.PrintTextBlock("jeden\r\ndwa", "Arial", 12, false, false, false, 0.4f);

    QCOMPARE(p.printer.linesOnPage(1).size(), 3); // the footer only
    const QList<Line> second = p.printer.linesOnPage(2);
    QCOMPARE(second.size(), 3);
    QCOMPARE(second[1].text, "jeden");
    QCOMPARE(second[1].x, valueColumnOnA4);
    QCOMPARE(second[2].text, "dwa");
    QCOMPARE(second[2].x, valueColumnOnA4);
}

void PrintingTest::labelledValueSharesItsLine()
{
    Printout p;
    p.placeAt(5000);
    p.layout.PrintLabelledValue("Nazwisko: ", "Kowalski", 14, true);
    QList<Line> lines = p.printer.lines();
    QCOMPARE(lines[0].x, tenthOfA4Width);
    QCOMPARE(lines[0].y, 5000);
    QCOMPARE(lines[0].font, font("Arial", 12));
    QCOMPARE(lines[1].x, valueColumnOnA4);
    QCOMPARE(lines[1].y, 5000);
    QCOMPARE(lines[1].font, font("Arial", 14, true));
    // The place for the next line follows from the value's 14 pt, 5000 + 322 = 5322, and not from
    // the smaller 12 pt label.
    QCOMPARE(p.printer.currentY(), 5000 + 14 * 23);

    // A label whose line starts a new page has its value beside it there.
    p.placeAt(lastLineInPlaceOnA4 + 1);
    p.layout.PrintLabelledValue("Imię: ", "Jan", 12, false);
    const QList<Line> second = p.printer.linesOnPage(2);
    QCOMPARE(second.size(), 3);
    QCOMPARE(second[1].text, "Imię: ");
    QCOMPARE(second[2].text, "Jan");
    // The value takes its height from where the label was really printed. With the height from
    // before the break it would stand far down the new page, away from its label.
    QCOMPARE(second[2].y, second[1].y);
    QCOMPARE(second[2].x, valueColumnOnA4);
}

// Unlike a single value, a block begins one line below its label: the label at 5000, the block at
// 5276 and 5552.
void PrintingTest::labelledBlockStartsBelowItsLabel()
{
    Printout p;
    p.placeAt(5000);
    p.layout.PrintLabelledBlock("Uczulenia: ", "penicylina\r\npyłki traw");
    const QList<Line> lines = p.printer.lines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].x, tenthOfA4Width);
    QCOMPARE(lines[0].y, 5000);
    QCOMPARE(lines[1].text, "penicylina");
    QCOMPARE(lines[1].x, valueColumnOnA4);
    QCOMPARE(lines[1].y, 5000 + line12);
    QCOMPARE(lines[2].x, valueColumnOnA4);
    QCOMPARE(lines[2].y, 5000 + 2 * line12);
}

void PrintingTest::practiceHeader()
{
    Printout p;
    p.layout.BeginPrintout();
    p.layout.PrintPracticeHeader(0.9f, QApplication::font());

    struct Expected {
        QString text;
        int x; // -1: right-aligned, checked elsewhere
        int y;
        PrintFont font;
    };
    // 230 twips. The date and the time are at the right edge, while the name and address start
    // again higher up the scale of the page, at 842, which is 0.05 x 16838 = 841.9.
    const int top = 10 * 23; // below the empty line that opens the document in the default 10 pt
    const QList<Expected> expected{
        {"Łódź 15.06.09", -1, top, font("Arial", 12)},
        {"10:30", -1, top + line12, font("Arial", 12)},
        {"Gabinet Lekarski", tenthOfA4Width, 842, font("Arial", 14, true)},
        {"lek. med. Anna Żak", tenthOfA4Width, 842 + 322, font("Arial", 12)},
        {"", tenthOfA4Width, 842 + 322 + line12, font("Arial", 12)},
        {"ul. Piotrkowska 1", tenthOfA4Width, 842 + 322 + 2 * line12, font("Arial", 12)},
        {"90-001 Łódź", tenthOfA4Width, 842 + 322 + 3 * line12, font("Arial", 12)},
        {"NIP 725-000-00-00", tenthOfA4Width, 842 + 322 + 4 * line12, font("Arial", 12)},
    };
    // Leaves out the empty line that opens the document.
    const QList<Line> lines = p.printer.lines().mid(1);
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(lines[i].text, expected[i].text);
        // The right-aligned lines depend on the width of the text in the window font, which
        // differs between machines, so their x is not compared here.
        if (expected[i].x >= 0)
            QCOMPARE(lines[i].x, expected[i].x);
        QCOMPARE(lines[i].y, expected[i].y);
        QCOMPARE(lines[i].font, expected[i].font);
    }
    // The last header line is at 842 + 322 + 4 x 276 = 2268 and ends at 2544, and the gap
    // multiplies that by 1.2. The line with no text has taken its 276 twips too.
    QCOMPARE(p.printer.currentY(), 3053); // section gap: 1.2 x 2544 = 3052.8
}

void PrintingTest::practiceHeaderAlignsWithTheWindowFont()
{
    const auto dateLineX = [](float rightEdge, const QFont &windowFont) {
        Printout p;
        p.layout.PrintPracticeHeader(rightEdge, windowFont);
        return p.printer.lines()[0].x;
    };
    QFont small("Liberation Sans");
    small.setPointSize(8);
    QFont large = small;
    large.setPointSize(16);

    // 0.8 and 0.9 of the width lie 1190.6 twips apart, whatever the text's width.
    QVERIFY(qAbs(dateLineX(0.9f, small) - dateLineX(0.8f, small) - 1191) <= 1);
    // The width is the window font's, not the printer's: a larger window font moves the line left.
    QVERIFY(dateLineX(0.9f, large) < dateLineX(0.9f, small) - 500);
}

// A signed 16-bit number ends at 32767, and 3.0 x 16838 = 50514 is above it. The new x is still
// taken, y keeps its old value, and the printout goes on without a message.
void PrintingTest::positionOutsideSixteenBitsIsSkipped()
{
    Printout p;
    p.placeAt(4000);
    p.layout.SetPrintPosition(0.5f, 3.0f); // Y = 50514 does not fit
    QCOMPARE(p.printer.currentX(), middleOfA4);
    QCOMPARE(p.printer.currentY(), 4000);

    p.layout.PrintLine("dalej", "Arial", 12);
    QCOMPARE(p.last().y, 4000);
    QVERIFY(!p.layout.failed());
    QVERIFY(p.dialogs.shown().isEmpty());
}

void PrintingTest::printerFailureEndsThePrintout_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("linesPrinted");

    // The printout below prints 17 lines: 1 opening, 8 header, 1 title, 3 footer,
    // 1 on the new page, 1 line, 2 closing footer.
    QTest::newRow("printer cannot be opened") << int(Step::Open) << 1 << 0;
    // The opening empty line counts as the first and the date as the second, so the time line is
    // the one that fails, and two lines are left.
    QTest::newRow("third line fails") << int(Step::PrintLine) << 3 << 2;
    // 1 + 8 + 1 + 3 = 13: the footer is already on the old page when the new page is refused.
    QTest::newRow("new page fails") << int(Step::NewPage) << 1 << 13;
    // All 17 lines are out, yet the printout still counts as failed. The line tried after the end
    // adds nothing.
    QTest::newRow("document cannot be ended") << int(Step::EndDocument) << 1 << 17;
}

void PrintingTest::printerFailureEndsThePrintout()
{
    QFETCH(int, step);
    QFETCH(int, occurrence);
    QFETCH(int, linesPrinted);

    Printout p;
    // The failure is set before the printout begins, because opening the printer is one of the
    // steps that can fail.
    p.printer.failAt(Step(step), occurrence);
    p.layout.BeginPrintout();
    p.layout.PrintPracticeHeader(0.9f, QApplication::font());
    p.layout.PrintTitle("ROZPOZNANIE", "Arial", 20, true, false, true);
    p.layout.SectionGap();
    p.layout.BreakPage();
    p.layout.PrintLine("Angina", "Arial", 12);
    p.layout.EndPrintout();
    p.layout.PrintLine("po końcu", "Arial", 12);

    QVERIFY(p.layout.failed());
    QCOMPARE(p.printer.lines().size(), linesPrinted);
    // A printout that has failed is not ended as a document, even though EndPrintout is called.
    // However many calls follow the failure, there is one message and the busy cursor is taken
    // back.
    QCOMPARE(p.printer.endedDocuments(), 0);
    QCOMPARE(p.dialogs.shown().size(), 1);
    QCOMPARE(p.dialogs.shown()[0].kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(p.dialogs.shown()[0].text, "Błąd drukarki!!!");
    QCOMPARE(p.dialogs.shown()[0].title, "Wydruk");
    QVERIFY(!QGuiApplication::overrideCursor());
}

void PrintingTest::callerFailureEndsThePrintoutOnce()
{
    Printout p;
    p.layout.BeginPrintout();
    QVERIFY(QGuiApplication::overrideCursor()); // busy while it prints
    p.layout.PrintLine("Kowalski", "Arial", 12);
    // A caller can report its own failure, for instance when a value cannot be read. The second
    // call must show no second message and must not take the cursor back twice.
    p.layout.fail();
    p.layout.fail();
    p.layout.PrintLine("Jan", "Arial", 12);
    p.layout.EndPrintout();

    QCOMPARE(p.printer.texts(), (QStringList{"", "Kowalski"}));
    QCOMPARE(p.dialogs.messages(), QStringList{"Błąd drukarki!!!"});
    QCOMPARE(p.printer.endedDocuments(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void PrintingTest::richTextIsRecordedAndItsFailureReported()
{
    QTextDocument letter;
    letter.setHtml("<p><b>Szanowny Panie,</b></p><p>zapraszamy na wizytę.</p>");

    Printout p;
    p.layout.BeginPrintout();
    p.layout.BreakPage();
    // Top, left and right edges are in twips. They are handed to the printer unchanged, on the
    // page that is current at the time, which is page 2 after the break.
    p.layout.printRichText(letter, 3000, 1191, 10716);
    QCOMPARE(p.printer.richTexts().size(), 1);
    const RecordingPrinter::RichText drawn = p.printer.richTexts()[0];
    QCOMPARE(drawn.page, 2);
    QCOMPARE(drawn.top, 3000);
    QCOMPARE(drawn.left, 1191);
    QCOMPARE(drawn.right, 10716);
    QCOMPARE(drawn.text, "Szanowny Panie,\nzapraszamy na wizytę.");
    QVERIFY(!p.layout.failed());

    Printout failing;
    failing.printer.failAt(Step::RichText);
    failing.layout.BeginPrintout();
    failing.layout.printRichText(letter, 3000, 1191, 10716);
    failing.layout.EndPrintout();
    QVERIFY(failing.layout.failed());
    QCOMPARE(failing.dialogs.messages(), QStringList{"Błąd drukarki!!!"});
    // Only the empty opening line was printed. EndPrintout adds no footer after a failure.
    QCOMPARE(failing.printer.lines().size(), 1);
}

namespace {

// The document belongs to the parent. With a null parent the caller has to delete it, which the
// tests here do with a QScopedPointer. Each line becomes a paragraph of its own, so the lines can
// be counted again in the printed pieces.
QTextDocument *numberedLines(int count, QObject *parent)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Wiersz %1 tekstu badania").arg(i);
    auto *document = new QTextDocument(parent);
    document->setPlainText(lines.join(u'\n'));
    return document;
}

} // namespace

// The two rows differ in where the text must stop and where it goes on. Down to 11786 at most 31
// lines fit on the first page and 37 on later ones; down to 16266 it is 48 and 58. So 120 lines
// need at least four pages in the first case and three in the second.
void PrintingTest::richTextOverPagesGetsFootersAndIsFollowed_data()
{
    QTest::addColumn<bool>("footers");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("nextTop");
    QTest::addRow("printout with footers, to the break line") << true << lastLineInPlaceOnA4 << 1440;
    QTest::addRow("examination printout, nearly the whole page") << false << 16266 << 0;
}

void PrintingTest::richTextOverPagesGetsFootersAndIsFollowed()
{
    QFETCH(bool, footers);
    QFETCH(int, bottom);
    QFETCH(int, nextTop);
    QScopedPointer<QTextDocument> text(numberedLines(120, nullptr));
    Printout p;
    p.layout.BeginPrintout();
    p.layout.PrintLine("Przed tekstem", "Arial", 12);
    // The short call relies on its defaults, which have to match the first row: text down to the
    // break line, 1440 on the next page, and footers.
    if (footers)
        p.layout.printRichText(*text, 3000, 1191, 10716);
    else
        p.layout.printRichText(*text, 3000, 1191, 10716, bottom, nextTop, false);
    p.layout.PrintLine("Po tekście", "Arial", 12);
    p.layout.EndPrintout();
    QVERIFY(!p.layout.failed());

    const QList<RecordingPrinter::RichText> pieces = p.printer.richTexts();
    QVERIFY2(pieces.size() >= 3, qPrintable(QString::number(pieces.size())));
    QStringList printed;
    for (int i = 0; i < pieces.size(); ++i) {
        // Each piece is on a page of its own, one after another. The first begins at the asked top
        // of 3000 and the others at the top meant for following pages.
        QCOMPARE(pieces[i].page, i + 1);
        QCOMPARE(pieces[i].top, i == 0 ? 3000 : nextTop);
        QVERIFY(pieces[i].top + int(pieces[i].text.count(u'\n') + 1) * line12 <= bottom);
        printed << pieces[i].text;
    }
    // Joining the pieces must give back the whole text, so no line is lost or printed twice where
    // a page ends.
    QCOMPARE(printed.join(u'\n'), text->toPlainText());

    // Every page the text ends has the footer when the printout has one.
    const int pages = int(pieces.size());
    for (int page = 1; page < pages; ++page) {
        QStringList texts;
        for (const Line &line : p.printer.linesOnPage(page))
            texts << line.text;
        QCOMPARE(texts.contains(QStringLiteral("Strona: %1").arg(page)), footers);
    }
    // The next line stands right below the text's last line on its last page.
    const Line after = p.printer.linesOnPage(pages).value(footers ? 1 : 0);
    QCOMPARE(after.text, QStringLiteral("Po tekście"));
    const RecordingPrinter::RichText &lastPiece = pieces.last();
    QCOMPARE(after.y, lastPiece.top + int(lastPiece.text.count(u'\n') + 1) * line12);
    // The closing footer comes from EndPrintout, so the last page has its number even in the row
    // without footers.
    QCOMPARE(p.printer.linesOnPage(pages).last().text, QStringLiteral("Strona: %1").arg(pages));
}

void PrintingTest::pdfFileNamesCountOnWhenTaken()
{
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 12, 20), QTime(10, 15, 2));
    const QString first = pdfPrintoutFileName(dir.path(), when);
    QCOMPARE(first, dir.filePath("wydruk-2026-12-20-101502.pdf"));

    // Opening for writing creates an empty file, which is enough for the name to count as taken.
    // The number starts at 2, for the second printout of the same second.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = pdfPrintoutFileName(dir.path(), when);
    QCOMPARE(second, dir.filePath("wydruk-2026-12-20-101502-2.pdf"));
    QFile(second).open(QIODevice::WriteOnly);
    QCOMPARE(pdfPrintoutFileName(dir.path(), when), dir.filePath("wydruk-2026-12-20-101502-3.pdf"));
}

void PrintingTest::pdfFolderIsMadeOrThePrintoutFails()
{
    QTemporaryDir dir;
    FixedClock clock(QDate(2009, 6, 15), QTime(10, 30, 5));
    Settings settings;
    settings.setValue("DrukFon", "Liberation Sans");

    {
        ScriptedDialogs dialogs;
        // Neither "wydruki" nor "2009" exists yet, so both levels have to be made. The file name
        // takes its time from the fixed clock, which lets the test know it in advance.
        const auto printer = openPrinter({PrinterChoice::PdfFolder, dir.filePath("wydruki/2009")}, clock);
        PrintLayout layout(*printer, settings, dialogs, clock);
        layout.BeginPrintout();
        layout.PrintLine("Wizyta", "Liberation Sans", 12);
        layout.EndPrintout();
        QVERIFY(!layout.failed());
        QVERIFY(QFile::exists(dir.filePath("wydruki/2009/wydruk-2009-06-15-103005.pdf")));
    }
    {
        // A folder under a plain file can never be made.
        QFile blocker(dir.filePath("plik"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ScriptedDialogs dialogs;
        // "plik" is an ordinary file, so no folder can be made inside it. The trouble has to reach
        // the user through the layout's usual message.
        const auto printer = openPrinter({PrinterChoice::PdfFolder, dir.filePath("plik/wydruki")}, clock);
        PrintLayout layout(*printer, settings, dialogs, clock);
        layout.BeginPrintout();
        layout.PrintLine("Wizyta", "Liberation Sans", 12);
        layout.EndPrintout();
        QVERIFY(layout.failed());
        QCOMPARE(dialogs.messages(), QStringList{"Błąd drukarki!!!"});
    }
}

void PrintingTest::missingSystemPrinterFailsThePrintout()
{
    // With a default printer the test would print a real page, so it is skipped on such a machine.
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        QSKIP("this machine has a default printer");
    Printout p;
    const auto printer = openPrinter({PrinterChoice::SystemPrinter, {}}, p.clock);
    PrintLayout layout(*printer, p.settings, p.dialogs, p.clock);
    layout.BeginPrintout();
    layout.PrintLine("Wizyta", "Arial", 12);
    layout.EndPrintout();
    QVERIFY(layout.failed());
    QCOMPARE(p.dialogs.messages(), QStringList{"Błąd drukarki!!!"});
}

void PrintingTest::pdfKeepsPolishLetters()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    Printout p; // for its settings and clock
    const auto printer = openPrinter({PrinterChoice::PdfFolder, dir.path()}, p.clock);
    p.settings.setValue("DrukFon", "Liberation Sans");
    p.settings.setValue("Stopka1", "Gabinet czynny pn-pt 8-16, ul. Lipowa 12, 00-950 Warszawa");
    PrintLayout layout(*printer, p.settings, p.dialogs, p.clock);

    layout.BeginPrintout();
    layout.PrintPracticeHeader(0.9f, QApplication::font());
    layout.PrintTitle("ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "Liberation Sans", 20, true, false, true);
    layout.SectionGap();
    layout.PrintLabelledValue("Nazwisko: ", "Wróblewska-Ćwik", 14, true);
    layout.EndPrintout();
    QVERIFY(!layout.failed());

    // The cast relies on the PDF folder choice giving a QtPrinterSurface; the common interface is
    // what openPrinter returns. The text is read only after EndPrintout, when the file is
    // finished.
    const QString text = pdfText(static_cast<QtPrinterSurface &>(*printer).outputFileName());
    // A footer longer than half the page is wrapped, never cut at the paper's edge.
    QVERIFY2(text.contains(QRegularExpression("Lipowa 12,\\s+00-950\\s+Warszawa\\s+Strona: 1")), qPrintable(text));
    for (const char *expected : {"Łódź 15.06.09", "10:30", "Gabinet Lekarski", "lek. med. Anna Żak",
                                 "90-001 Łódź", "NIP 725-000-00-00", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "Nazwisko:",
                                 "Wróblewska-Ćwik", "Gabinet czynny pn-pt 8-16", "Strona: 1"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

// 90 short paragraphs let a page end between two of them. Five paragraphs of 70 sentences, 350 in
// all, force breaks inside a paragraph, where a line could be cut or repeated.
void PrintingTest::pdfOfAThreePageRichText_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("perParagraph");
    QTest::addRow("pages break between paragraphs") << 90 << 1;
    QTest::addRow("pages break inside paragraphs") << 5 << 70;
}

void PrintingTest::pdfOfAThreePageRichText()
{
    QFETCH(int, paragraphs);
    QFETCH(int, perParagraph);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    Printout p;
    p.settings.setValue("DrukFon", "Liberation Sans");
    const auto printer = openPrinter({PrinterChoice::PdfFolder, dir.path()}, p.clock);
    PrintLayout layout(*printer, p.settings, p.dialogs, p.clock);
    QStringList lines;
    for (int i = 1; i <= paragraphs; ++i) {
        QStringList sentences;
        for (int k = 1; k <= perParagraph; ++k)
            sentences << QStringLiteral("Wiersz %1 tekstu badania.").arg((i - 1) * perParagraph + k);
        lines << sentences.join(u' ');
    }
    const int count = paragraphs * perParagraph;
    QTextDocument text;
    text.setPlainText(lines.join(u'\n'));
    text.setDefaultFont(QFont("Liberation Serif", 12));

    layout.BeginPrintout();
    layout.PrintLine("Przed tekstem", "Liberation Sans", 12);
    layout.printRichText(text, 3000, 1191, 10716);
    layout.PrintLine("Po tekście", "Liberation Sans", 12);
    layout.EndPrintout();
    QVERIFY(!layout.failed());

    const QString pdf = static_cast<QtPrinterSurface &>(*printer).outputFileName();
    const QString all = pdfText(pdf);
    const int pages = int(all.count(u'\f'));
    QVERIFY2(pages >= 3, qPrintable(all.left(200)));
    for (int page = 1; page <= pages; ++page)
        QVERIFY2(pdfText(pdf, page).contains(QStringLiteral("Strona: %1").arg(page)), qPrintable(QString::number(page)));
    // Each line of the text once, lines at page ends included.
    for (int i = 1; i <= count; ++i)
        QCOMPARE(all.count(QRegularExpression(QStringLiteral("\\bWiersz\\s+%1\\s+tekstu").arg(i))), 1);
    // The line after follows the text on its last page.
    const QString lastWords = QStringLiteral("Wiersz %1 tekstu").arg(count);
    // Line ends and runs of spaces become single spaces, so the last sentence is found even when
    // it was wrapped.
    const QString last = pdfText(pdf, pages).simplified();
    QVERIFY(last.indexOf(lastWords) >= 0);
    QVERIFY(last.indexOf(QStringLiteral("Po tekście")) > last.indexOf(lastWords));
    QVERIFY(pdfText(pdf, 1).indexOf("Przed tekstem") < pdfText(pdf, 1).indexOf("Wiersz 1 tekstu"));
}

void PrintingTest::previewOpensOnMostOfTheScreenAtThePagesWidth()
{
    // The window takes 90 percent of each side and leaves 5 percent around it: 1920 gives a margin
    // of 96 and a width of 1728.
    QCOMPARE(PreviewWindow::geometryOn(QRect(0, 0, 1920, 1040)), QRect(96, 52, 1728, 936));
    // The second screen starts at x 1920, so its margin is added to that: 1920 + 64 = 1984. Parts
    // of a twip do not matter here but parts of a pixel are dropped: 0.9 x 1024 = 921.6 gives 921.
    QCOMPARE(PreviewWindow::geometryOn(QRect(1920, 0, 1280, 1024)), QRect(1984, 51, 1152, 921));

    // The program's own preview, as a printout opens it.
    QRect shownAt;
    // Starts with a mode other than the expected one, so the last check passes only if the preview
    // was really found.
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    // The preview is modal and holds up the code that opens it, so the timer is set beforehand and
    // fires inside the dialog's own event loop. It notes the size and zoom, then closes the
    // dialog; without that the test would wait for a person.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownAt = dialog->geometry();
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>())
            zoom = preview->zoomMode();
        dialog->reject();
    });
    PreviewPrinterSurface printer;
    Printout p;
    // The layout writes to the preview surface; p lends its settings, dialogs and clock, and its
    // own recording printer is not used.
    PrintLayout layout(printer, p.settings, p.dialogs, p.clock);
    layout.BeginPrintout();
    layout.PrintLine("Wiersz", "Liberation Sans", 12);
    layout.EndPrintout();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(shownAt, PreviewWindow::geometryOn(screen));
    QVERIFY(shownAt.width() >= screen.width() * 8 / 10);
    QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth);
}

void PrintingTest::previewDrawsThePrintoutAgainOnAnyPrinter()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    int shown = 0;
    // What the preview's print button does: the same pages on another printer, here a PDF file.
    PreviewPrinterSurface printer([&](QPrinter &, const std::function<void(QPrinter &)> &paint) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(dir.filePath(QStringLiteral("podglad-%1.pdf").arg(++shown)));
        // The pages are drawn from what the surface has kept, on a printer it did not know while
        // the printout was made. The PDF is complete once its QPrinter goes out of scope at the
        // end of this function.
        paint(pdf);
        return true;
    });
    Printout p;
    p.settings.setValue("DrukFon", "Liberation Sans");
    PrintLayout layout(printer, p.settings, p.dialogs, p.clock);
    QScopedPointer<QTextDocument> text(numberedLines(90, nullptr));
    text->setDefaultFont(QFont("Liberation Serif", 12));

    layout.BeginPrintout();
    layout.PrintLine("Przed tekstem", "Liberation Sans", 12);
    layout.printRichText(*text, 3000, 1191, 10716);
    layout.PrintLine("Po tekście", "Liberation Sans", 12);
    layout.EndPrintout();
    QVERIFY(!layout.failed());
    // The whole printout leads to one preview, not one for each page.
    QCOMPARE(shown, 1);

    const QString pdf = dir.filePath("podglad-1.pdf");
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
    const QString all = pdfText(pdf);
    const int pages = int(all.count(u'\f'));
    QVERIFY(pages >= 3);
    for (int page = 1; page <= pages; ++page)
        QVERIFY(pdfText(pdf, page).contains(QStringLiteral("Strona: %1").arg(page)));
    for (int i = 1; i <= 90; ++i)
        QCOMPARE(all.count(QRegularExpression(QStringLiteral("\\bWiersz %1 tekstu").arg(i))), 1);
    QVERIFY(pdfText(pdf, pages).indexOf(QStringLiteral("Po tekście")) > pdfText(pdf, pages).indexOf("Wiersz 90 tekstu"));
}

void PrintingTest::pdfPaperSizes_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");

    QTest::newRow("A4 portrait") << int(PaperSize::A4) << int(PageOrientation::Portrait);
    QTest::newRow("A4 landscape") << int(PaperSize::A4) << int(PageOrientation::Landscape);
    QTest::newRow("Letter") << int(PaperSize::Letter) << int(PageOrientation::Portrait);
    QTest::newRow("C6 envelope landscape") << int(PaperSize::EnvelopeC6) << int(PageOrientation::Landscape);
}

void PrintingTest::pdfPaperSizes()
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QSKIP("pdfinfo is not installed");
    QFETCH(int, paper);
    QFETCH(int, orientation);

    QTemporaryDir dir;
    const QString file = dir.filePath("strona.pdf");
    // The file name comes from a function, so the surface can ask for it. The file is captured by
    // value and stays valid inside it.
    const auto surface = QtPrinterSurface::pdfFiles([file] { return file; });
    // Paper and orientation are set before the first line, because the size of the first page is
    // fixed once drawing starts.
    QVERIFY(surface->setPaperSize(PaperSize(paper)));
    QVERIFY(surface->setOrientation(PageOrientation(orientation)));
    QVERIFY(surface->printLine("Koperta"));
    QVERIFY(surface->endDocument());

    const QSize twips = paperSizeTwips(PaperSize(paper), PageOrientation(orientation));
    QCOMPARE(QSize(surface->pageWidth(), surface->pageHeight()), twips);
    const QSizeF points = pdfPageSize(file);
    // A point is 20 twips, so A4 should be 11906 / 20 = 595.3 points wide. Less than one point of
    // difference is allowed, as paper sizes are rounded differently in the two units.
    QVERIFY2(qAbs(points.width() - twips.width() / 20.0) < 1.0, qPrintable(QString::number(points.width())));
    QVERIFY2(qAbs(points.height() - twips.height() / 20.0) < 1.0, qPrintable(QString::number(points.height())));
}

void PrintingTest::failedPdfPrintoutLeavesNoFile()
{
    QTemporaryDir dir;
    Printout p;
    {
        const auto printer = openPrinter({PrinterChoice::PdfFolder, dir.path()}, p.clock);
        PrintLayout layout(*printer, p.settings, p.dialogs, p.clock);
        layout.BeginPrintout();
        layout.PrintLine("Kowalski", "Liberation Sans", 12);
        layout.fail(); // a value the printout could not read
    }
    // Checked after the block has destroyed the layout and the printer, so whatever they leave
    // behind would be seen. A half-made printout must not stay in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void PrintingTest::demonstrationPrintout()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    // Written outside a temporary folder, so it can be opened after the run. The old file is
    // removed first, otherwise a run that prints nothing could pass on the last one's pages.
    const QString file = QDir(KURANDIS_BIN_DIR "/../tests").absoluteFilePath("demo-printout.pdf");
    QFile::remove(file);

    Printout p;
    p.settings.setValue("DrukFon", "Liberation Serif");
    p.settings.setValue("Nazwa3", "Poradnia Chorób Wewnętrznych");
    const auto surface = QtPrinterSurface::pdfFiles([file] { return file; });
    PrintLayout layout(*surface, p.settings, p.dialogs, p.clock);

    layout.BeginPrintout();
    layout.PrintPracticeHeader(0.9f, QApplication::font());
    layout.PrintTitle("WYWIAD", "Liberation Serif", 20, true, false, true);
    layout.SectionGap();
    layout.PrintLabelledValue("Nazwisko: ", "Łukasiewicz", 14, true);
    layout.PrintLabelledValue("Imię: ", "Józef", 14, true);
    layout.SectionGap();
    QStringList drugs;
    for (int i = 1; i <= 40; ++i)
        drugs << QString("%1. Paracetamol 500 mg, 3 x dziennie po posiłku").arg(i);
    layout.PrintLabelledBlock("Leki: ", drugs.join("\r\n"));

    QTextDocument letter;
    QString html = "<h3>Zalecenia</h3><p>Pacjent <b>Józef Łukasiewicz</b> zgłosił się z <i>bólem gardła</i>.</p>";
    for (int i = 1; i <= 30; ++i)
        html += QString("<p>Akapit %1: odpoczynek, dużo płynów, kontrola za tydzień.</p>").arg(i);
    letter.setHtml(html);
    // The edges are a tenth of the width from each side: with 11906 twips, left is 1190 and right
    // 9 x 1190 = 10710.
    const int left = surface->pageWidth() / 10;
    // The top is 1.2 times the current position, the same factor as a section gap, so it depends
    // on where the list of drugs ended.
    layout.printRichText(letter, PageScale::roundHalfEven(1.2 * surface->currentY()), left, 9 * left);
    layout.EndPrintout();
    QVERIFY(!layout.failed());
    qInfo("demonstration printout: %s", qPrintable(file));

    const QString firstPage = pdfText(file, 1);
    QVERIFY(firstPage.contains("Łukasiewicz"));
    QVERIFY(firstPage.contains("Strona: 1"));
    const QString secondPage = pdfText(file, 2);
    QVERIFY(secondPage.contains("40. Paracetamol")); // the block spilt over the break
    QVERIFY(secondPage.contains("Zalecenia"));       // the rich text begins below it
    // the rich text goes on over a page of its own; the closing footer counts it
    const QString thirdPage = pdfText(file, 3);
    QVERIFY(thirdPage.contains("Akapit 30:"));
    QVERIFY(thirdPage.contains("Strona: 3"));
}

// What a window does when it prints: the printer comes from the program,
// which takes it from the factory the test gave it.
void PrintingTest::printoutThroughTheProgramIsRecordedLineByLine()
{
    TestInstallation installation;
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    Program &program = installation.program();
    {
        // The inner block ends the life of the printer before the record is read. The factory
        // keeps the record, so it can still be looked at afterwards.
        std::unique_ptr<PrinterSurface> printer = program.openPrinter();
        PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
        layout.BeginPrintout();
        layout.SetPrintPosition(0.1f, 0.2f);
        layout.PrintLine(QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Arial"), 12, true);
        layout.BreakPage();
        layout.PrintLine(QStringLiteral("Druga strona"), QStringLiteral("Arial"), 10);
        layout.EndPrintout();
    }
    QCOMPARE(installation.printers.count(), 1);
    // The demo installation shows every printout on screen first.
    QCOMPARE(installation.printers.choice(0).kind, PrinterChoice::Preview);

    const RecordingPrinter::Record &printed = installation.printers.last();
    QCOMPARE(printed.endedDocuments, 1);
    QCOMPARE(printed.endedPages, QList<int>{2});
    // The first line with text on the page (opening a document prints an empty one).
    const auto firstText = [&printed](int page) {
        for (const Line &line : printed.linesOnPage(page))
            if (!line.text.isEmpty())
                return line;
        return Line{};
    };
    const Line body = firstText(1);
    QCOMPARE(body.text, QStringLiteral("Zażółć gęślą jaźń"));
    QCOMPARE(body.x, tenthOfA4Width);
    QCOMPARE(body.y, 3368); // 0.2 x H = 3367.6
    QCOMPARE(body.font, font(QStringLiteral("Arial"), 12, true));
    const Line next = firstText(2);
    QCOMPARE(next.text, QStringLiteral("Druga strona"));
    QCOMPARE(next.font, font(QStringLiteral("Arial"), 10));
    QVERIFY(installation.dialogs.shown().isEmpty());
}

void PrintingTest::printerFailureThroughTheProgramIsReported()
{
    TestInstallation installation;
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    Program &program = installation.program();
    // Applies to the next printer the program opens. The empty line from BeginPrintout is the
    // first PrintLine, so it is "Pierwsza" that fails, and "Druga" is then ignored.
    installation.printers.failNextAt(Step::PrintLine, 2);
    {
        std::unique_ptr<PrinterSurface> printer = program.openPrinter();
        PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
        layout.BeginPrintout();
        layout.PrintLine(QStringLiteral("Pierwsza"), QStringLiteral("Arial"), 12);
        layout.PrintLine(QStringLiteral("Druga"), QStringLiteral("Arial"), 12);
        layout.EndPrintout();
        QVERIFY(layout.failed());
    }
    QCOMPARE(installation.dialogs.messages(), QStringList{QStringLiteral("Błąd drukarki!!!")});
    QCOMPARE(installation.printers.last().endedDocuments, 0);
    // The next printout has a sound printer again.
    program.openPrinter();
    QCOMPARE(installation.printers.count(), 2);
}

// Starts a full QApplication, which the preview dialog and the window fonts need.
QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
