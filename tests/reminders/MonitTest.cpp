/*
 * Checks reminder letters end to end: filling the letter window from card and visit, filing, the
 * scan by date, and the printed card or letter. Filing writes two files named after the date as
 * ddmmyy plus an index: a .txt with the header fields, one per line, and an .rtf with the letter.
 * A scan then works from that folder and the fixed clock, asks before it prints, and leaves the
 * files in place. Most tests drive a whole program with scripted dialogs, so the clock is set and
 * the answers are queued before the action that needs them. The drawing tests near the end pass
 * headers straight to ReminderCard and LetterPrintout and read positions back from a recording
 * printer.
 */
#include "../visits/VisitFixture.h"

#include "app/InstallationSettings.h"
#include "app/Program.h"
#include "app/SharedTextFile.h"
#include "app/TextFile.h"
#include "patients/Foto.h"
#include "printing/PrintLayout.h"
#include "reminders/LetterPrintout.h"
#include "reminders/Monit.h"
#include "reminders/ReminderCard.h"
#include "reminders/ReminderFiles.h"
#include "reminders/ReminderScan.h"
#include "richtext/RichTextEdit.h"
#include "support/RecordingPrinter.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"
#include "support/Workstation.h"
#include "visits/Wizyta.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Returns what the program wrote to standard output, waiting at most 30 seconds. The exit code and
// the error output are not looked at, so a program that does not start gives an empty string and
// the caller's check on the text fails.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The patient on the card (Jan Kowalski, Polna 3) with a town, and the letter
// editor of the program; automatic scans are held back unless a test wants one.
struct Letters : VisitFixture {
    Letters()
    {
        // Cards and letters are read back from their PDF files, not from a preview.
        program().installation.printerOutput = InstallationSettings::PrinterOutput::PdfFolder;
        // With 0 a reminder for 18.06.09 is due on the 17th but not yet on the 16th; the clock
        // dates in the tests built on Letters rest on this.
        program().settings.setValue("CzasMon", "0");
        // The flag says a reminder was already found, which stops the scan that comes with
        // activating the card. A test that looks at that scan, or at the flag being set, puts it
        // back to false first.
        program().ReminderFound = true;
        WindowDriver(card()).box<QLineEdit>("Miasto")->setText(QStringLiteral("Łódź"));
    }

    // Gives the same window at each call, so a reference taken before a close or a filing still
    // refers to the window that opens next. Text left in it by one letter could therefore turn up
    // in another.
    Monit &monit() { return program().window<Monit>(); }
    QAction *action(QWidget *window, const QString &name) { return WindowDriver(*window).box<QAction>(name); }
    // The name is appended directly, so the directory string has to end in its own separator.
    QString reminderFile(const QString &name) const { return ReminderFiles::directory(installation.appDir()) + name; }
    QStringList header(const QString &name) const { return TextFile::readLines(reminderFile(name)).value_or(QStringList{"<none>"}); }
    // Reads the template through the same kind of editor as the letter window, so both sides of a
    // comparison are plain text and differences in formatting do not count.
    QString templateText(const QString &relative)
    {
        RichTextEdit edit;
        edit.load(appFile(relative));
        return edit.text();
    }
    // Looks only in the folder itself, not below it. The iterator promises no order, so the list
    // is sorted to keep an index into it stable.
    QStringList pdfs()
    {
        QStringList found;
        QDirIterator it(program().installation.pdfFolderPath(program().AppDir), {"*.pdf"}, QDir::Files);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    }
    // A visit on the card whose next appointment is `date` at `time`, shown in the visit window.
    void visitWithAppointment(const QString &date, const QString &time)
    {
        // The order matters: the visit has to be listed before the card reads its list, and only
        // then is there a row 0 to click.
        const int id = storeVisit({{"data", "01.06.09"}, {"B", true}});
        listVisit(id, "01.06.09");
        card().readVisitList();
        clickListed(0);
        // QVERIFY returns from this helper only: on failure the test is marked as failed, but the
        // calling test runs on from its next line.
        QVERIFY(window().takeNextAppointment(id, date, time));
    }
    // Files the letter through the window's own menu. Tests read the outcome from the window: it
    // is hidden after a successful filing and stays open with its contents after a refusal.
    void file()
    {
        action(&monit(), "mnuZapisz")->trigger();
    }
};

} // namespace

// Every test slot builds its own fixture or printer, so the order of the tests does not matter.
// The slot ending in _data is no test: Qt Test calls it first and runs its namesake once for each
// row.
class MonitTest : public QObject
{
    Q_OBJECT

private slots:
    void visitReminderFiledAndPrintedTheDayBefore();
    void visitReminderStartsFromItsTemplate();
    void occasionCardFiledUnderItsComingDate_data();
    void occasionCardFiledUnderItsComingDate();
    void clearedOccasionBoxOpensNothing();
    void birthdayCardWithoutBirthDateWaitsForADate();
    void activationRefillsFromCardAndVisit();
    void filedLetterDoesNotGoOutAgainAsTheNext();
    void anotherPatientsAppointmentIsNotTaken();
    void removedReminderDoesNotHideTheNext();
    void filingRefusals();
    void contentMenuAndFileDialogs();
    void letterFileChangedOnAnotherWorkstationIsKept();
    void unreadableLetterIsToldAndNotShownEmpty();
    void automaticScanOnlyUntilAReminderIsFound();
    void envelopeInC6LandscapeAndPaperRestored();
    void everyFurtherLineIsPrintedOnAsManyCardsAsItTakes();
    void shortHeaderIsAPrinterErrorAndTheScanGoesOn();
    void printerFailureIsToldAndTheNextCardPrints();
    void letterPrintedLineByLine();
    void letterPrintedFromTheWindow();
};

