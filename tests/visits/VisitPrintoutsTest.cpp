/*
 * Checks the visit printouts twice over: drawn onto a recording printer, where the position, font,
 * page and order of the lines can be compared exactly, and printed through a whole program into
 * PDF files, whose text is read back. A Printout carries the layout, the recording printer and the
 * scripted dialogs of one drawing. Expected positions are not constants but follow from lines
 * printed earlier, rounded half to even at each step as the layout must do. No main is defined
 * here; runVisitPrintoutsTest runs the class for a caller.
 */
#include "BillTest.h"

#include "app/Settings.h"
#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "support/RecordedPrintout.h"
#include "support/RecordingPrinter.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"
#include "support/WrittenFiles.h"
#include "visits/VisitPrintouts.h"

#include <QDir>
#include <QFont>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using Line = RecordingPrinter::Line;
using Step = RecordingPrinter::Step;

namespace {

// A4 portrait: W = 11906, H = 16838.
constexpr int pageWidth = 11906;
// The column positions are page fractions rounded to whole twips: 1190.6 gives 1191, 2381.2 gives
// 2381 and 4762.4 gives 4762.
constexpr int tenth = 1191;       // 0.1 x W
constexpr int fifth = 2381;       // 0.2 x W
constexpr int valueColumn = 4762; // 0.4 x W
constexpr int titleX = 2976;      // W / 4 = 2976.5, halves to even
// A line is 23 twips high for each point of its font, so 276 at 12 points and 322 at 14.
constexpr int line12 = 12 * 23;   // the recording printer's line heights
constexpr int line14 = 14 * 23;

// Expected values must round as the layout does, a half going to the even neighbour. In chained
// gaps it is applied after each step, because rounding only the last product can be off by one.
int twips(double value)
{
    return PageScale::roundHalfEven(value);
}

// The fourth member stays false in all expected fonts, so only face, size, bold and underline vary
// between the checks.
PrintFont font(const QString &face, int size, bool bold = false, bool underline = false)
{
    return PrintFont{face, size, bold, false, underline};
}

// One printout of a small practice, of a visit of Anna Żak.
struct Printout : RecordedPrintout {
    // Matches none of the fonts expected below, so a line printed in it by mistake fails its font
    // check.
    QFont windowFont{QStringLiteral("DejaVu Sans"), 9};
    VisitPatient patient{QStringLiteral("Żak"), QStringLiteral("Anna")};

    // The first line printed with this text; a line of its own kind when none.
    Line line(const QString &text) const
    {
        // The first match wins, which matters for texts that repeat: "5.00 zł" stands twice in the
        // second row of the sample bill, so that test reads its rows by index instead.
        for (const Line &printed : printer.lines())
            if (printed.text == text)
                return printed;
        // QCOMPARE fails by a plain return, which a function with a result cannot use. A missing
        // text therefore comes back as a line that says what was sought, and the caller's own
        // checks fail on it.
        return Line{0, 0, -1, -1, {}, QStringLiteral("<not printed: %1>").arg(text)};
    }
    bool printed(const QString &text) const { return printer.texts().contains(text); }
    // The lines after the one with `text`, in order.
    QList<Line> linesAfter(const QString &text) const
    {
        // Whole texts are compared, trailing blank included: "ROZPOZNANIE: " passes over the title
        // "ROZPOZNANIE" and starts after the section label.
        const QList<Line> &all = printer.lines();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].text == text)
                return all.mid(i + 1);
        // A text never printed and a text printed last both give an empty list, so callers that
        // index the result need lines to follow.
        return {};
    }
};

// A bill whose amounts are ready-made strings that agree with each other: 3 x 10.00 plus 5.00 is
// 35.00 net, 22 % of 30.00 is 6.60, together 41.60. The flag for a VAT invoice and the health fund
// keep their defaults.
BillPrintout sampleBill()
{
    BillPrintout bill;
    bill.patient = {QStringLiteral("Żak"), QStringLiteral("Anna")};
    bill.address = QStringLiteral("ul. Lipowa 3");
    bill.city = QStringLiteral("90-001 Łódź");
    bill.insuranceNumber = QStringLiteral("12345");
    bill.visitDate = QStringLiteral("05.05.98");
    bill.lines = QList<BillPrintout::Line>(8);
    // Of the eight lines only the first and third are filled. The empty second one shows whether
    // the printout closes the gap between them.
    bill.lines[0] = {QStringLiteral("Porada"), QStringLiteral("3"), QStringLiteral("10.00"), QStringLiteral("22"),
                     QStringLiteral("36.60")};
    // The VAT rate is left out here; the row must still print five pieces, with an empty text in
    // the VAT column instead of a lone percent sign.
    bill.lines[2] = {QStringLiteral("Iniekcja"), QStringLiteral("1"), QStringLiteral("5.00"), QString(),
                     QStringLiteral("5.00")};
    bill.net = QStringLiteral("35.00");
    bill.vat = QStringLiteral("6.60");
    bill.gross = QStringLiteral("41.60");
    return bill;
}

