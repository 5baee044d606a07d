/*
 * Checks the referrals of a visit by driving the visit window as a user does and then looking at
 * the files and the print. openReferrals shows the tab, chooseKind and typeKind pick a kind, and
 * typeInto enters a text and leaves it; leaving is what saves the text, so the file is looked at
 * only afterwards. Examinations and diagnosis have one file per visit and kind, the heading one
 * per visit. The class is run by runReferralTest, called from the main function in
 * DocumentsTest.cpp, which makes the QApplication first.
 */
#include "DocumentsTest.h"

#include "VisitFixture.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "patients/Foto.h"
#include "printing/PrintLayout.h"
#include "richtext/RichTextEdit.h"
#include "richtext/RtfWriter.h"
#include "store/FileReplace.h"
#include "support/RecordingPrinter.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"
#include "support/WrittenFiles.h"
#include "visits/ReferralPrintout.h"
#include "visits/ReferralTab.h"
#include "visits/Referrals.h"
#include "visits/Wizyta.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The patient's record as the fixture takes it. K makes the heading say Pani, M in the next record
// Pana; Imie, Nazwisko and Wiek go into it too, so changing these values changes the texts the
// tests expect. The Polish letters also try the way into the PDF.
QVariantMap woman34()
{
    return {{"Nazwisko", "Żółkiewska"}, {"Imie", "Łucja"}, {"K", true}, {"Rur", "1975"}, {"Wiek", "34"},
            {"Adres", "Polna 3"}, {"User", "Admin"}};
}

QVariantMap man61()
{
    return {{"Nazwisko", "Kowalski"}, {"Imie", "Jan"}, {"M", true}, {"Rur", "1948"}, {"Wiek", "61"},
            {"Adres", "Polna 3"}, {"User", "Admin"}};
}

template <class T> T *box(Wizyta &window, const QString &name)
{
    return WindowDriver(window).box<T>(name);
}

RichTextEdit *examinations(Wizyta &w) { return box<RichTextEdit>(w, "referralExaminations"); }
RichTextEdit *diagnosis(Wizyta &w) { return box<RichTextEdit>(w, "referralDiagnosis"); }
RichTextEdit *heading(Wizyta &w) { return box<RichTextEdit>(w, "referralHeading"); }
QComboBox *kindChooser(Wizyta &w) { return box<QComboBox>(w, "referralKind"); }

// Opens a listed visit of the card's first patient on "Badania zlecone"; the visit's id.
int openReferrals(VisitFixture &f)
{
    f.openListedVisit();
    // Active, so that focus moves and texts are left as for a user.
    if (!WindowDriver(f.window()).show())
        qWarning("the visit window did not become active");
    f.showTab(Wizyta::Referrals);
    return f.window().shownVisitId();
}

// Picks a kind from the chooser's list with the arrow keys, as a user does.
void chooseKind(Wizyta &w, const QString &kind)
{
    QComboBox *chooser = kindChooser(w);
    chooser->setFocus(Qt::TabFocusReason);
    const int target = chooser->findText(kind);
    // findText gives -1 for an unknown kind. QVERIFY2 then records the failure and leaves this
    // function only; the calling test goes on.
    QVERIFY2(target >= 0, qPrintable(kind));
    // At most one of the two loops runs. The kinds in between are selected on the way, one per key
    // press.
    while (chooser->currentIndex() < target)
        QTest::keyClick(chooser, Qt::Key_Down);
    while (chooser->currentIndex() > target)
        QTest::keyClick(chooser, Qt::Key_Up);
}

// Puts a kind into the chooser's text as typing or pasting does.
void typeKind(Wizyta &w, const QString &kind)
{
    QLineEdit *line = kindChooser(w)->lineEdit();
    line->setFocus(Qt::TabFocusReason);
    line->selectAll();
    // insert replaces the selection in one step, so the text never passes through half-typed
    // kinds, and it takes characters that are hard to type, such as the NUL of one data row.
    line->insert(kind);
}