// Follows one reminder all the way: the box in the visit window opens the letter with seven
// fields, filing stores them as the header, and the scan on the eve prints a card from that
// header. The date 18.06.09 gives the name 180609, and as the first letter of that day it gets
// index 0, hence 1806090.
void MonitTest::visitReminderFiledAndPrintedTheDayBefore()
{
    Letters f;
    f.installation.clock.set(QDate(2009, 6, 15));
    // The post delivers by the postal code: it stands before the town.
    WindowDriver(f.card()).box<QLineEdit>("KodM")->setText(QStringLiteral("90-001"));
    f.visitWithAppointment("18.06.09", "08:15");

    QTest::mouseClick(WindowDriver(f.window()).box<QCheckBox>("Monit"), Qt::LeftButton);
    Monit &monit = f.monit();
    QVERIFY(monit.isVisible());
    QCOMPARE(monit.windowTitle(), QStringLiteral("Monit"));
    QCOMPARE(monit.fieldTexts(),
             (QStringList{"Sz. Pan", "Jan", "Kowalski", "Polna 3", "90-001 Łódź", "18.06.09", "08:15"}));
    f.action(&monit, "mnuBadanie")->trigger();
    QCOMPARE(monit.letter()->text(), f.templateText("monity/badanie.rtf"));
    // Two empty texts would also compare equal, so the letter must be shown to have content.
    QVERIFY(!monit.letter()->text().isEmpty());
    f.file();
    QVERIFY(!monit.isVisible());
    QCOMPARE(f.header("1806090.txt"),
             (QStringList{"Sz. Pan", "Jan", "Kowalski", "Polna 3", "90-001 Łódź", "18.06.09", "08:15"}));
    // The letter lies beside its header, under the same name with the extension .rtf.
    RichTextEdit filed;
    QVERIFY(filed.load(f.reminderFile("1806090.rtf")));
    QCOMPARE(filed.text(), f.templateText("monity/badanie.rtf"));

    // Two days before, with no lead time, the scan does not reach it (and the
    // menu says so, the card's own scan stays quiet); the day before it does.
    f.installation.clock.set(QDate(2009, 6, 16));
    f.action(&f.card(), "mnuDrukujMonity")->trigger();
    QCOMPARE(f.dialogs().messages(), QStringList{"Brak monitów do wysłania"});
    QCOMPARE(f.dialogs().shown()[0].title, QStringLiteral("Monity"));
    // Emptied so that the next check sees only what the quiet scan shows, not the message of the
    // menu command.
    f.dialogs().clear();
    f.program().openers().printDueReminders(f.card().font(), false);
    QVERIFY(f.dialogs().shown().isEmpty());
    // The time is set as well because the card prints it beside the day of printing, as 09:05.
    f.installation.clock.set(QDate(2009, 6, 17), QTime(9, 5));
    // The fixture starts with true, so without this reset the later check of the flag would prove
    // nothing.
    f.program().ReminderFound = false;
    // The question is asked while the action is still running, so its answer has to be waiting
    // beforehand.
    f.dialogs().answerConfirm(true);
    f.action(&f.card(), "mnuDrukujMonity")->trigger();
    QCOMPARE(f.dialogs().shown().size(), 1);
    QCOMPARE(f.dialogs().shown()[0].text, QStringLiteral("Jest monit do wysłania\nCzy drukować?"));
    QCOMPARE(f.dialogs().shown()[0].title, QStringLiteral("Monity"));
    QVERIFY(f.program().ReminderFound);

    const QStringList pdfs = f.pdfs();
    QCOMPARE(pdfs.size(), 1);
    // Only the look inside the PDF needs these tools. What stands above has been checked by now
    // even where the test ends as skipped.
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QSKIP("poppler-utils are not installed");
    // C6 is 114 x 162 mm: 323 x 459 points, here landscape.
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(run("pdfinfo", {pdfs[0]}));
    QVERIFY(size.hasMatch());
    // 162 mm / 25.4 x 72 = 459.2 points and 114 mm gives 323.1, rounded to 459 and 323. The longer
    // side comes first, which makes the page landscape.
    QCOMPARE(qRound(size.captured(1).toDouble()), 459);
    QCOMPARE(qRound(size.captured(2).toDouble()), 323);
    // The line end in the pattern keeps a count such as 10 from passing as 1.
    QVERIFY(run("pdfinfo", {pdfs[0]}).contains(QRegularExpression("Pages:\\s+1\\n")));
    // Runs of blanks and line breaks become one space, so an expected text is found even where the
    // tool put a break inside it.
    const QString text = run("pdftotext", {"-enc", "UTF-8", pdfs[0], "-"}).simplified();
    for (const QString expected : {"Warszawa 17.06.09", "09:05", "Sz. Pan Jan Kowalski", "Polna 3", "90-001 Łódź", "Data wizyty: 18.06.09",
                                    "Godzina: 08:15"})
        QVERIFY2(text.contains(expected), qPrintable(expected + " in: " + text));
    // The reminder stays filed for the next scan.
    QVERIFY(QFile::exists(f.reminderFile("1806090.txt")));
}

void MonitTest::visitReminderStartsFromItsTemplate()
{
    Letters f;
    f.installation.clock.set(QDate(2009, 6, 15));
    // An earlier letter, closed without filing.
    f.action(&f.card(), "mnuEdytujMonity")->trigger();
    Monit &monit = f.monit();
    QVERIFY(monit.isVisible());
    monit.letter()->setFocus();
    typeText(monit.letter(), QStringLiteral("List do kogoś innego"));
    // Closing hides the window but does not destroy it, so the unfiled text could still be in the
    // editor when the visit opens the same window again.
    QVERIFY(monit.close());

    f.visitWithAppointment("18.06.09", "08:15");
    QTest::mouseClick(WindowDriver(f.window()).box<QCheckBox>("Monit"), Qt::LeftButton);
    QVERIFY(monit.isVisible());
    // fieldTexts() counts from 0 and field() from 1, so index 5 here is the date that other tests
    // read as field(6). value() gives an empty string for a list that is too short, and the
    // comparison fails instead of the program stopping.
    QCOMPARE(monit.fieldTexts().value(5), QStringLiteral("18.06.09"));
    QVERIFY(!monit.letter()->text().isEmpty());
    QCOMPARE(monit.letter()->text(), f.templateText("monity/badanie.rtf"));
    QVERIFY(!monit.letter()->text().contains(QStringLiteral("kogoś innego")));
}