// The top of the highest word on each page of a PDF, in points, as pdftotext -bbox reads it.
QList<double> topWordOfEachPage(const QString &pdf)
{
    // Needs pdftotext on the search path. If it cannot run, the output is empty, the split leaves
    // nothing after its first part, and the caller gets an empty list that fails its page count.
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    run.waitForFinished(60000);
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    QList<double> tops;
    // What stands before the first "<page" is the head of the output, not a page, so the first
    // part is dropped.
    for (const QString &page : html.split(QStringLiteral("<page")).mid(1)) {
        // Starts above any real coordinate so that the first word replaces it. A page without
        // words keeps this value and fails the caller's upper limit.
        double top = 1e9;
        // The class [^>]* keeps the match inside one word tag, so a yMin is never taken from a
        // later word.
        static const QRegularExpression word(QStringLiteral("<word [^>]*yMin=\"([0-9.]+)\""));
        for (auto it = word.globalMatch(page); it.hasNext();)
            top = std::min(top, it.next().captured(1).toDouble());
        tops << top;
    }
    return tops;
}

} // namespace

// Qt Test calls the private slots in their declared order and feeds each slot from the one named
// like it with _data. Each slot builds its own printer or installation, so nothing carries over
// from one to the next.
class VisitPrintoutsTest : public QObject
{
    Q_OBJECT

private slots:
    void diagnosisLineByLine();
    void emptyDiagnosisAndNoFirstName();
    void drugsInTheDrugsBoxFont();
    void examinationTexts_data();
    void examinationTexts();
    void longExaminationTexts_data();
    void longExaminationTexts();
    void examinationEndsOpenDocumentFirst();
    void examinationPrinterFailure();
    void billLineByLine();
    void billTitle_data();
    void billTitle();
    void billRowsStayTogetherAcrossPages();
    void printerFailureShowsOneMessage();
    void printoutsToPdf();
};

// Follows a diagnosis from the title down to the footer. Each expected y is built on the line
// before it, so the first failure shows where the layout moved.
void VisitPrintoutsTest::diagnosisLineByLine()
{
    Printout p;
    VisitPrintouts::drawDiagnosis(p.layout, p.patient, "Angina\r\nGorączka", p.windowFont);

    const Line title = p.line("ROZPOZNANIE");
    QCOMPARE(title.x, titleX);
    QCOMPARE(title.font, font("Arial", 20, true, true));

    const Line surnameLabel = p.line("Nazwisko: ");
    const Line surname = p.line("Żak");
    QCOMPARE(surnameLabel.x, tenth);
    QCOMPARE(surname.x, valueColumn);
    QCOMPARE(surname.y, surnameLabel.y);
    QCOMPARE(surname.font, font("Arial", 14, true));
    QVERIFY(surnameLabel.y > title.y);
    const Line firstName = p.line("Anna");
    QCOMPARE(p.line("Imię: ").y, firstName.y);
    QCOMPARE(firstName.y, surname.y + line14);

    // A section gap after the names, then the label and the text block.
    const Line label = p.line("ROZPOZNANIE: ");
    QCOMPARE(label.x, tenth);
    // The section gap multiplies the whole y reached so far, not the line height: a name block
    // ending at 2000 puts the label at 2400. The gap therefore grows further down the page.
    QCOMPARE(label.y, twips(1.2 * (firstName.y + line14)));
    QCOMPARE(label.font, font("Arial", 12, true));
    const QList<Line> after = p.linesAfter("ROZPOZNANIE: ");
    // Guards the indexing below; a shorter list would otherwise be read past its end.
    QVERIFY(after.size() >= 4);
    QCOMPARE(after[0].text, QString("Angina"));
    QCOMPARE(after[1].text, QString("Gorączka"));
    // The "\r\n" of the text gives two printed lines, one and two line heights under the label,
    // and neither carries a leftover "\r".
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(after[i].x, fifth);
        QCOMPARE(after[i].y, label.y + line12 * (i + 1));
        QCOMPARE(after[i].font, font("Arial", 12));
    }
    // The closing footer, and the document is sent.
    QCOMPARE(after[2].text, QString("Gabinet czynny pn-pt 8-16"));
    QCOMPARE(after[3].text, QString("Strona: 1"));
    // Together with the four texts checked above this rules out an extra line, such as an empty
    // one for the end of the diagnosis.
    QCOMPARE(after.size(), 4);
    QCOMPARE(p.printer.endedDocuments(), 1);
    QVERIFY(p.dialogs.shown().isEmpty());
}

