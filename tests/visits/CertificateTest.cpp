/*
 * Checks the sick-leave certificate from the visit window's button to the printed page. Most tests
 * store a patient and a visit, press the button and work on the one editor window that the program
 * keeps; they look at the composed text, the fonts and their settings, and the PDF. The last test
 * leaves the windows out and draws a certificate on a recording printer, where the position of
 * each text can be read.
 */
#include "DocumentsTest.h"

#include "VisitFixture.h"
#include "patients/Foto.h"
#include "printing/PrintLayout.h"
#include "richtext/RichTextEdit.h"
#include "support/RecordingPrinter.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"
#include "support/WrittenFiles.h"
#include "visits/CertificatePrintout.h"
#include "visits/EdytorZw.h"
#include "visits/Wizyta.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The two sexes are separate flags, so a patient may have neither. The birth date lies in three
// fields, day, month and year, which the certificate joins to 05.03.1975.
QVariantMap patient(bool woman, bool man)
{
    return {{"Nazwisko", "Nowak"}, {"Imie", "Anna"}, {"K", woman}, {"M", man}, {"Dur", "05"}, {"Mur", "03"},
            {"Rur", "1975"}, {"Miasto", "Kraków"}, {"Adres", "Polna 3"}, {"Praca", "Huta Kraków"}, {"User", "Admin"}};
}

// Opens the patient's visit with its sick-leave dates and presses the
// certificate button beside them; the editor.
EdytorZw &openCertificate(VisitFixture &f, const QString &from = "15.06.09", const QString &to = "19.06.09")
{
    // The order matters: the visit is stored and listed first, then the card reads its list again,
    // and only then is there a first row to click. The click opens the visit window that holds the
    // button.
    const int id = f.storeVisit({{"data", "15.06.09"}, {"B", true}, {"ZwolnienieOd", from}, {"ZwolnienieDo", to}});
    f.listVisit(id, "15.06.09");
    f.card().readVisitList();
    f.clickListed(0);
    QTest::mouseClick(WindowDriver(f.window()).box<QToolButton>("sickLeaveButton"), Qt::LeftButton);
    return f.program().window<EdytorZw>();
}

RichTextEdit *body(EdytorZw &editor) { return WindowDriver(editor).box<RichTextEdit>("certificateBody"); }
RichTextEdit *closing(EdytorZw &editor) { return WindowDriver(editor).box<RichTextEdit>("certificateClosing"); }

} // namespace

class CertificateTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and creates the temporary folder itself if it does not exist, since
    // QTemporaryDir needs an existing parent.
    void init() { QDir(QDir::tempPath()).mkpath("."); }

    void certificateForEachSexPrinted_data()
    {
        QTest::addColumn<bool>("woman");
        QTest::addColumn<bool>("man");
        QTest::addColumn<QString>("body");
        QTest::newRow("woman") << true << false
                               << "Pani Anna Nowak urodzona 05.03.1975 zamieszkała Kraków Polna 3 zatrudnina w Huta "
                                  "Kraków z powodu choroby niezdolna do pracy od 15.06.09 do 19.06.09 ";
        QTest::newRow("man") << false << true
                             << "Pan Anna Nowak urodzony 05.03.1975 zamieszkały Kraków Polna 3 zatrudniny w Huta "
                                "Kraków z powodu choroby niezdolny do pracy od 15.06.09 do 19.06.09 ";
        // With neither flag set the sentence starts without "Pan" or "Pani" and keeps the
        // masculine endings. The expected texts are compared exactly with the editor's, the space
        // at the end included.
        QTest::newRow("neither") << false << false
                                 << "Anna Nowak urodzony 05.03.1975 zamieszkały Kraków Polna 3 zatrudniny w Huta "
                                    "Kraków z powodu choroby niezdolny do pracy od 15.06.09 do 19.06.09 ";
    }
    void certificateForEachSexPrinted()
    {
        QFETCH(bool, woman);
        QFETCH(bool, man);
        // This local hides the helper of the same name, so the editor's box is reached as ::body()
        // below.
        QFETCH(QString, body);
        VisitFixture f("2", {patient(woman, man)});
        EdytorZw &editor = openCertificate(f);
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.windowTitle(), QString("Edytor"));
        QCOMPARE(::body(editor)->text(), body);
        QCOMPARE(closing(editor)->text(), QString("Z poważaniem"));
        QCOMPARE(WindowDriver(editor).box<QLineEdit>("certificateDate")->text(), QString("15.06.09"));
        QCOMPARE(WindowDriver(editor).box<QLabel>("certificateTitle")->font().pointSize(), 14);

        // The size is noted before printing and compared afterwards: printing must leave the font
        // on the screen as it was.
        const qreal bodySize = ::body(editor)->font().pointSizeF();
        QTemporaryDir pdfs;
        WrittenFiles::printToPdfFolder(f.program(), pdfs.path());
        QTest::mouseClick(WindowDriver(editor).box<QToolButton>("certificatePrintButton"), Qt::LeftButton);
        // Lines wrap differently on paper, so runs of white space are reduced to single spaces
        // here and in the expected text before the two are compared.
        const QString printed = WrittenFiles::firstPdfText(pdfs.path()).simplified();
        QVERIFY2(printed.contains("Zwolnienie"), qPrintable(printed));
        QVERIFY2(printed.contains(body.simplified()), qPrintable(printed));
        QVERIFY2(printed.contains("Z poważaniem"), qPrintable(printed));
        QVERIFY(f.dialogs().messages().isEmpty());
        QCOMPARE(::body(editor)->font().pointSizeF(), bodySize);
    }

    // Pressed again while it is open the editor comes forward with its
    // edits; once closed, it is composed afresh from the visit shown.
    void reopenedWithItsEditsUntilClosed()
    {
        VisitFixture f("2", {patient(true, false)});
        EdytorZw &editor = openCertificate(f, "", "");
        // Without dates the sentence is still composed, with nothing but its spaces where they
        // would stand.
        QVERIFY2(::body(editor)->text().endsWith("z powodu choroby niezdolna do pracy od  do  "),
                 qPrintable(::body(editor)->text()));
        ::body(editor)->setFocus();
        ::body(editor)->moveCursor(QTextCursor::End);
        // The cursor was put at the end just before, so the word lands behind the composed text,
        // where endsWith() can find it.
        typeText(::body(editor), "włącznie.");
        auto *button = WindowDriver(f.window()).box<QToolButton>("sickLeaveButton");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(::body(editor)->text().endsWith("włącznie."));
        // Closing is what gives up the edits. The next press composes the text again from the same
        // visit, so the added word must be gone.
        QVERIFY(editor.close());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(editor.isVisible());
        QVERIFY(!::body(editor)->text().contains("włącznie."));
    }

    // The font button changes the title until the body or the closing is
    // clicked, and stores the target's three settings.
    void fontButtonFollowsTheClick()
    {
        VisitFixture f("2", {patient(true, false)});
        EdytorZw &editor = openCertificate(f);
        QCOMPARE(editor.fontTarget(), EdytorZw::FontTarget::Title);
        // The click goes to the viewport, since that is the part of a scrolling text box that
        // receives the mouse.
        QTest::mouseClick(closing(editor)->viewport(), Qt::LeftButton);
        QCOMPARE(editor.fontTarget(), EdytorZw::FontTarget::Closing);
        // The answer is laid ready before the button is pressed, because the font dialog asks for
        // it while the click is still being handled.
        f.dialogs().answerFont(QFont("DejaVu Sans", 13));
        QTest::mouseClick(WindowDriver(editor).box<QToolButton>("certificateFontButton"), Qt::LeftButton);
        QCOMPARE(closing(editor)->font().pointSize(), 13);
        // The date box takes the closing's font along with it, although the click was on the
        // closing.
        QCOMPARE(WindowDriver(editor).box<QLineEdit>("certificateDate")->font().family(), QString("DejaVu Sans"));
        QCOMPARE(f.program().settings.value("Zw3Font"), QString("DejaVu Sans"));
        QCOMPARE(f.program().settings.value("Zw3Size"), QString("13"));
        QCOMPARE(f.program().settings.value("Zw3Bold"), QString("0"));
    }

    // The closing is printed in a band from 0.6 of the page to the right
    // margin, below the body, so it stays on the page.
    void closingStaysOnThePage()
    {
        VisitFixture f("2", {patient(true, false)});
        RecordingPrinter printer;
        PrintLayout layout(printer, f.program().settings, f.dialogs(), f.program().clock());
        QTextDocument text, regards;
        text.setPlainText("Pani Anna Nowak");
        regards.setPlainText("Z poważaniem");
        CertificatePrintout certificate;
        certificate.titleFont = QFont("Liberation Serif", 14);
        // The certificate holds only the addresses of the two documents, so both must live until
        // draw() has returned.
        certificate.body = &text;
        certificate.closing = &regards;
        certificate.bodyHeight = 3000;
        CertificatePrintouts::draw(layout, certificate, QFont());
        QCOMPARE(printer.richTexts().size(), 2);
        const auto &bodyBand = printer.richTexts().at(0);
        const auto &closingBand = printer.richTexts().at(1);
        const int width = printer.pageWidth();
        QCOMPARE(bodyBand.left, qRound(0.1 * width));
        QCOMPARE(closingBand.left, qRound(0.6 * width));
        // The right edge is the left margin plus the text width, each rounded by itself. For a
        // page 10000 wide the body starts at 1000 and the closing runs from 6000 to 1000 + 8000 =
        // 9000.
        QCOMPARE(closingBand.right, qRound(0.1 * width) + qRound(0.8 * width));
        QVERIFY(closingBand.right <= width);
        // The closing starts 1.2 body heights below the top of the body, here 3600, which leaves a
        // gap of 600 under a body 3000 high.
        QCOMPARE(closingBand.top, bodyBand.top + qRound(1.2 * 3000));
        QVERIFY(printer.texts().contains("Zwolnienie"));
        // draw() ends the document itself, and just once, so its caller must not do so again.
        QCOMPARE(printer.endedDocuments(), 1);
    }
};

int runCertificateTest(int argc, char **argv)
{
    CertificateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CertificateTest.moc"