void MonitTest::occasionCardFiledUnderItsComingDate_data()
{
    // Each row names the box clicked on the card, the day it is clicked, the template expected in
    // the letter, the expected date and the header file that date leads to.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("headerFile");
    // Easter 2009 is still ahead in March, so the card is for the same year: 12.04.09 becomes
    // 120409 plus index 0.
    QTest::newRow("Easter card in March") << "Wielkanoc" << QDate(2009, 3, 15) << "szablony/wielkanoc.rtf"
                                          << "12.04.09" << "1204090.txt";
    // By May the Easter of 2009 has passed, so the date moves to the next one, 4 April 2010.
    // Easter falls on another day each year, so adding a year to the old date would be wrong.
    QTest::newRow("Easter card in May") << "Wielkanoc" << QDate(2009, 5, 10) << "szablony/wielkanoc.rtf"
                                        << "04.04.10" << "0404100.txt";
    QTest::newRow("New Year card") << "NowyRok" << QDate(2009, 12, 31) << "szablony/nowyrok.rtf" << "01.01.10"
                                   << "0101100.txt";
    // On the day itself the occasion counts as past: a card opened on 24.12.09 is dated a year
    // later.
    QTest::newRow("Christmas card") << "BozeNar" << QDate(2009, 12, 24) << "szablony/bozenar.rtf" << "24.12.10"
                                    << "2412100.txt";
    // Born on 29 February 1960, the patient has no such day in 2009, so the card is dated to the
    // 28th.
    QTest::newRow("birthday card, 29 February") << "Urodziny" << QDate(2009, 1, 10) << "szablony/urodziny.rtf"
                                                << "28.02.09" << "2802090.txt";
}

void MonitTest::occasionCardFiledUnderItsComingDate()
{
    QFETCH(QString, box);
    QFETCH(QDate, today);
    QFETCH(QString, templateFile);
    QFETCH(QString, date);
    QFETCH(QString, headerFile);
    Letters f;
    f.installation.clock.set(today);
    // The birth date 29.2.1960 is entered for every row, though only the birthday row depends on
    // it.
    WindowDriver(f.card()).box<QLineEdit>("Dur")->setText("29");
    WindowDriver(f.card()).box<QLineEdit>("Mur")->setText("2");
    WindowDriver(f.card()).box<QLineEdit>("Rur")->setText("1960");
    // A next appointment stands ready in the visit window, so a date or hour taken from there by
    // mistake would show up in the letter.
    WindowDriver(f.window()).box<QLineEdit>("NastBad")->setText("30.06.09");
    WindowDriver(f.window()).box<QLineEdit>("NastBadG")->setText("10:00");

    QTest::mouseClick(WindowDriver(f.card()).box<QCheckBox>(box), Qt::LeftButton);
    Monit &monit = f.monit();
    QVERIFY(monit.isVisible());
    QCOMPARE(monit.field(6)->text(), date);
    // An occasion has a day but no hour. The field stays empty in the window, while the filed
    // header holds an "x" in its place, which keeps the line count at seven.
    QCOMPARE(monit.field(7)->text(), QString());
    QCOMPARE(monit.letter()->text(), f.templateText(templateFile));
    f.file();
    QCOMPARE(f.header(headerFile), (QStringList{"Sz. Pan", "Jan", "Kowalski", "Polna 3", "Łódź", date, "x"}));
}

void MonitTest::clearedOccasionBoxOpensNothing()
{
    Letters f;
    QCheckBox *easter = WindowDriver(f.card()).box<QCheckBox>("Wielkanoc");
    // Ticked from code, not by a click, so that the click below clears it. The window must be
    // hidden at the end, so neither of the two changes may have opened it.
    easter->setChecked(true);
    QTest::mouseClick(easter, Qt::LeftButton);
    QVERIFY(!easter->isChecked());
    QVERIFY(!f.monit().isVisible());
}

void MonitTest::birthdayCardWithoutBirthDateWaitsForADate()
{
    Letters f;
    // The year alone does not give a birthday, so the date field has to stay empty.
    WindowDriver(f.card()).box<QLineEdit>("Rur")->setText("1960");
    QTest::mouseClick(WindowDriver(f.card()).box<QCheckBox>("Urodziny"), Qt::LeftButton);
    Monit &monit = f.monit();
    QCOMPARE(monit.field(6)->text(), QString());
    // Filing without a date does nothing and says nothing: the window stays open and waits for the
    // date.
    f.file();
    QVERIFY(monit.isVisible());
    QVERIFY(f.dialogs().shown().isEmpty());
    QVERIFY(ReminderFiles::indexesOf(f.program().AppDir, "150610").isEmpty());
    // Typed without the leading zero, the date is still filed in the full form: 15.6.10 becomes
    // 15.06.10 in the header and 150610 in the file name.
    typeText(monit.field(6), "15.6.10");
    f.file();
    QCOMPARE(f.header("1506100.txt").value(5), QStringLiteral("15.06.10"));
}