// Empty parts leave no trace: without a first name its label is missing, and without a diagnosis
// the section label is missing while the title still prints.
void VisitPrintoutsTest::emptyDiagnosisAndNoFirstName()
{
    Printout p;
    VisitPrintouts::drawDiagnosis(p.layout, {QStringLiteral("Żak"), QString()}, QString(), p.windowFont);
    QVERIFY(p.printed("ROZPOZNANIE"));
    QVERIFY(p.printed("Nazwisko: "));
    QVERIFY(!p.printed("Imię: "));
    QVERIFY(!p.printed("ROZPOZNANIE: "));
    // The names are followed by the footer alone.
    const QList<Line> after = p.linesAfter("Żak");
    // Two lines are the whole footer, the opening hours and the page number, so nothing stands in
    // the place of the empty section.
    QCOMPARE(after.size(), 2);
    QCOMPARE(after[1].text, QString("Strona: 1"));
    QCOMPARE(p.printer.endedDocuments(), 1);
}

// Drugs print in the font of the box they were typed in, while the label above them keeps the
// fixed Arial; two fonts are therefore passed in.
void VisitPrintoutsTest::drugsInTheDrugsBoxFont()
{
    Printout p;
    QFont drugsFont(QStringLiteral("Times New Roman"));
    // The half point tells rounding from cutting off: a conversion that drops the fraction would
    // give 13.
    drugsFont.setPointSizeF(13.5);
    drugsFont.setBold(true);
    VisitPrintouts::drawDrugs(p.layout, p.patient, "Amotaks 1g - 2x1\r\nApap - 3x1", drugsFont, p.windowFont);

    QCOMPARE(p.line("LEKI").x, titleX);
    const Line label = p.line("LEKI: ");
    QCOMPARE(label.font, font("Arial", 12, true));
    QCOMPARE(label.x, tenth);
    const QList<Line> after = p.linesAfter("LEKI: ");
    QCOMPARE(after[0].text, QString("Amotaks 1g - 2x1"));
    QCOMPARE(after[1].text, QString("Apap - 3x1"));
    // 13.5 points round to the even 14.
    QCOMPARE(after[0].font, font("Times New Roman", 14, true));
    QCOMPARE(after[1].x, fifth);
    QCOMPARE(p.printer.endedDocuments(), 1);
}

void VisitPrintoutsTest::examinationTexts_data()
{
    // The kind picks the print function. For 0 and 1 the title is what that function must print by
    // itself; for 2 it is also handed to the function.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("interview") << 0 << "WYWIAD";
    QTest::newRow("physical examination") << 1 << "BADANIE FIZYKALNE";
    QTest::newRow("additional examination") << 2 << "Morfologia krwi";
}