// Clicks into a text, types, and leaves it as Tab leaves it.
void typeInto(Wizyta &w, RichTextEdit *editor, const QString &text)
{
    QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    typeText(editor, text);
    // Leaving is what saves the text, so callers can look at the file as soon as this returns.
    WindowDriver(w).leave(editor->objectName());

}

QString savedText(const QString &file)
{
    // The file is read through the same kind of control that shows it, so the tests compare plain
    // text and not RTF. An unreadable file gives a text that names it, which matches no expected
    // text and shows up in the failure message.
    RichTextEdit saved;
    return saved.load(file) ? saved.text() : QStringLiteral("<unreadable %1>").arg(file);
}

QStringList pathsUnder(const QString &folder)
{
    // Hidden files and subfolders count too, so a file written in an unexpected place is found.
    // Sorting makes the result independent of the file system's order, and
    // typedKindNeverLeavesTheFolder relies on it.
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QFileInfo(it.next()).absoluteFilePath();
    paths.sort();
    return paths;
}

} // namespace

// Each test opens its own fixture. The first argument sets what the user may do: with 2 the
// referrals can be written, with 1 only read.
class ReferralTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QDir(QDir::tempPath()).mkpath("."); }

    void referralForAWomanOf34PrintedToPdf()
    {
        VisitFixture f("2", {woman34()});
        const int id = openReferrals(f);
        Wizyta &w = f.window();
        QCOMPARE(kindChooser(w)->count(), 9);
        QCOMPARE(kindChooser(w)->currentText(), QString("Skierowanie do Laboratorium"));
        QCOMPARE(heading(w)->text(),
                 QString("Proszę o wykonanie u Pani Łucja Żółkiewska lat 34 następujących badań:"));

        typeInto(w, examinations(w), "Morfologia, OB, glukoza");
        typeInto(w, diagnosis(w), "Niedokrwistość");
        const QString kind = "Skierowanie do Laboratorium";
        // The file name is the visit's id, the kind and 2.atx run together; visit 1 would have
        // 1Skierowanie do Laboratorium2.atx. Giving the last two to one arg call keeps a percent
        // sign in a kind from being taken for a placeholder.
        QCOMPARE(savedText(f.appFile("skierowania/%1%2%3").arg(id).arg(kind, "2.atx")), QString("Morfologia, OB, glukoza"));
        QCOMPARE(savedText(Referrals::diagnosisFile(f.installation.appDir(), id, kind)), QString("Niedokrwistość"));
        QVERIFY(f.dialogs().messages().isEmpty());

        QTemporaryDir pdfs;
        WrittenFiles::printToPdfFolder(f.program(), pdfs.path());
        QTest::mouseClick(box<QToolButton>(w, "referralPrintButton"), Qt::LeftButton);
        // Line breaks in the PDF text depend on the layout, so runs of white space are made single
        // spaces before the search.
        const QString printed = WrittenFiles::firstPdfText(pdfs.path()).simplified();
        const QStringList inOrder = {"Skierowanie do Laboratorium", "Proszę o wykonanie u Pani Łucja Żółkiewska lat 34",
                                     "Morfologia, OB, glukoza", "Rozpoznanie", "Niedokrwistość"};
        qsizetype at = 0;
        for (const QString &piece : inOrder) {
            // The search goes on from the last find, so a piece printed above the one expected
            // before it is not found and indexOf gives -1.
            at = printed.indexOf(piece, at);
            QVERIFY2(at >= 0, qPrintable(piece + " not in order in: " + printed));
        }
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    void recommendationLetterForAManPrintedToPdf()
    {
        VisitFixture f("2", {man61()});
        const int id = openReferrals(f);
        Wizyta &w = f.window();
        chooseKind(w, "List Polecający");
        QCOMPARE(heading(w)->text(), QString("Szanowny Pan ...... specjalista ...... , Uprzejmie proszę o konsultację "
                                             "mojego pacjenta Pana Jan Kowalski lat 61"));
        auto *tab = w.findChild<ReferralTab *>("referralsTab");
        // The chooser had the focus last, so the font button would now change the kind's font.
        QCOMPARE(tab->fontTarget(), ReferralTab::FontTarget::Kind);
        QTest::mouseClick(heading(w)->viewport(), Qt::LeftButton);
        // The click lands somewhere in the text; Ctrl+Home moves the caret to its start, so the
        // typed words come before the composed ones.
        QTest::keyClick(heading(w), Qt::Key_Home, Qt::ControlModifier);
        typeText(heading(w), "Szanowny Panie Doktorze! ");
        // Clicking into the examinations takes the focus from the heading, which saves it; that is
        // why it can be read back below.
        typeInto(w, examinations(w), "Proszę o ocenę kardiologiczną.");
        QString stored;
        QVERIFY(Referrals::readHeading(Referrals::headingFile(f.installation.appDir(), id), &stored));
        QVERIFY2(stored.startsWith("Szanowny Panie Doktorze! Szanowny Pan ...... specjalista"), qPrintable(stored));

        QTemporaryDir pdfs;
        WrittenFiles::printToPdfFolder(f.program(), pdfs.path());
        QTest::mouseClick(box<QToolButton>(w, "referralPrintButton"), Qt::LeftButton);
        const QString printed = WrittenFiles::firstPdfText(pdfs.path()).simplified();
        for (const QString &piece : QStringList{"List Polecający", "Szanowny Panie Doktorze!", "mojego pacjenta Pana Jan Kowalski lat 61",
                                     "Proszę o ocenę kardiologiczną.", "Rozpoznanie"})
            QVERIFY2(printed.contains(piece), qPrintable(QString(piece) + " not in: " + printed));
    }

    // The texts are kept per kind, the heading per visit; a heading read back
    // from its file is not composed again.
    void textsOfOneKindAreNotShownUnderAnother()
    {
        VisitFixture f("2", {woman34()});
        const int id = openReferrals(f);
        Wizyta &w = f.window();
        chooseKind(w, "Skierowanie do Gabinetu USG");
        typeInto(w, heading(w), "Wspólny nagłówek. ");
        typeInto(w, examinations(w), "USG jamy brzusznej");
        typeInto(w, diagnosis(w), "Kamica?");
        chooseKind(w, "Skierowanie do Gabinetu RTG");
        // The new kind has no files yet, so both texts are emptied; showing it must not create a
        // file either.
        QVERIFY(examinations(w)->text().isEmpty());
        QVERIFY(diagnosis(w)->text().isEmpty());
        QVERIFY(!QFile::exists(Referrals::examinationsFile(f.installation.appDir(), id, "Skierowanie do Gabinetu RTG")));
        chooseKind(w, "Skierowanie do Gabinetu USG");
        QCOMPARE(examinations(w)->text(), QString("USG jamy brzusznej"));
        QCOMPARE(diagnosis(w)->text(), QString("Kamica?"));

        // Typing a listed kind shows its texts too, and keeps the heading.
        chooseKind(w, "Inne");
        const QString composed = heading(w)->text();
        typeKind(w, "Skierowanie do Gabinetu USG");
        QCOMPARE(examinations(w)->text(), QString("USG jamy brzusznej"));
        QCOMPARE(heading(w)->text(), composed);

        // Back on the tab: the first kind, and the heading from its file.
        f.showTab(Wizyta::General);
        f.showTab(Wizyta::Referrals);
        QCOMPARE(kindChooser(w)->currentText(), QString("Skierowanie do Laboratorium"));
        QVERIFY(examinations(w)->text().isEmpty());
        QVERIFY2(heading(w)->text().startsWith("Proszę o wykonanie u Pani"), qPrintable(heading(w)->text()));
    }

    // Whatever is typed as the kind, the texts go to a file of the referrals'
    // folder whose name holds only the kind's safe characters; a kind that
    // leaves no name takes no text, and nothing is written anywhere.
    void typedKindNeverLeavesTheFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("inName");
        // Dots and slashes are dropped, so ../../x cannot climb out of the folder and leaves x.
        QTest::newRow("parent folders") << "../../x" << "x";
        QTest::newRow("drive letter") << "C:\\x" << "Cx";
        QTest::newRow("separator") << "a/b" << "ab";
        // A NUL would end the name early in system calls that take C strings.
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << "ab";
        QTest::newRow("300 characters") << QString(300, 'k') << QString(Referrals::maxTypedKindLength, 'k');
        QTest::newRow("nothing left") << "../.." << "";
    }
    void typedKindNeverLeavesTheFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, inName);
        VisitFixture f("2", {woman34()});
        const int id = openReferrals(f);
        Wizyta &w = f.window();
        // Taken of the whole installation root with the tab already open, so the difference below
        // is what the typing wrote, wherever it went.
        const QStringList before = pathsUnder(f.installation.root());
        typeKind(w, kind);
        QCOMPARE(kindChooser(w)->currentText(), kind);
        typeInto(w, examinations(w), "badanie");
        typeInto(w, diagnosis(w), "rozpoznanie");
        f.showTab(Wizyta::General);

        QStringList added = pathsUnder(f.installation.root());
        for (const QString &path : before)
            added.removeOne(path);
        const QString folder = QFileInfo(f.appFile("skierowania")).absoluteFilePath();
        if (inName.isEmpty()) {
            // With no name to save under, the text is read-only, so the words typed above went
            // nowhere and no message was due.
            QVERIFY(examinations(w)->isReadOnly());
            QCOMPARE(added, QStringList());
            QVERIFY(f.dialogs().messages().isEmpty());
            return;
        }
        // Two new files and no more: the examinations end in 2.atx, the diagnosis in 3.atx. The
        // sorted list puts them in this order, which the next check uses.
        QCOMPARE(added, QStringList({folder + QString("/%1%2%3").arg(id).arg(inName, "2.atx"),
                                     folder + QString("/%1%2%3").arg(id).arg(inName, "3.atx")}));
        QCOMPARE(savedText(added.first()), QString("badanie"));
    }

    // A heading of several lines is kept and read back whole.
    void headingOfSeveralLines()
    {
        VisitFixture f("2", {woman34()});
        const int id = openReferrals(f);
        Wizyta &w = f.window();
        RichTextEdit *editor = heading(w);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_Return);
        typeText(editor, "Pilne");
        WindowDriver(w).leave("referralHeading");
        QFile file(Referrals::headingFile(f.installation.appDir(), id));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // One CR LF after each of the two lines, the last included.
        QCOMPARE(file.readAll().count("\r\n"), 2);
        f.showTab(Wizyta::General);
        f.showTab(Wizyta::Referrals);
        QCOMPARE(editor->text(),
                 QString("Proszę o wykonanie u Pani Łucja Żółkiewska lat 34 następujących badań:\nPilne"));
    }

    // A referral that cannot be written is said, stays on screen and pending,
    // keeps the visit shown, and is written at the next try.
    void referralThatCannotBeWrittenIsReported()
    {
        VisitFixture f("2", {woman34()});
        f.storeListedVisits(2);
        f.clickListed(1);
        Wizyta &w = f.window();
        QVERIFY(WindowDriver(w).show());
        f.showTab(Wizyta::Referrals);
        const int id = w.shownVisitId();
        const QString file = Referrals::examinationsFile(f.installation.appDir(), id, "Skierowanie do Laboratorium");
        QVERIFY(QDir().mkpath(file)); // a folder where the file goes: every write fails, also for root
        typeInto(w, examinations(w), "lipidogram");
        QCOMPARE(f.dialogs().messages(), QStringList({"Nie udało się zapisać skierowania"}));
        // Changing the visit first tries to save what is pending. The save fails again, so the
        // visit stays and a second message comes.
        w.previousVisit();
        QCOMPARE(w.shownVisitId(), id);
        QCOMPARE(examinations(w)->text(), QString("lipidogram"));
        QCOMPARE(f.dialogs().messages().size(), 2);

        // With the folder gone the path is free, and the same step now saves the text before it
        // moves on.
        QVERIFY(QDir(file).removeRecursively());
        w.previousVisit();
        QVERIFY(w.shownVisitId() != id);
        QCOMPARE(savedText(file), QString("lipidogram"));
    }

    // A reader sees the referrals and writes nothing: no heading, no text,
    // no font.
    void readerWritesNothing()
    {
        VisitFixture f("1", {woman34()});
        const QList<int> ids = f.storeListedVisits(1);
        const QString appDir = f.installation.appDir();
        RichTextEdit text;
        text.setText("EKG spoczynkowe");
        QVERIFY(FileReplace::writeWhole(Referrals::examinationsFile(appDir, ids[0], "Skierowanie do Gabinetu EKG"),
                                        RtfWriter::write(*text.document())));
        f.clickListed(0);
        Wizyta &w = f.window();
        QVERIFY(WindowDriver(w).show());
        f.showTab(Wizyta::Referrals);
        const QStringList before = WrittenFiles::filesUnder(appDir);
        chooseKind(w, "Skierowanie do Gabinetu EKG");
        QCOMPARE(examinations(w)->text(), QString("EKG spoczynkowe"));
        // Clicking, typing and leaving would save a text for a user who may write; here the three
        // texts are read-only and the list of files stays as it was.
        for (RichTextEdit *editor : {heading(w), examinations(w), diagnosis(w)}) {
            QVERIFY(editor->isReadOnly());
            QTest::mouseClick(editor->viewport(), Qt::LeftButton);
            typeText(editor, "x");
            WindowDriver(w).leave(editor->objectName());
        }
        QVERIFY(!box<QToolButton>(w, "referralFontButton")->isEnabled());
        f.showTab(Wizyta::General);
        QCOMPARE(WrittenFiles::filesUnder(appDir), before);
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    // The font button changes what was last entered or clicked and writes
    // its three settings at once; before that it does nothing.
    void fontButtonWritesTheTargetsSettings()
    {
        VisitFixture f("2", {woman34()});
        openReferrals(f);
        Wizyta &w = f.window();
        auto *fontButton = box<QToolButton>(w, "referralFontButton");
        // Nothing on the tab has been entered or clicked since it opened, so there is no target
        // and no font dialog comes up.
        QTest::mouseClick(fontButton, Qt::LeftButton);
        QVERIFY(f.dialogs().shown().isEmpty());

        QFont chosen("DejaVu Sans", 17);
        chosen.setBold(true);
        f.dialogs().answerFont(chosen);
        QTest::mouseClick(heading(w)->viewport(), Qt::LeftButton);
        QTest::mouseClick(fontButton, Qt::LeftButton);
        QCOMPARE(heading(w)->font().family(), QString("DejaVu Sans"));
        QCOMPARE(heading(w)->font().pointSize(), 17);
        // Read from the file and not from the program's settings, to show that the choice is on
        // disk at once.
        const std::optional<QStringList> settings = TextFile::readLines(SettingsFile::fileName(f.installation.appDir()));
        QVERIFY(settings);
        // The file holds each key on a line and its value on the next.
        for (const auto &[key, value] : {std::pair{"Sk2Font", "DejaVu Sans"}, {"Sk2Size", "17"}, {"Sk2Bold", "1"}}) {
            const qsizetype at = settings->indexOf(key);
            QVERIFY2(at >= 0 && settings->value(at + 1) == value, key);
        }

        // Clicking the diagnosis changes the examinations too: the two share the Sk3 settings,
        // while Sk2 is the heading and Sk1 the chooser. No bold was asked for, so Sk3Bold becomes
        // 0.
        f.dialogs().answerFont(QFont("Liberation Serif", 9));
        QTest::mouseClick(diagnosis(w)->viewport(), Qt::LeftButton);
        QTest::mouseClick(fontButton, Qt::LeftButton);
        QCOMPARE(examinations(w)->font().pointSize(), 9);
        QCOMPARE(diagnosis(w)->font().pointSize(), 9);
        QCOMPARE(f.program().settings.value("Sk3Bold"), QString("0"));

        // Applied again each time the tab is shown.
        f.program().settings.setValue("Sk1Size", "15");
        f.showTab(Wizyta::General);
        f.showTab(Wizyta::Referrals);
        QCOMPARE(kindChooser(w)->font().pointSize(), 15);
    }

    // The title in the chooser's font, then the heading, the examinations,
    // "Rozpoznanie" and the diagnosis in the middle of the page, each below
    // the one before it, even when a text is longer than its control.
    void printoutLaysOutTheBlocks()
    {
        VisitFixture f("2", {woman34()});
        RecordingPrinter printer;
        PrintLayout layout(printer, f.program().settings, f.dialogs(), f.program().clock());
        QTextDocument head, exams, diag;
        head.setPlainText("Proszę o wykonanie");
        exams.setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20");
        diag.setPlainText("J45");
        ReferralPrintout referral;
        referral.title = "Skierowanie do Gabinetu EKG";
        referral.titleFont = QFont("Liberation Serif", 14);
        referral.titleFont.setBold(true);
        referral.heading = &head;
        referral.examinations = &exams;
        referral.diagnosis = &diag;
        // The heights are those of the controls. A block takes 1.2 times its control's height, or
        // more when its text needs it: the heading is one line and keeps to 600, the examinations
        // outgrow 1500.
        referral.headingHeight = 600;
        referral.examinationsHeight = 1500; // shorter than its 20 lines
        referral.labelHeight = 200;
        ReferralPrintouts::draw(layout, referral, QFont());

        const auto &rich = printer.richTexts();
        QCOMPARE(rich.size(), 3);
        const int width = printer.pageWidth();
        for (const auto &band : rich) {
            // The texts stand in the middle 80% of the page. Left edge and width are rounded
            // apart: on a page 11904 wide, 1190 + 9523 = 10713.
            QCOMPARE(band.left, qRound(0.1 * width));
            QCOMPARE(band.right, qRound(0.1 * width) + qRound(0.8 * width));
        }
        // Heights are scaled by 11904 over the page's width; on a page 11904 wide the examinations
        // begin 1.2 x 600 = 720 below the heading.
        QCOMPARE(rich[1].top, rich[0].top + qRound(1.2 * 600 * 11904.0 / width));
        const RecordingPrinter::Line *title = nullptr;
        const RecordingPrinter::Line *label = nullptr;
        for (const auto &line : printer.lines()) {
            if (line.text == referral.title)
                title = &line;
            if (line.text == "Rozpoznanie")
                label = &line;
        }
        QVERIFY(title && label);
        QCOMPARE(title->font.face, QString("Liberation Serif"));
        QVERIFY(title->font.bold && title->font.underline);
        // Twenty lines of 12 points reach below the control's height times 1.2.
        QVERIFY2(label->y >= rich[1].top + 20 * RecordingPrinter::lineHeightFor(12), qPrintable(QString::number(label->y)));
        QVERIFY(rich[2].top > label->y);
        // draw ends the document itself, and once only; the test does not.
        QCOMPARE(printer.endedDocuments(), 1);
    }
};

// qExec returns the number of failed tests, which the main function adds to that of the other run.
int runReferralTest(int argc, char **argv)
{
    ReferralTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReferralTest.moc"