// The letter window refills its fields when it is activated. What it puts into the date depends on
// how it was opened: an occasion keeps its own date, a plain opening takes the next appointment of
// the visit.
void MonitTest::activationRefillsFromCardAndVisit()
{
    Letters f;
    f.installation.clock.set(QDate(2009, 6, 15));
    f.visitWithAppointment("18.06.09", "08:15");
    // An unrelated window takes the activation away, so that coming back to the letter window is a
    // real activation and not a call without effect.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // Activation arrives through the event loop, so each change of window is waited for before
    // anything is read.
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));

    QTest::mouseClick(WindowDriver(f.card()).box<QCheckBox>("BozeNar"), Qt::LeftButton);
    Monit &monit = f.monit();
    monit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&monit));
    // The activation the opening brings leaves the occasion's date.
    QCOMPARE(monit.field(6)->text(), QStringLiteral("24.12.09"));
    // A change made by hand, which the refill below must overwrite with the salutation from the
    // card.
    monit.field(1)->setText("Szanowny Pan");

    // A return to the card refills the addressee, and the card keeps its
    // occasion's date: a Christmas card is not re-dated to the next visit.
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // The card changes while the letter window is inactive, so the new salutation can only come
    // from the refill on return.
    WindowDriver(f.card()).box<QCheckBox>("K")->setChecked(true);
    monit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&monit));
    QCOMPARE(monit.fieldTexts(),
             (QStringList{"Sz. Pani", "Jan", "Kowalski", "Polna 3", "Łódź", "24.12.09", ""}));
    f.file();
    QCOMPARE(f.header("2412090.txt").value(5), QStringLiteral("24.12.09"));

    // A plain opening takes the next visit again, at every activation.
    f.action(&f.card(), "mnuEdytujMonity")->trigger();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    monit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&monit));
    QCOMPARE(monit.fieldTexts(),
             (QStringList{"Sz. Pani", "Jan", "Kowalski", "Polna 3", "Łódź", "18.06.09", "08:15"}));
    monit.hide();
}

void MonitTest::filedLetterDoesNotGoOutAgainAsTheNext()
{
    Letters f;
    f.installation.clock.set(QDate(2009, 6, 15));
    f.visitWithAppointment("18.06.09", "08:15");
    QTest::mouseClick(WindowDriver(f.card()).box<QCheckBox>("BozeNar"), Qt::LeftButton);
    // There must be a letter in the window before filing, or the last comparison could not show
    // that nothing was carried over.
    QVERIFY(!f.monit().letter()->text().isEmpty());
    f.file();
    QVERIFY(QFile::exists(f.reminderFile("2412090.rtf")));

    // The visit's reminder opens its own template, not the Christmas wishes.
    QTest::mouseClick(WindowDriver(f.window()).box<QCheckBox>("Monit"), Qt::LeftButton);
    QVERIFY(f.monit().isVisible());
    QCOMPARE(f.monit().field(6)->text(), QStringLiteral("18.06.09"));
    QCOMPARE(f.monit().letter()->text(), f.templateText("monity/badanie.rtf"));
}

void MonitTest::anotherPatientsAppointmentIsNotTaken()
{
    Letters f;
    f.installation.clock.set(QDate(2009, 6, 15));
    f.visitWithAppointment("18.06.09", "08:15");
    // Only the card moves on to the next patient; the visit window is left as it was.
    f.card().moveNext();
    QCOMPARE(WindowDriver(f.card()).box<QLineEdit>("Nazwisko")->text(), QStringLiteral("Żółkiewska"));

    // The visit window still shows Jan Kowalski's visit: its date is not hers.
    f.action(&f.card(), "mnuEdytujMonity")->trigger();
    // The surname follows the card at once, while date and hour stay empty because the visit shown
    // belongs to somebody else.
    QCOMPARE(f.monit().field(3)->text(), QStringLiteral("Żółkiewska"));
    QCOMPARE(f.monit().field(6)->text(), QString());
    QCOMPARE(f.monit().field(7)->text(), QString());

    f.card().movePrevious();
    // Called directly, so the result does not hang on the window being activated.
    f.monit().refill();
    QCOMPARE(f.monit().field(6)->text(), QStringLiteral("18.06.09"));
    QCOMPARE(f.monit().field(7)->text(), QStringLiteral("08:15"));
}

void MonitTest::removedReminderDoesNotHideTheNext()
{
    Letters f;
    f.installation.clock.set(QDate(2009, 6, 17));
    // Two letters for the same day get the indexes 0 and 1.
    for (int i = 0; i < 2; ++i) {
        f.action(&f.card(), "mnuEdytujMonity")->trigger();
        QVERIFY(f.monit().isVisible());
        // Typing adds to what the field already holds, so it is emptied first.
        f.monit().field(6)->clear();
        typeText(f.monit().field(6), "18.6.09");
        f.file();
    }
    QCOMPARE(f.header("1806091.txt").value(5), QStringLiteral("18.06.09"));
    // This leaves a gap: index 1 exists without index 0. A scan that stopped at the first missing
    // index would miss the remaining letter.
    QVERIFY(QFile::remove(f.reminderFile("1806090.txt")));

    f.action(&f.card(), "mnuSprawdzMonity")->trigger();
    QCOMPARE(f.dialogs().messages(), QStringList{"Monity do wysłania:\n18.06.09  Sz. Pan Jan Kowalski"});
    // The answer is no, so the print command adds its question as the second dialog and no PDF
    // appears.
    f.dialogs().answerConfirm(false);
    f.action(&f.card(), "mnuDrukujMonity")->trigger();
    QCOMPARE(f.dialogs().shown().size(), 2);
    QVERIFY(f.pdfs().isEmpty());

    // The next letter of that day takes the free index 0 again.
    f.monit().open();
    f.monit().field(6)->setText("18.06.09");
    f.file();
    QVERIFY(QFile::exists(f.reminderFile("1806090.txt")));
}