// Prints each kind of examination into a PDF and draws the same text on the recording printer. The
// PDF shows that the right title and text come out of the program, the recording shows where they
// stand.
void VisitPrintoutsTest::examinationTexts()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    TestInstallation installation(TestInstallation::Printers::System);
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    Program &program = installation.program();
    QTemporaryDir pdfs;
    WrittenFiles::printToPdfFolder(program, pdfs.path());
    QTextDocument text;
    text.setPlainText(QStringLiteral("Pacjentka skarży się na ból głowy."));
    const VisitPatient patient{QStringLiteral("Żak"), QStringLiteral("Anna")};
    const QFont windowFont;
    if (kind == 0)
        VisitPrintouts::printInterview(program, patient, text, windowFont);
    else if (kind == 1)
        VisitPrintouts::printPhysicalExamination(program, patient, text, windowFont);
    else
        VisitPrintouts::printAdditionalExamination(program, patient, title, text, windowFont);

    // The same layout on the recording printer.
    Printout p;
    VisitPrintouts::drawExamination(p.layout, title, p.patient, text, p.windowFont);
    const Line titleLine = p.line(title);
    QCOMPARE(titleLine.x, titleX);
    QCOMPARE(titleLine.font, font("Arial", 20, true, true));
    const Line firstName = p.line("Anna");
    QCOMPARE(p.printer.richTexts().size(), 1);
    // The text goes to the printer as one rich text block and not as printed lines, so its place
    // is checked on the block's edges.
    const RecordingPrinter::RichText rich = p.printer.richTexts().first();
    // A section gap after the names, then a further gap of a fifth.
    QCOMPARE(rich.top, twips(1.2 * twips(1.2 * (firstName.y + line14))));
    QCOMPARE(rich.left, tenth);
    // The block is 0.8 of the page wide, 9525 twips, which puts its right edge at 10716.
    QCOMPARE(rich.right, tenth + twips(0.8 * pageWidth));
    QCOMPARE(rich.text, text.toPlainText());
    // No closing footer; the document is sent all the same.
    QCOMPARE(p.printer.lines().last().text, QString("Anna"));
    QCOMPARE(p.printer.endedDocuments(), 1);
    QVERIFY(p.dialogs.shown().isEmpty());

    const QStringList files = QDir(pdfs.path()).entryList({"*.pdf"}, QDir::Files);
    // The file's name is not assumed; one print must leave exactly one PDF, whatever it is called.
    QCOMPARE(files.size(), 1);
    const QString read = WrittenFiles::pdfText(pdfs.filePath(files.first()));
    QVERIFY2(read.contains(title), qPrintable(read));
    QVERIFY2(read.contains("Pacjentka skarży się na ból głowy."), qPrintable(read));
    QVERIFY2(read.contains("Nazwisko:") && read.contains("Żak"), qPrintable(read));
    QVERIFY(installation.dialogs.shown().isEmpty());
}

void VisitPrintoutsTest::longExaminationTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("interview") << 0;
    QTest::newRow("physical examination") << 1;
    QTest::newRow("additional examination") << 2;
}