// Three ways filing can be refused: no date, which is silent; a text that is no date, which is
// quoted in the message; and a failed write. After each the window stays open, so nothing typed is
// lost.
void MonitTest::filingRefusals()
{
    Letters f;
    Monit &monit = f.monit();
    monit.open();
    monit.field(6)->clear();
    f.file();
    QVERIFY(monit.isVisible());
    QVERIFY(f.dialogs().shown().isEmpty());

    monit.field(6)->setText("jutro");
    f.file();
    QCOMPARE(f.dialogs().messages(), QStringList{"Zła data monitu: jutro"});
    QVERIFY(monit.isVisible());

    // Without the reminder folder the files cannot be written, which brings about the failed
    // write.
    QVERIFY(QDir(ReminderFiles::directory(f.program().AppDir)).removeRecursively());
    monit.field(6)->setText("18.06.09");
    monit.letter()->setText("Zapraszamy");
    f.file();
    QCOMPARE(f.dialogs().lastMessage(), QStringLiteral("Nie udało się zapisać monitu"));
    QVERIFY(monit.isVisible());
    QCOMPARE(monit.letter()->text(), QStringLiteral("Zapraszamy"));
    QCOMPARE(monit.field(6)->text(), QStringLiteral("18.06.09"));
}

void MonitTest::unreadableLetterIsToldAndNotShownEmpty()
{
    Letters f;
    Monit &monit = f.monit();
    monit.open();
    f.action(&monit, "mnuBozeNarodzenie")->trigger();
    const QString christmas = f.templateText("szablony/bozenar.rtf");
    QCOMPARE(monit.letter()->text(), christmas);
    QVERIFY(f.dialogs().messages().isEmpty());

    // A template cut off half way (a copy that broke off) is not the letter.
    const QString newYear = f.appFile("szablony/nowyrok.rtf");
    QFile file(newYear);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read in full first, because opening the file again with Truncate empties it. Only the first
    // half of the bytes then goes back.
    const QByteArray whole = file.readAll();
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole.left(whole.size() / 2));
    file.close();
    f.action(&monit, "mnuNowyRok")->trigger();
    QCOMPARE(f.dialogs().messages(),
             QStringList{QStringLiteral("Nie można wczytać listu z pliku ") + QDir::toNativeSeparators(newYear)
                         + QStringLiteral(": plik jest niedostępny, uszkodzony lub niepełny.")});
    // A failed load leaves the previous letter in the window and does not replace it with an empty
    // or partial one.
    QCOMPARE(monit.letter()->text(), christmas);

    // A chosen file that is not there is told too.
    const QString missing = f.appFile("monity/nie-ma.rtf");
    f.dialogs().answerText(missing);
    f.action(&monit, "mnuOtworzPlik")->trigger();
    QCOMPARE(f.dialogs().lastMessage(), QStringLiteral("Nie można wczytać listu z pliku ") + QDir::toNativeSeparators(missing)
                                            + QStringLiteral(": plik jest niedostępny, uszkodzony lub niepełny."));
    QCOMPARE(monit.letter()->text(), christmas);
}