// Twenty pages of long paragraphs, so that pages also break inside them.
void VisitPrintoutsTest::longExaminationTexts()
{
    QFETCH(int, kind);
    TestInstallation installation(TestInstallation::Printers::System);
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    Program &program = installation.program();
    QTemporaryDir pdfs;
    WrittenFiles::printToPdfFolder(program, pdfs.path());
    // 180 x 20 gives 3600 sentences, numbered without a gap: paragraph i holds i x 20 + 1 to i x
    // 20 + 20, so the last one ends at 3600.
    constexpr int paragraphs = 180;
    constexpr int sentences = 20;
    QStringList lines;
    for (int i = 0; i < paragraphs; ++i) {
        QStringList paragraph;
        for (int k = 1; k <= sentences; ++k)
            paragraph << QStringLiteral("Zdanie %1 opisu badania.").arg(i * sentences + k);
        lines << paragraph.join(u' ');
    }
    QTextDocument text;
    text.setDefaultFont(QFont(QStringLiteral("Liberation Serif"), 12));
    text.setPlainText(lines.join(u'\n'));
    const VisitPatient patient{QStringLiteral("Żak"), QStringLiteral("Anna")};
    const QFont windowFont;
    if (kind == 0)
        VisitPrintouts::printInterview(program, patient, text, windowFont);
    else if (kind == 1)
        VisitPrintouts::printPhysicalExamination(program, patient, text, windowFont);
    else
        VisitPrintouts::printAdditionalExamination(program, patient, QStringLiteral("Morfologia krwi"), text, windowFont);
    QVERIFY(installation.dialogs.shown().isEmpty());

    const QStringList files = QDir(pdfs.path()).entryList({"*.pdf"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString pdf = pdfs.filePath(files.first());
    // Every sentence once, those cut by a page break included.
    QList<int> seen(paragraphs * sentences + 1, 0);
    // The blanks are matched as \s+ because a line break of the printed text can fall between
    // these words.
    static const QRegularExpression sentence(QStringLiteral("Zdanie\\s+(\\d+)\\s+opisu"));
    // A number above 3600 is counted in the last slot, so it shows up as a wrong count there and
    // does not write outside the list.
    for (auto it = sentence.globalMatch(WrittenFiles::pdfText(pdf)); it.hasNext();)
        ++seen[std::min<qsizetype>(it.next().captured(1).toInt(), seen.size() - 1)];
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY2(seen[i] == 1, qPrintable(QStringLiteral("Zdanie %1: %2 times").arg(i).arg(seen[i])));
    // Continuation pages start at the top margin of one inch (72 points), not at the paper's edge.
    const QList<double> tops = topWordOfEachPage(pdf);
    QVERIFY2(tops.size() >= 20, qPrintable(QString::number(tops.size())));
    // The first page is left out because it begins with the title, not with running text. The
    // message adds one to give the page number as a reader counts it.
    for (int page = 1; page < tops.size(); ++page)
        QVERIFY2(tops[page] > 71.5 && tops[page] < 80, qPrintable(QStringLiteral("page %1 at %2 pt").arg(page + 1).arg(tops[page])));

    // The recording printer sees the same band on every further page.
    Printout p;
    VisitPrintouts::drawExamination(p.layout, QStringLiteral("WYWIAD"), p.patient, text, p.windowFont);
    const QList<RecordingPrinter::RichText> pieces = p.printer.richTexts();
    QVERIFY(pieces.size() >= 2);
    // 1440 twips are the 72 points of the top margin. The first piece is skipped since it stands
    // below the names.
    for (int i = 1; i < pieces.size(); ++i)
        QCOMPARE(pieces[i].top, 1440);
}

// A document left open by earlier printing is ended before the examination begins its own, so the
// two never share a page or a page count.
void VisitPrintoutsTest::examinationEndsOpenDocumentFirst()
{
    Printout p;
    p.layout.openDocument();
    p.layout.PrintLine("left open", "Arial", 12);
    QTextDocument text;
    text.setPlainText("Bez zmian.");
    VisitPrintouts::drawExamination(p.layout, "WYWIAD", p.patient, text, p.windowFont);
    // Two ended documents: the one left open and the examination's.
    QCOMPARE(p.printer.endedDocuments(), 2);
    QCOMPARE(p.line("left open").document, 1);
    QCOMPARE(p.line("WYWIAD").document, 2);
    QCOMPARE(p.printer.richTexts().first().document, 2);
}

// The fault comes only at the rich text, after the title and the names went through. The user gets
// one message and the half-printed document is not sent.
void VisitPrintoutsTest::examinationPrinterFailure()
{
    Printout p;
    p.printer.failAt(Step::RichText);
    QTextDocument text;
    text.setPlainText("Bez zmian.");
    VisitPrintouts::drawExamination(p.layout, "BADANIE FIZYKALNE", p.patient, text, p.windowFont);
    QCOMPARE(p.dialogs.messages(), QStringList{"Błąd drukarki!!!"});
    QCOMPARE(p.dialogs.shown().first().title, QString("Wydruk"));
    QCOMPARE(p.printer.endedDocuments(), 0);
}

// Walks the bill from top to bottom: patient block, column headings, rows, totals and footer, each
// placed from the block above it.
void VisitPrintoutsTest::billLineByLine()
{
    Printout p;
    VisitPrintouts::drawBill(p.layout, sampleBill(), p.windowFont);

    const QStringList labels{"Nazwisko: ", "Imię: ", "Adres: ", "Kod, miejscowość: ", "Nr ubezpieczenia: ",
                             "Data wizyty: "};
    const QStringList values{"Żak", "Anna", "ul. Lipowa 3", "90-001 Łódź", "12345", "05.05.98"};
    const Line first = p.line(labels[0]);
    // Labels and values are parallel lists; pair i stands i lines of 322 twips under the first, so
    // the visit date is 1610 below the surname.
    for (int i = 0; i < labels.size(); ++i) {
        const Line label = p.line(labels[i]);
        const Line value = p.line(values[i]);
        QCOMPARE(label.x, tenth);
        QCOMPARE(label.y, first.y + i * line14);
        QCOMPARE(value.x, valueColumn);
        QCOMPARE(value.y, label.y);
        QCOMPARE(value.font, font("Arial", 14, true));
    }
    // An empty health fund has no line; the date of issue is never printed.
    QVERIFY(!p.printed("Kasa chorych: "));
    QVERIFY(!p.printed("Data wystawienia: "));

    // Column headings on one line after a section gap.
    const QList<int> columns{twips(0.05 * pageWidth), twips(0.5 * pageWidth), twips(0.55 * pageWidth),
                             twips(0.7 * pageWidth), twips(0.8 * pageWidth)};
    const QStringList headings{"Usługa", "Ilość", "Cena", "VAT", "Wartość"};
    // The heading y starts from the line under the visit date, the last line of the patient block.
    const int headingY = twips(1.2 * (p.line("05.05.98").y + line14));
    for (int i = 0; i < headings.size(); ++i) {
        const Line heading = p.line(headings[i]);
        QCOMPARE(heading.x, columns[i]);
        QCOMPARE(heading.y, headingY);
        QCOMPARE(heading.font, font("Arial", 12));
    }

    // Lines 1 and 3: two rows, the second straight under the first.
    const QList<Line> rows = p.linesAfter("Wartość");
    const QStringList rowTexts{"Porada", "3", "10.00 zł", "22 %", "36.60 zł",
                               "Iniekcja", "1", "5.00 zł", "", "5.00 zł"};
    // The gap under the headings is a twentieth, not the fifth used between sections.
    const int firstRowY = twips(1.05 * (headingY + line12));
    // Five pieces make a row, so i % 5 is the column and i / 5 the row: piece 7 is the price of
    // the second service, "5.00 zł".
    for (int i = 0; i < rowTexts.size(); ++i) {
        QCOMPARE(rows[i].text, rowTexts[i]);
        QCOMPARE(rows[i].x, columns[i % 5]);
        QCOMPARE(rows[i].y, firstRowY + (i / 5) * line12);
        QCOMPARE(rows[i].font, font("Arial", 12));
    }

    // Totals after a section gap: labels at 0.65, amounts at 0.8, gross in 14 pt bold.
    const QList<Line> totals = rows.mid(10);
    const int totalsY = twips(1.2 * (firstRowY + 2 * line12));
    const QStringList totalTexts{"Netto: ", "35.00 zł", "VAT: ", "6.60 zł", "Brutto: ", "41.60 zł"};
    // Labels and amounts alternate, two to a line: pieces 4 and 5 are the gross label and its
    // amount, on the third line.
    for (int i = 0; i < totalTexts.size(); ++i) {
        QCOMPARE(totals[i].text, totalTexts[i]);
        QCOMPARE(totals[i].x, i % 2 == 0 ? twips(0.65 * pageWidth) : columns[4]);
        QCOMPARE(totals[i].y, totalsY + (i / 2) * line12);
    }
    // Only the gross amount is larger and bold; its label keeps the 12 points of the other totals.
    QCOMPARE(totals[4].font, font("Arial", 12));
    QCOMPARE(totals[5].font, font("Arial", 14, true));
    QCOMPARE(totals[6].text, QString("Gabinet czynny pn-pt 8-16"));
    // Six pieces of totals and the two footer lines, with nothing after them.
    QCOMPARE(totals.size(), 8);
    QCOMPARE(p.printer.endedDocuments(), 1);
}

void VisitPrintoutsTest::billTitle_data()
{
    QTest::addColumn<bool>("vatInvoice");
    QTest::addColumn<QString>("title");
    QTest::newRow("simplified bill") << false << "Rachunek uproszczony";
    QTest::newRow("VAT invoice") << true << "Faktura VAT";
}

// Draws the same bill with and without the invoice flag and compares the two line by line, so a
// change that the flag causes outside the title is found.
void VisitPrintoutsTest::billTitle()
{
    QFETCH(bool, vatInvoice);
    QFETCH(QString, title);
    BillPrintout bill = sampleBill();
    // Drawn before the flag is set, so it serves as the plain bill in both data rows.
    Printout simple;
    VisitPrintouts::drawBill(simple.layout, bill, simple.windowFont);
    bill.vatInvoice = vatInvoice;
    Printout p;
    VisitPrintouts::drawBill(p.layout, bill, p.windowFont);

    QCOMPARE(p.line(title).x, titleX);
    QCOMPARE(p.line(title).font, font("Arial", 20, true, true));
    // Nothing else in the layout changes.
    const QList<Line> a = simple.printer.lines();
    const QList<Line> b = p.printer.lines();
    QCOMPARE(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        QCOMPARE(b[i].y, a[i].y);
        // The title is the one line allowed to differ in text; its height on the page was compared
        // above like the others.
        if (a[i].text != "Rachunek uproszczony")
            QCOMPARE(b[i].text, a[i].text);
    }
}

// On a page this low the eight rows cannot fit together. A row near the break must move as a
// whole, never leaving its name on one page and its price on the next.
void VisitPrintoutsTest::billRowsStayTogetherAcrossPages()
{
    Printout p;
    p.printer.setCustomPage(11906, 7000); // the break line at 4900
    BillPrintout bill = sampleBill();
    for (int i = 0; i < 8; ++i)
        bill.lines[i] = {QStringLiteral("Usługa %1").arg(i + 1), "1", "10.00", "", "10.00"};
    VisitPrintouts::drawBill(p.layout, bill, p.windowFont);

    QVERIFY(p.printer.pagesOfEndedDocuments().first() > 1);
    QSet<int> pages;
    for (int i = 1; i <= 8; ++i) {
        // The heading "Usługa" is no match for "Usługa 1", because whole texts are compared.
        const Line service = p.line(QStringLiteral("Usługa %1").arg(i));
        pages << service.page;
        // The four pieces after the name are the quantity, price, VAT and value of the same row.
        const QList<Line> pieces = p.linesAfter(service.text).mid(0, 4);
        QCOMPARE(pieces.size(), 4);
        for (const Line &piece : pieces) {
            QCOMPARE(piece.page, service.page);
            QCOMPARE(piece.y, service.y);
        }
    }
    // Without rows on two pages the checks above would hold even for a layout that splits rows.
    QVERIFY(pages.size() > 1);
}

// The twelfth line fails partway down the bill. Drawing must stop there: eleven lines recorded,
// one message and no document sent, not a message for each later line.
void VisitPrintoutsTest::printerFailureShowsOneMessage()
{
    Printout p;
    p.printer.failAt(Step::PrintLine, 12);
    VisitPrintouts::drawBill(p.layout, sampleBill(), p.windowFont);
    QCOMPARE(p.dialogs.messages(), QStringList{"Błąd drukarki!!!"});
    QCOMPARE(p.dialogs.shown().first().title, QString("Wydruk"));
    QCOMPARE(p.printer.lines().size(), 11);
    QCOMPARE(p.printer.endedDocuments(), 0);
}

// Sends one printout of each kind through the program and looks for their texts in the PDFs.
void VisitPrintoutsTest::printoutsToPdf()
{
    TestInstallation installation(TestInstallation::Printers::System);
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    Program &program = installation.program();
    QTemporaryDir pdfs;
    WrittenFiles::printToPdfFolder(program, pdfs.path());
    const VisitPatient patient{QStringLiteral("Żak"), QStringLiteral("Anna")};

    VisitPrintouts::printBill(program, sampleBill(), QFont());
    VisitPrintouts::printDiagnosis(program, patient, "Zapalenie oskrzeli", QFont());
    VisitPrintouts::printDrugs(program, patient, "Amotaks 1g - 2x1", QFont("DejaVu Serif", 11), QFont());
    QVERIFY(installation.dialogs.shown().isEmpty());

    QStringList files = QDir(pdfs.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 3);
    // The texts are joined because the file names do not tell which printout is which; the search
    // only needs each text to be in one of them.
    QString all;
    for (const QString &file : files)
        all += WrittenFiles::pdfText(pdfs.filePath(file));
    for (const QString expected : {"Rachunek uproszczony", "Kod, miejscowość:", "90-001 Łódź", "Usługa",
                                   "Wartość", "Porada", "36.60 zł", "Brutto:", "41.60 zł", "ROZPOZNANIE:",
                                   "Zapalenie oskrzeli", "LEKI:", "Amotaks 1g - 2x1", "Imię:"})
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + all));
}

// The result is the one of qExec, 0 when nothing failed. The caller must have created the
// application object, since the slots use fonts and text documents.
int runVisitPrintoutsTest(int argc, char **argv)
{
    VisitPrintoutsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "VisitPrintoutsTest.moc"