void MonitTest::contentMenuAndFileDialogs()
{
    Letters f;
    Monit &monit = f.monit();
    monit.open();
    f.action(&monit, "mnuBozeNarodzenie")->trigger();
    QCOMPARE(monit.letter()->text(), f.templateText("szablony/bozenar.rtf"));
    const QStringList fields = monit.fieldTexts();

    // An empty answer stands for a cancelled file dialog, after which the letter must be
    // unchanged.
    f.dialogs().answerText(QString());
    f.action(&monit, "mnuOtworzPlik")->trigger();
    QCOMPARE(monit.letter()->text(), f.templateText("szablony/bozenar.rtf"));
    const ScriptedDialogs::Shown open = f.dialogs().shown().last();
    QCOMPARE(open.title, QStringLiteral("Otwórz monit"));
    QCOMPARE(open.extra, QStringLiteral("Monity (*.rtf)|*.rtf"));
    QCOMPARE(open.directory, f.program().AppDir);
    f.dialogs().answerText(f.appFile("szablony/nowyrok.rtf"));
    f.action(&monit, "mnuOtworzPlik")->trigger();
    QCOMPARE(monit.letter()->text(), f.templateText("szablony/nowyrok.rtf"));
    // Loading another letter changes the text only; the addressee and the date stay as they were.
    QCOMPARE(monit.fieldTexts(), fields);

    // Saving over a template is refused; elsewhere the letter is saved whole.
    const QByteArray templateBytes = [&] {
        QFile file(f.appFile("szablony/urodziny.rtf"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    monit.letter()->setText("Wszystkiego najlepszego");
    f.dialogs().answerText(f.appFile("szablony/urodziny.rtf"));
    f.action(&monit, "mnuZapiszDoPliku")->trigger();
    // The last dialog is the refusal titled Monit, not the file dialog, whose title is Zapisz
    // monit.
    QCOMPARE(f.dialogs().shown().last().title, QStringLiteral("Monit"));
    QFile templateFile(f.appFile("szablony/urodziny.rtf"));
    QVERIFY(templateFile.open(QIODevice::ReadOnly));
    QCOMPARE(templateFile.readAll(), templateBytes);

    // The name is given without an extension; the letter is read back from list.rtf, so the save
    // adds .rtf itself.
    const QString saved = f.installation.root() + "/list";
    f.dialogs().answerText(saved);
    f.action(&monit, "mnuZapiszDoPliku")->trigger();
    QCOMPARE(f.dialogs().shown().last().title, QStringLiteral("Zapisz monit"));
    RichTextEdit back;
    QVERIFY(back.load(saved + ".rtf"));
    QCOMPARE(back.text(), QStringLiteral("Wszystkiego najlepszego"));
}

// Two workstations on one letter file: the later "Zapisz do pliku" does not
// save over the earlier one's letter. Its letter goes into a copy beside the
// file and is named; the window then shows the file's letter, and its next
// save goes into the file.
void MonitTest::letterFileChangedOnAnotherWorkstationIsKept()
{
    Letters f;
    // A second program on the same installation folder, with its own dialogs, so what each user is
    // told can be checked apart.
    Workstation other(f.installation);
    other.program.loadMainWindows();
    other.program.completeLogin("Admin", "2");
    const QString file = f.installation.root() + "/zaproszenie.rtf";
    {
        RichTextEdit letter;
        letter.setText("Zapraszamy ");
        QVERIFY(letter.save(file));
    }
    // An unreadable file gives a marker text, so a failed load cannot pass for an empty letter.
    const auto textOf = [](const QString &path) {
        RichTextEdit read;
        return read.load(path) ? read.text() : QString("<unreadable>");
    };
    // Opens the shared file in the given program's letter window and types at its end. It does not
    // save, so two programs can both hold the first state of the file.
    const auto openAndType = [&file](Program &program, ScriptedDialogs &dialogs, const QString &text) -> Monit & {
        Monit &monit = program.window<Monit>();
        monit.open();
        dialogs.answerText(file);
        WindowDriver(monit).box<QAction>("mnuOtworzPlik")->trigger();
        monit.letter()->moveCursor(QTextCursor::End);
        typeText(monit.letter(), text);
        return monit;
    };
    const auto saveToFile = [&file](Monit &monit, ScriptedDialogs &dialogs) {
        dialogs.answerText(file);
        WindowDriver(monit).box<QAction>("mnuZapiszDoPliku")->trigger();
    };
    // Both windows load the file before either one saves. When the second saves, the file no
    // longer matches what it had loaded, and that is the conflict under test.
    Monit &a = openAndType(f.program(), f.dialogs(), "na szczepienie");
    Monit &b = openAndType(other.program, other.dialogs, "na kontrolę");
    saveToFile(a, f.dialogs());
    saveToFile(b, other.dialogs);

    QCOMPARE(textOf(file), QStringLiteral("Zapraszamy na szczepienie"));
    const QFileInfoList copies = QFileInfo(file).dir().entryInfoList({"zaproszenie-kopia-*"});
    QCOMPARE(copies.size(), 1);
    QCOMPARE(textOf(copies.first().filePath()), QStringLiteral("Zapraszamy na kontrolę"));
    // The expected message is built by SharedTextFile from the file and the copy, so the check is
    // that the right two paths are named.
    QCOMPARE(other.dialogs.messages(),
             QStringList{SharedTextFile::changedElsewhereMessage(file, copies.first().filePath())});
    QVERIFY(f.dialogs().messages().isEmpty());

    // B shows the file's letter now, and its next save goes into the file.
    QCOMPARE(b.letter()->text(), QStringLiteral("Zapraszamy na szczepienie"));
    b.letter()->moveCursor(QTextCursor::End);
    typeText(b.letter(), " i kontrolę");
    saveToFile(b, other.dialogs);
    QCOMPARE(textOf(file), QStringLiteral("Zapraszamy na szczepienie i kontrolę"));
    // Still the one message from the conflict: the second save went through without another.
    QCOMPARE(other.dialogs.messages().size(), 1);
    a.close();
    b.close();
}

void MonitTest::automaticScanOnlyUntilAReminderIsFound()
{
    Letters f;
    f.installation.clock.set(QDate(2009, 6, 17));
    f.program().ReminderFound = false;
    Foto &card = f.card();
    card.show();
    QApplication::setActiveWindow(&card);
    QVERIFY(QTest::qWaitForWindowActive(&card));
    // Nothing is expected here, so there is no event to wait for; the short wait gives a scan set
    // off by the activation time to show itself.
    QTest::qWait(20);
    QVERIFY(f.dialogs().shown().isEmpty());
    // A scan that finds nothing leaves the flag false, so the next activation of the card scans
    // again.
    QVERIFY(!f.program().ReminderFound);

    TextFile::writeLines(f.reminderFile("1806090.txt"), {"Sz. Pani", "Anna", "Nowak", "Lipowa 1", "Łódź", "18.06.09", "x"});
    // The letter window takes the activation away from the card, so that the return to the card
    // can set off a scan.
    f.monit().open();
    QApplication::setActiveWindow(&f.monit());
    QVERIFY(QTest::qWaitForWindowActive(&f.monit()));
    // The answer is no, yet the reminder counts as found: the flag depends on finding it, not on
    // printing it.
    f.dialogs().answerConfirm(false);
    QApplication::setActiveWindow(&card);
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QTRY_COMPARE(f.dialogs().shown().size(), 1);
    QVERIFY(f.program().ReminderFound);

    // Found once: coming back to the card asks no more; the command still does.
    QApplication::setActiveWindow(&f.monit());
    QVERIFY(QTest::qWaitForWindowActive(&f.monit()));
    QApplication::setActiveWindow(&card);
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QTest::qWait(20);
    QCOMPARE(f.dialogs().shown().size(), 1);
    f.dialogs().answerConfirm(false);
    f.action(&card, "mnuDrukujMonity")->trigger();
    QCOMPARE(f.dialogs().shown().size(), 2);
    card.hide();
    f.monit().hide();
}

void MonitTest::envelopeInC6LandscapeAndPaperRestored()
{
    RecordingPrinter printer;
    // Set to something other than C6, so that it shows whether draw() puts the earlier paper and
    // orientation back.
    printer.setPaperSize(PaperSize::Letter);
    Settings settings;
    settings.setValue("DrukFon", "Arial");
    settings.setValue("Miasto", "Łódź");
    settings.setValue("Nazwa1", "Gabinet Lekarski");
    settings.setValue("Kod", "90-001");
    settings.setValue("NIP", "725-000-00-00");
    ScriptedDialogs dialogs;
    FixedClock clock(QDate(2009, 6, 17), QTime(9, 5));
    const QFont windowFont("DejaVu Sans", 9);
    // The first seven lines have fixed places: salutation, first name, surname, street, town, date
    // and hour. In the second header the hour is "x", and the eighth line is further text for the
    // card.
    const QStringList visit{"Sz. Pan", "Jan", "Kowalski", "Polna 3", "Łódź", "18.06.09", "08:15"};
    const QStringList occasion{"Sz. Pani", "Anna", "Nowak", "Lipowa 1", "Łódź", "24.12.09", "x", "Wesołych Świąt"};
    for (const QStringList &header : {visit, occasion}) {
        PrintLayout layout(printer, settings, dialogs, clock);
        ReminderCard::draw(layout, header, settings, clock, windowFont);
        QCOMPARE(printer.paperSize(), PaperSize::Letter);
        QCOMPARE(printer.orientation(), PageOrientation::Portrait);
    }
    QCOMPARE(printer.endedDocuments(), 2);
    QVERIFY(dialogs.shown().isEmpty());

    // C6 landscape: W = 9184, H = 6463. Sizes print as given, a line too wide for its column smaller.
    const auto line = [&](int document, const QString &text) {
        for (const RecordingPrinter::Line &printed : printer.lines())
            if (printed.document == document && printed.text == text)
                return printed;
        // A text that was not printed gives a line at -1, -1 that names it, so the comparison
        // fails with a readable message.
        return RecordingPrinter::Line{0, 0, -1, -1, {}, "<not printed: " + text + ">"};
    };
    using Placed = std::tuple<int, int, int, bool>;
    const auto placed = [](const RecordingPrinter::Line &printed) {
        return Placed(printed.x, printed.y, printed.font.size, printed.font.bold);
    };
    // The sender starts at a tenth of W, 918, and a twentieth of H, 323.
    QCOMPARE(placed(line(1, "Gabinet Lekarski")), Placed(918, 323, 10, true));
    QCOMPARE(line(1, "NIP 725-000-00-00").x, 918);
    QCOMPARE(line(1, "Łódź 17.06.09").font.size, 12);
    // 20 characters of the recording printer are 200 twips a point: 20 pt fit between 0.5 W and 0.95 W.
    QCOMPARE(placed(line(1, "Sz. Pan Jan Kowalski")), Placed(4592, 2585, 20, true));
    // Each line moves down by 23 twips per point of the line above it: after the name at 20 pt
    // that is 460, so the street stands at 3045. It is short enough to keep its full 30 pt.
    QCOMPARE(placed(line(1, "Polna 3")), Placed(4592, 2585 + 20 * 23, 30, false));
    // The date starts at a quarter of H, 1616, and takes 30 x 23 = 690, so it ends at 2306, above
    // the name at 2585, and may use the full width. The hour line starts at 2306 and reaches down
    // beside the name, so it has less room.
    QCOMPARE(placed(line(1, "Data wizyty: 18.06.09")), Placed(918, 1616, 30, true));
    // Beside the addressee the hour stops short of the name: 24 pt.
    QCOMPARE(placed(line(1, "Godzina: 08:15")), Placed(918, 1616 + 30 * 23, 24, false));
    // No line may spill onto a second page or past the lower edge, counting 23 twips of height per
    // point.
    for (const RecordingPrinter::Line &printed : printer.lines())
        QVERIFY2(printed.page == 1 && printed.y + printed.font.size * 23 <= 6463, qPrintable(printed.text));

    // A missing line would have y = -1, so this says that the date was printed for the occasion as
    // well.
    QVERIFY(line(2, "Data wizyty: 24.12.09").y > 0);
    // The "x" in the header leaves out the whole hour line, label included.
    for (const RecordingPrinter::Line &printed : printer.lines())
        QVERIFY2(!(printed.document == 2 && printed.text.startsWith("Godzina")), qPrintable(printed.text));
    const RecordingPrinter::Line further = line(2, "Wesołych Świąt");
    QCOMPARE(std::tuple(further.x, further.font.size), std::tuple(918, 24));
}

void MonitTest::everyFurtherLineIsPrintedOnAsManyCardsAsItTakes()
{
    RecordingPrinter printer;
    Settings settings;
    settings.setValue("DrukFon", "Arial");
    ScriptedDialogs dialogs;
    FixedClock clock(QDate(2009, 6, 17), QTime(9, 5));
    QStringList header{"Sz. Pan", "Jan", "Kowalski", "Polna 3", "Łódź", "18.06.09", "08:15"};
    QStringList further;
    // Far more lines than one card holds, so the text has to run on over several.
    for (int i = 1; i <= 40; ++i)
        further << QStringLiteral("linia %1").arg(i);
    {
        PrintLayout layout(printer, settings, dialogs, clock);
        ReminderCard::draw(layout, header + further, settings, clock, QFont("DejaVu Sans", 9));
    }
    QVERIFY(dialogs.shown().isEmpty());
    // All the cards belong to one document; only the pages differ.
    QCOMPARE(printer.endedDocuments(), 1);
    QStringList printed;
    int lastPage = 0;
    for (const RecordingPrinter::Line &line : printer.lines()) {
        // The sender, the addressee and the visit are printed too and are passed over here.
        if (!line.text.startsWith(QLatin1String("linia ")))
            continue;
        printed << line.text;
        // Each starts above the break line of its card (C6 landscape: H = 6463).
        QVERIFY2(line.y * 10 < 6463 * 7, qPrintable(line.text));
        // Pages may repeat or go up but never go back, so the cards come out in reading order.
        QVERIFY(line.page >= lastPage);
        lastPage = line.page;
    }
    // Equal lists mean that no line was lost or printed twice at a change of card.
    QCOMPARE(printed, further);
    QVERIFY2(lastPage > 2, qPrintable(QString::number(lastPage)));
}

void MonitTest::shortHeaderIsAPrinterErrorAndTheScanGoesOn()
{
    Letters f;
    f.installation.clock.set(QDate(2009, 6, 17));
    // Three lines where a card needs seven. There is no date line, yet the reminder is still asked
    // about, so the day it is due comes from the file name.
    TextFile::writeLines(f.reminderFile("1806090.txt"), {"Sz. Pani", "Anna", "Nowak"});
    TextFile::writeLines(f.reminderFile("1806091.txt"), {"Sz. Pan", "Jan", "Kowalski", "Polna 3", "Łódź", "18.06.09", "x"});
    f.dialogs().answerConfirm(true);
    f.dialogs().answerConfirm(true);
    f.action(&f.card(), "mnuDrukujMonity")->trigger();
    // A question, the printer error for the short header, then the question for the second
    // reminder. One bad file does not end the scan.
    QCOMPARE(f.dialogs().shown().size(), 3);
    QCOMPARE(f.dialogs().shown()[1].text, QStringLiteral("Błąd drukarki!!!"));
    QCOMPARE(f.dialogs().shown()[1].title, QStringLiteral("Wydruk"));
    QCOMPARE(f.dialogs().shown()[2].title, QStringLiteral("Monity"));
    QCOMPARE(f.pdfs().size(), 1);
}

void MonitTest::printerFailureIsToldAndTheNextCardPrints()
{
    TestInstallation installation;
    Program &program = installation.program();
    // Unlike Letters, this installation keeps its own lead time, which on the 17th reaches the
    // reminder for 19.06.09 as well.
    installation.clock.set(QDate(2009, 6, 17));
    const QString folder = ReminderFiles::directory(program.AppDir);
    TextFile::writeLines(folder + "1806090.txt", {"Sz. Pani", "Anna", "Nowak", "Lipowa 1", "Łódź", "18.06.09", "x"});
    TextFile::writeLines(folder + "1906090.txt", {"Sz. Pan", "Jan", "Kowalski", "Polna 3", "Łódź", "19.06.09", "x"});
    // The first card breaks off at its third printed line, in the middle of the document.
    installation.printers.failNextAt(RecordingPrinter::Step::PrintLine, 3);
    installation.dialogs.answerConfirm(true);
    installation.dialogs.answerConfirm(true);
    ReminderScan::printDue(program, QFont("DejaVu Sans", 9));

    QCOMPARE(installation.dialogs.messages(),
             (QStringList{"Jest monit do wysłania\nCzy drukować?", "Błąd drukarki!!!", "Jest monit do wysłania\nCzy drukować?"}));
    // Each card gets a printer of its own. The broken one never ends its document, and the failure
    // does not carry over to the next.
    QCOMPARE(installation.printers.count(), 2);
    QCOMPARE(installation.printers.printout(0).endedDocuments, 0);
    QCOMPARE(installation.printers.printout(1).endedDocuments, 1);
    QVERIFY(installation.printers.printout(1).texts().contains("Data wizyty: 19.06.09"));
}

void MonitTest::letterPrintedLineByLine()
{
    RecordingPrinter printer;
    Settings settings;
    settings.setValue("DrukFon", "Arial");
    settings.setValue("Stopka1", "Gabinet czynny pn-pt");
    ScriptedDialogs dialogs;
    FixedClock clock;
    PrintLayout layout(printer, settings, dialogs, clock);
    QTextDocument letter;
    letter.setPlainText("Przypominamy o wizycie.");
    // Street and hour are empty here, to show that the letter leaves such lines out instead of
    // printing blanks.
    LetterPrintout::draw(layout, {"Sz. Pani", "Anna", "Nowak", "", "Łódź", "18.06.09", ""}, letter,
                         QFont("DejaVu Sans", 9));

    QStringList texts = printer.texts();
    const int name = int(texts.indexOf("Sz. Pani Anna Nowak"));
    // indexOf gives -1 for a missing text. Index 0 is refused too, because something has to be
    // printed ahead of the addressee.
    QVERIFY(name > 0);
    // The town follows the name directly, with no gap for the street. Label and date are two
    // separate texts on the recording printer.
    QCOMPARE(texts.mid(name, 4), (QStringList{"Sz. Pani Anna Nowak", "Łódź", "Następna wizyta: ", "18.06.09"}));
    QVERIFY(!texts.contains("Godzina: "));
    const RecordingPrinter::Line nameLine = printer.lines()[name];
    QCOMPARE(std::tuple(nameLine.x, nameLine.font.size, nameLine.font.bold), std::tuple(1191, 14, true));
    QCOMPARE(printer.lines()[name + 3].x, 4762);
    QCOMPARE(printer.richTexts().size(), 1);
    const RecordingPrinter::RichText band = printer.richTexts()[0];
    QCOMPARE(std::tuple(band.left, band.right, band.text), std::tuple(1191, 1191 + 9525, QString("Przypominamy o wizycie.")));
    // The body of the letter starts below the line with the appointment, at the same left edge as
    // the name.
    QVERIFY(band.top > printer.lines()[name + 3].y);
    QVERIFY(texts.contains("Gabinet czynny pn-pt"));
    QCOMPARE(printer.endedDocuments(), 1);
}

void MonitTest::letterPrintedFromTheWindow()
{
    Letters f;
    f.visitWithAppointment("18.06.09", "08:15");
    f.action(&f.card(), "mnuEdytujMonity")->trigger();
    f.monit().letter()->setText("Przypominamy o wizycie kontrolnej.");
    f.action(&f.monit(), "printButton")->trigger();
    QCOMPARE(f.pdfs().size(), 1);
    // The label and its value are printed as separate texts; -layout keeps what stands on one line
    // together, so they can be looked for as one string.
    const QString text = run("pdftotext", {"-layout", "-enc", "UTF-8", f.pdfs()[0], "-"}).simplified();
    for (const QString expected : {"Sz. Pan Jan Kowalski", "Polna 3", "Następna wizyta: 18.06.09", "Godzina: 08:15",
                                    "Przypominamy o wizycie kontrolnej."})
        QVERIFY2(text.contains(expected), qPrintable(expected + " in: " + text));
    QVERIFY(f.monit().isVisible());
    // Printing from the window files nothing, so a later scan would not find this letter.
    QVERIFY(ReminderFiles::indexesOf(f.program().AppDir, "180609").isEmpty());
}

// Supplies main() with a QApplication, which the windows in these tests need. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(MonitTest)
#include "MonitTest.moc"
