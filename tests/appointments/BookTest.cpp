/*
 * Drives the appointment book through its windows with simulated clicks and keys, then checks the
 * grid, the questions asked, the printouts and the records in the SQLite file. Each test builds an
 * installation of its own, and most put one or two BookDesk workstations on its data folder. A
 * desk opens the book, clicks a slot's row, types into the entry dialog and saves, which adds a
 * record to the journal table. Answers to questions have to be queued before the click that raises
 * them, because the question is answered while that click is still being handled. Slots are
 * numbered from 1 while grid rows and lists of appointments start at 0, so slot 11, at 10:30, is
 * row 10.
 */
#include "app/AccessLevel.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "appointments/AppointmentJournal.h"
#include "appointments/AppointmentPrintouts.h"
#include "appointments/DaneTer.h"
#include "appointments/DaySlots.h"
#include "appointments/ReplacedAppointments.h"
#include "appointments/Termin.h"
#include "appointments/UstDat.h"
#include "employees/Pracownicy.h"
#include "patients/Foto.h"
#include "printing/PrinterFactory.h"
#include "printing/PrintLayout.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/LockHolder.h"
#include "support/RecordingPrinter.h"
#include "support/Screenshots.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"
#include "support/Workstation.h"
#include "visits/VisitFixture.h"
#include "visits/Wizyta.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A Sunday, and later than every day of the generated journals below. Expected texts such as
// "20.12.98" and "Niedziela" are written out in the tests, so changing this day means changing
// them too.
const QDate handOffDay(1998, 12, 20);

// A journal that has seen long use, written as the program writes it: each
// slot of CleanUpDays days saved CleanUpVersions times over the months (the
// saves of all slots interleaved), every seventh slot's last save emptying it.
constexpr int CleanUpDays = 20;
// With 32 versions the last one is number 31, so a slot that was not emptied ends up showing
// "Pacjent 31".
constexpr int CleanUpVersions = 32;
// A chain is one slot of one day with all its saves; a day has 49 slots, so 20 days give 980
// chains and 980 * 32 = 31360 records.
constexpr int CleanUpChains = CleanUpDays * 49;
// The number of chains whose index divides by 7, counting chain 0, hence the rounding up: (980 +
// 6) / 7 = 140.
constexpr int CleanUpEmptied = (CleanUpChains + 6) / 7;
// What a clean-up is expected to remove: the 31 earlier saves of each chain, and also the last
// save where that one emptied the slot, since an empty slot needs no record. That is 980 * 31 +
// 140 = 30520, which leaves 840 of the 31360 records.
constexpr int CleanUpReplaced = CleanUpChains * (CleanUpVersions - 1) + CleanUpEmptied;

// Day 0 is 2 November 1998. The journal fills days 0 to 19; day 20, 22 November, stays empty and
// serves as the free day on which a test can book.
QDate cleanUpDay(int n)
{
    return QDate(1998, 11, 2).addDays(n);
}

// Writes the records through a plain SQL connection instead of the book, in one transaction,
// because 31360 separate commits would be slow. The first failure ends both loops, skips the
// commit and comes back as false.
bool fillLongUsedJournal(const QString &databaseFile)
{
    bool filled = false;
    {
        // A named connection keeps this apart from the program's own. The inner block matters: the
        // database handle and the query must be destroyed before removeDatabase is called below,
        // or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("long use"));
        db.setDatabaseName(databaseFile);
        QSqlQuery insert(db);
        filled = db.open() && db.transaction()
                 && insert.prepare(QStringLiteral(
                     "INSERT INTO Termin (Dzien, Godzina, Nazwisko, Imie, Opis, DayKey) VALUES (?, ?, ?, ?, ?, ?)"));
        // Versions form the outer loop, so the saves of one slot lie 980 records apart instead of
        // side by side, as they would after months of use. A clean-up therefore can't find a
        // slot's replaced entries next to each other.
        for (int version = 0; filled && version < CleanUpVersions; ++version) {
            for (int chain = 0; filled && chain < CleanUpChains; ++chain) {
                // Chain 53, for example, is day 53 / 49 = 1 and slot 1 + 53 % 49 = 5, so it lands
                // on 3 November at the fifth slot.
                const QDate day = cleanUpDay(chain / 49);
                // Only the last version empties a slot, so each emptied slot still has 31 filled
                // records before the empty one.
                const bool emptied = version == CleanUpVersions - 1 && chain % 7 == 0;
                insert.bindValue(0, day.toString(QStringLiteral("dd.MM.yy")));
                insert.bindValue(1, DaySlots::label(1 + chain % 49));
                insert.bindValue(2, emptied ? QString() : QStringLiteral("Pacjent %1").arg(version));
                insert.bindValue(3, emptied ? QString() : QStringLiteral("Imię %1").arg(chain));
                insert.bindValue(4, QString());
                insert.bindValue(5, DaySlots::dayKey(day));
                filled = insert.exec();
            }
        }
        // The statement is finished before the commit so that no open statement is left on the
        // connection when the transaction ends and the database is closed.
        insert.finish();
        filled = filled && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("long use"));
    return filled;
}

// What the book shows on every day of that journal (and one more).
QStringList shownDays(Database &database)
{
    // Reads through the journal class and not the table, so the list holds the current entry of
    // each slot and none of the replaced ones. Comparing two such lists shows whether a clean-up
    // changed anything a user would see.
    AppointmentJournal journal(database, handOffDay);
    QStringList shown;
    // Runs to CleanUpDays inclusive, so that the empty day after the filled ones is read as well.
    for (int n = 0; n <= CleanUpDays; ++n) {
        const std::optional<QList<StoredSlot>> day = journal.readDay(cleanUpDay(n));
        // An unreadable day replaces the whole list with one marker text, so a failed read can't
        // pass for a journal with fewer appointments.
        if (!day)
            return {QStringLiteral("unreadable")};
        for (int slot = 0; slot < day->size(); ++slot) {
            const Appointment &a = day->at(slot).appointment;
            // Empty slots are left out. A line gives day, slot from 1 and the three texts, for
            // example "0 5 Pacjent 31|Imię 4|" for chain 4. The three texts go in with a single
            // arg call, so a percent sign inside one of them is not taken for a placeholder.
            if (!a.isEmpty())
                shown
                    << QStringLiteral("%1 %2 %3|%4|%5").arg(n).arg(slot + 1).arg(a.surname, a.firstName, a.description);
        }
    }
    return shown;
}

// The clean-up's progress window while it is open; nullptr when none.
QProgressDialog *cleanUpProgress()
{
    // Searches the top-level windows by object name, because the clean-up creates its window
    // itself and hands no pointer out. The tests call this from a timer that fires while the
    // clean-up is running, and again afterwards to see that the window is gone.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("cleanUpProgress") && window->isVisible())
            return qobject_cast<QProgressDialog *>(window);
    }
    return nullptr;
}

// The visit window as the book sees it while it is open.
class VisitWindowDouble : public NextAppointmentTarget
{
public:
    // Stays 0 until a test sets it to the id that newVisit returned.
    int shownVisit = 0;
    QStringList taken;
    bool takeNextAppointment(int visitId, const QString &date, const QString &time) override
    {
        // Refusing a visit that is not the one shown leaves the appointment to the caller. When
        // the double accepts, the visit's record stays untouched, and the tests use that to tell
        // the two ways apart.
        if (visitId != shownVisit)
            return false;
        taken << date + QLatin1Char(' ') + time;
        return true;
    }
};

// A workstation at the appointment book: a Program of its own, with its own
// connections, on a data folder that may be another's, logged in as the
// administrator. Printouts go where the installation says.
struct BookDesk : Workstation
{
    // Logs in before any window is opened, then sets the day the book will take for today. Two
    // desks built on the same installation have separate clocks, dialogs and connections but share
    // the journal.
    explicit BookDesk(const TestInstallation &installation, QDate today = handOffDay) : Workstation(installation)
    {
        // With this on, the printer settings of the installation decide where output goes, for
        // example a PDF folder. A test that wants to look at recorded printouts switches it off
        // and reads them from printers.
        systemPrinters = true;
        logIn(AccessLevel::administrator());
        clock.set(today);
    }

    Termin &book() { return program.window<Termin>(); }
    DaneTer &entry() { return program.window<DaneTer>(); }

    // Also used on a book that is already open: it then comes to the front with its day unchanged,
    // and tests check another desk's bookings after doing so.
    bool openBook()
    {
        book().open();
        return QTest::qWaitForWindowActive(&book());
    }

    // Clicks the slot's row, as a user opens it, and waits for the entry dialog.
    bool openSlot(int slot)
    {
        QTableWidget *grid = book().grid();
        // Slots count from 1 and rows from 0. Column 0 is enough, as the click only has to hit the
        // row.
        const QModelIndex cell = grid->model()->index(slot - 1, 0);
        // Without scrolling first, the rectangle of a late slot could lie outside the viewport and
        // the click would miss its row.
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        // The slot number is compared as well as visibility, because the dialog may already be
        // open on another slot and stay there when the user declines to drop typed text. In that
        // case this returns false at once, without waiting for activation.
        return entry().isVisible() && entry().selectedSlot() == slot && QTest::qWaitForWindowActive(&entry());
    }

    void type(const QString &surname, const QString &firstName, const QString &description = {})
    {
        // The dialog opens filled with the slot's stored appointment, so the boxes are emptied
        // before typing; otherwise old and new text would mix. Empty arguments thus leave empty
        // boxes, which is how a test cancels an appointment.
        for (QLineEdit *box : {entry().surnameBox(), entry().firstNameBox()})
            box->clear();
        entry().descriptionBox()->clear();
        typeText(entry().surnameBox(), surname);
        typeText(entry().firstNameBox(), firstName);
        typeText(entry().descriptionBox(), description);
    }

    void clickSave() { QTest::mouseClick(WindowDriver(entry()).box<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton); }

    // Opens the slot, types and saves, answering the print question.
    bool book(int slot, const QString &surname, const QString &firstName, const QString &description = {},
              bool print = false)
    {
        if (!openSlot(slot))
            return false;
        type(surname, firstName, description);
        // The answer is queued before the click, since the print question comes up during the
        // save. Queued answers are used in order, so a save that first asks about a conflict needs
        // its answers queued by hand and not through this method.
        dialogs.answerConfirm(print);
        clickSave();
        // A closed dialog is the sign of a completed save: it stays open when the save fails or
        // when replacing another desk's entry is declined.
        return !entry().isVisible();
    }

    void click(const char *button) { QTest::mouseClick(WindowDriver(book()).box<QToolButton>(QLatin1String(button)), Qt::LeftButton); }

    // Joins surname, first name and description with bars, so a free slot reads "||" and an entry
    // without a description ends in a bar, as in "Nowak|Jan|". It shows what the grid holds now
    // and does not read the journal again.
    QString row(int slot)
    {
        QTableWidget *grid = program.window<Termin>().grid();
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells << grid->item(slot - 1, column)->text();
        return cells.join(QLatin1Char('|'));
    }
    QString label(const char *name) { return WindowDriver(book()).box<QLabel>(QLatin1String(name))->text(); }

    // Opens a new connection on each call, so a check reads what is stored in the file and not
    // what a window still remembers.
    std::unique_ptr<Database> database() { return program.openDatabase(Schema::mainDatabase()); }
    // Counts records, not appointments: saving a slot again adds a record and keeps the old one
    // until a clean-up. Failure to open gives -1, which no expected count equals.
    int journalRecords()
    {
        auto db = database();
        auto set = db ? db->openRecordSet(QStringLiteral("Termin"), RecordSet::Snapshot) : nullptr;
        return set ? set->recordCount() : -1;
    }
    // Adds a visit without a next appointment and returns its id, or 0 if any step fails.
    // Hand-offs need a stored visit, as the tests look up its record by this id later.
    int newVisit()
    {
        auto db = database();
        auto visits = db ? db->openRecordSet(QStringLiteral("wizyta")) : nullptr;
        if (!visits || !visits->addNew() || !visits->setValue(QStringLiteral("data"), QStringLiteral("15.12.98")))
            return 0;
        // The id is read while the new record is being edited but returned only if the update
        // succeeds, so a caller never gets the id of a visit that was not stored.
        const int id = visits->counterValue().toInt();
        return visits->update() ? id : 0;
    }
    // Date and time are joined by a space, so a visit with no next appointment gives a single
    // space and a missing one gives "no visit". The two cases can't be confused in a comparison.
    QString nextAppointmentOf(int visitId)
    {
        auto db = database();
        auto visit = db ? db->openRecordSet(QStringLiteral("wizyta"), RecordSet::Snapshot,
                                            Criterion::exactly(QStringLiteral("id"), visitId))
                        : nullptr;
        if (!visit || !visit->hasCurrent())
            return QStringLiteral("no visit");
        return visit->text(QStringLiteral("NastBad")) + QLatin1Char(' ') + visit->text(QStringLiteral("NastBadG"));
    }
};

// Returns the text of the one PDF in the folder, using the pdftotext program, which has to be
// installed. Problems come back as a readable text instead of an error, so that the failing check
// prints the reason.
QString pdfText(const QString &folder)
{
    const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    // Exactly one file is expected: with a second printout in the folder the test would not know
    // which one it is reading.
    if (pdfs.size() != 1)
        return QStringLiteral("%1 PDF files").arg(pdfs.size());
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                               QDir(folder).filePath(pdfs.first()), QStringLiteral("-")});
    // Also false when the program could not be started at all, so this message covers a missing
    // pdftotext too.
    if (!reader.waitForFinished(20000))
        return QStringLiteral("pdftotext did not finish");
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace

// Qt Test runs the private slots one after another and calls a slot whose name ends in _data
// first, to supply rows for the test of the same name. No state is kept in the class, so a test
// can be run alone or moved without affecting the others.
class BookTest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTodayWithARunningClock();
    void handOffFromAVisit_data();
    void handOffFromAVisit();
    void handOffCompletesWhenTheNoteFailsToPrint();
    void nextAppointmentFromTheVisitWindow();
    void cancellingAndMovingBetweenDaysLoseNothing();
    void dayArithmetic_data();
    void dayArithmetic();
    void dateDialog();
    void printedLines();
    void dayPrintoutReadBackFromPdf();
    // The rows come from the shared test support, so the two-workstation test runs once for each
    // kind of storage listed there.
    void twoWorkstationsOnOneDataFolder_data() { TestInstallation::addStorageRows(); }
    void twoWorkstationsOnOneDataFolder();
    void occupiedSlotIsAskedAboutBeforeTheHandOff_data();
    void occupiedSlotIsAskedAboutBeforeTheHandOff();
    void visitHoldsItsAppointmentWhileThePrintQuestionWaits();
    void typingIsNotDroppedForAnotherSlotWithoutAQuestion();
    void readOnlyUserBooksAndTheVisitStaysAsItWas();
    void noFalseConflictAfterRemovingReplacedEntries();
    void descriptionLinesPrintApart();
    void shownDayFollowsAnotherWorkstation();
    void firstOpeningOfAJournalWithoutDayKeysShowsProgress();
    void failedSaveKeepsWhatWasTyped();
    void patientDataFindsThePatientOnTheCard();
    void removingReplacedEntriesChangesNothingShown();
    void cancelledCleanUpRemovesNothing();
    void cleanUpInStepsLetsAnotherWorkstationSave();
    void screenshots();
};

// The day is a Saturday, one before the usual day of these tests, so that both the starting day
// and the step to the next one can be told from the labels.
void BookTest::opensOnTodayWithARunningClock()
{
    TestInstallation installation;
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    BookDesk desk(installation, QDate(1998, 12, 19));
    QVERIFY(desk.openBook());
    QCOMPARE(desk.book().windowTitle(), QStringLiteral("Terminarz"));
    QCOMPARE(desk.label("dateLabel"), QStringLiteral("19.12.98"));
    QCOMPARE(desk.label("weekdayLabel"), QStringLiteral("Sobota"));
    QCOMPARE(desk.label("clockLabel"), QStringLiteral("10:30:00"));
    desk.clock.set(QDate(1998, 12, 19), QTime(10, 31, 5));
    // Retries until the label matches, because the book updates its clock by itself some time
    // after the test's clock was changed.
    QTRY_COMPARE(desk.label("clockLabel"), QStringLiteral("10:31:05"));
    // First and last row prove the slot grid: from 08:00 to 20:00 in quarter hours there are 12 *
    // 4 + 1 = 49 slots.
    QCOMPARE(desk.book().grid()->verticalHeaderItem(0)->text(), QStringLiteral("08:00"));
    QCOMPARE(desk.book().grid()->verticalHeaderItem(48)->text(), QStringLiteral("20:00"));

    // Opening again, here from the employee register's hidden menu, only
    // brings it forward: the day shown stays.
    desk.click("nextDayButton");
    QAction *registerItem = WindowDriver(desk.program.window<Pracownicy>()).box<QAction>(QStringLiteral("mnuDzien"));
    QVERIFY(registerItem);
    registerItem->trigger();
    QVERIFY(desk.book().isVisible());
    QCOMPARE(desk.label("dateLabel"), QStringLiteral("20.12.98"));
    // Closing is what ends the chosen day: the next opening starts on today again, 19.12.98.
    desk.book().close();
    registerItem->trigger();
    QCOMPARE(desk.label("dateLabel"), QStringLiteral("19.12.98"));
}

void BookTest::handOffFromAVisit_data()
{
    QTest::addColumn<bool>("visitWindowOpen");
    QTest::newRow("visit window shows the visit") << true;
    QTest::newRow("visit window closed meanwhile") << false;
}

// Follows a patient from a visit into a free slot. After the save the visit learns its next
// appointment in one of two ways: the open visit window takes it, or, with no window, it is
// written to the visit's record.
void BookTest::handOffFromAVisit()
{
    QFETCH(bool, visitWindowOpen);
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    const int visit = desk.newVisit();
    QVERIFY(visit > 0);
    VisitWindowDouble visitWindow;
    // The double accepts an appointment only for this id, so without this line the open-window row
    // would behave like the closed one.
    visitWindow.shownVisit = visit;
    if (visitWindowOpen)
        desk.program.nextAppointmentTarget = &visitWindow;
    // Stands in for the visit window's button: patient and visit are known, while the two empty
    // fields, date and time, have yet to be settled by the booking.
    desk.program.PendingHandOff = HandOff{QStringLiteral("Kowalska"), QStringLiteral("Żaneta"), {}, {}, visit};

    QVERIFY(desk.openBook());
    QVERIFY(desk.openSlot(11));
    // An empty slot takes the patient; "Dane pacjenta" waits for the next activation.
    QCOMPARE(desk.entry().surnameBox()->text(), QStringLiteral("Kowalska"));
    QCOMPARE(desk.entry().firstNameBox()->text(), QStringLiteral("Żaneta"));
    QVERIFY(desk.entry().patientDataButton()->isHidden());
    QCOMPARE(WindowDriver(desk.entry()).box<QLabel>(QStringLiteral("slotLabel"))->text(), QStringLiteral("10:30"));
    typeText(desk.entry().descriptionBox(), QStringLiteral("kontrola"));
    desk.dialogs.answerConfirm(false);
    desk.clickSave();

    QVERIFY(!desk.entry().isVisible());
    // The complete list is compared, so an unexpected question, such as one about an occupied
    // slot, would fail here as well.
    QCOMPARE(desk.dialogs.messages(), QStringList({QStringLiteral("Czy drukować dla pacjenta?")}));
    // A hand-off is used up by one save. If it stayed pending, the next slot opened would be
    // offered the same patient again.
    QVERIFY(!desk.program.PendingHandOff.isPending());
    QCOMPARE(desk.program.PendingHandOff.date, QString());
    if (visitWindowOpen) {
        QCOMPARE(visitWindow.taken, QStringList({QStringLiteral("20.12.98 10:30")}));
        // The single space means that the record has no next appointment: the window has taken it,
        // and the record is left alone.
        QCOMPARE(desk.nextAppointmentOf(visit), QStringLiteral(" "));
    } else {
        QCOMPARE(desk.nextAppointmentOf(visit), QStringLiteral("20.12.98 10:30"));
    }
    QCOMPARE(desk.row(11), QStringLiteral("Kowalska|Żaneta|kontrola"));
    QCOMPARE(desk.journalRecords(), 1);

    // A second save, on another slot, no longer touches the visit.
    QVERIFY(desk.book(12, QStringLiteral("Nowak"), QStringLiteral("Jan")));
    QCOMPARE(visitWindow.taken.size(), visitWindowOpen ? 1 : 0);
    QCOMPARE(desk.nextAppointmentOf(visit), visitWindowOpen ? QStringLiteral(" ") : QStringLiteral("20.12.98 10:30"));
    QCOMPARE(desk.row(12), QStringLiteral("Nowak|Jan|"));
    QCOMPARE(desk.journalRecords(), 2);
}

// The same path with the real visit window in place of the double: its button starts the hand-off,
// the book takes it, and the result has to come back into the window's boxes and into the stored
// visit.
void BookTest::nextAppointmentFromTheVisitWindow()
{
    VisitFixture visits(AccessLevel::administrator());
    QVERIFY(visits.installation.isValid());
    // Set before the book is opened, as the book starts on the day this clock gives.
    visits.installation.clock.set(handOffDay);
    Program &program = visits.program();
    visits.clickNewVisit();
    Wizyta &visit = visits.window();
    QVERIFY(visit.isVisible());
    QTest::mouseClick(visits.child<QPushButton>(QStringLiteral("appointmentButton")), Qt::LeftButton);
    Termin &book = program.window<Termin>();
    QVERIFY(QTest::qWaitForWindowActive(&book));
    QCOMPARE(program.PendingHandOff.surname, QStringLiteral("Kowalski"));

    QTableWidget *grid = book.grid();
    // Row 10 is slot 11, 10:30. The steps repeat what openSlot does, because this test works on
    // the fixture's program and has no BookDesk.
    const QModelIndex slot = grid->model()->index(10, 0);
    grid->scrollTo(slot);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(slot).center());
    DaneTer &entry = program.window<DaneTer>();
    QVERIFY(QTest::qWaitForWindowActive(&entry));
    QCOMPARE(entry.surnameBox()->text(), QStringLiteral("Kowalski"));
    QCOMPARE(entry.firstNameBox()->text(), QStringLiteral("Jan"));
    visits.dialogs().answerConfirm(false);
    QTest::mouseClick(WindowDriver(entry).box<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);

    QCOMPARE(visits.child<QLineEdit>(QStringLiteral("NastBad"))->text(), QStringLiteral("20.12.98"));
    QCOMPARE(visits.child<QLineEdit>(QStringLiteral("NastBadG"))->text(), QStringLiteral("10:30"));
    const int visitId = program.CurrentVisitId;
    // Here the record is filled as well, unlike with the double, since the real window stores what
    // it takes. Checking only the boxes would miss an appointment that was shown but not saved.
    QCOMPARE(visits.storedVisit(visitId, QStringLiteral("NastBad")).toString(), QStringLiteral("20.12.98"));
    QCOMPARE(visits.storedVisit(visitId, QStringLiteral("NastBadG")).toString(), QStringLiteral("10:30"));
    QVERIFY(!program.PendingHandOff.isPending());
    QCOMPARE(book.grid()->item(10, 0)->text(), QStringLiteral("Kowalski"));
}

// A note that can't be printed must not cost the patient the appointment: the entry is stored and
// the visit told in spite of the printer error.
void BookTest::handOffCompletesWhenTheNoteFailsToPrint()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    // A PDF folder that cannot be made: the printer fails on its first line.
    QFile blocker(installation.root() + QStringLiteral("/not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder's parent is a plain file, so creating the folder has to fail whatever rights the
    // test runs with.
    desk.program.installation.printerOutput = InstallationSettings::PrinterOutput::PdfFolder;
    desk.program.installation.pdfFolder = blocker.fileName() + QStringLiteral("/pdf");
    const int visit = desk.newVisit();
    desk.program.PendingHandOff = HandOff{QStringLiteral("Kowalska"), QStringLiteral("Żaneta"), {}, {}, visit};

    QVERIFY(desk.openBook());
    QVERIFY(desk.openSlot(11));
    // "Anuluj" leaves the slot and the hand-off as they were.
    QTest::mouseClick(WindowDriver(desk.entry()).box<QPushButton>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QVERIFY(!desk.entry().isVisible());
    QVERIFY(desk.program.PendingHandOff.isPending());
    QCOMPARE(desk.journalRecords(), 0);
    QCOMPARE(desk.row(11), QStringLiteral("||"));

    // Opening the slot again after cancelling must offer the patient once more, which works only
    // because the hand-off was still pending.
    QVERIFY(desk.openSlot(11));
    desk.dialogs.answerConfirm(true);
    desk.clickSave();
    // The order shows that the failure comes after the print question, and that it adds one
    // message without a further one about the save.
    QCOMPARE(desk.dialogs.messages(),
             QStringList({QStringLiteral("Czy drukować dla pacjenta?"), QStringLiteral("Błąd drukarki!!!")}));
    QCOMPARE(desk.nextAppointmentOf(visit), QStringLiteral("20.12.98 10:30"));
    QVERIFY(!desk.program.PendingHandOff.isPending());
}

// Bookings on two days must survive paging, cancelling, closing and reopening. The same slot is
// used on both days, so an entry filed under the wrong day would show up in row 1.
void BookTest::cancellingAndMovingBetweenDaysLoseNothing()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    QVERIFY(desk.openBook());
    QVERIFY(desk.book(1, QStringLiteral("Wiśniewska"), QStringLiteral("Łucja"), QStringLiteral("szczepienie")));
    QVERIFY(desk.book(2, QStringLiteral("Zając"), QStringLiteral("Piotr")));

    desk.click("nextDayButton");
    QCOMPARE(desk.label("dateLabel"), QStringLiteral("21.12.98"));
    QCOMPARE(desk.row(1), QStringLiteral("||"));
    QVERIFY(desk.book(1, QStringLiteral("Jutrzejszy"), QStringLiteral("Adam")));
    desk.click("previousDayButton");
    QCOMPARE(desk.row(1), QStringLiteral("Wiśniewska|Łucja|szczepienie"));
    QCOMPARE(desk.row(2), QStringLiteral("Zając|Piotr|"));

    // Emptying both names cancels the appointment.
    QVERIFY(desk.book(2, QString(), QString()));
    QCOMPARE(desk.row(2), QStringLiteral("||"));
    // Closing writes nothing more, and the next opening reads what was saved.
    const int records = desk.journalRecords();
    desk.book().close();
    QCOMPARE(desk.journalRecords(), records);
    QVERIFY(desk.openBook());
    QCOMPARE(desk.row(1), QStringLiteral("Wiśniewska|Łucja|szczepienie"));
    QCOMPARE(desk.row(2), QStringLiteral("||"));
    desk.click("nextDayButton");
    QCOMPARE(desk.row(1), QStringLiteral("Jutrzejszy|Adam|"));
}

// Each row goes one step over a border where a mistake would show: the two-digit year turning to
// 00, the year's end backwards, and the end of February with and without a leap day. The year 2000
// had one, as it divides by 400, so 1 March goes back to the 29th.
void BookTest::dayArithmetic_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("weekday");
    QTest::newRow("into the new century") << QDate(1999, 12, 31) << "nextDayButton" << "01.01.00" << "Sobota";
    QTest::newRow("back over the new year") << QDate(1999, 1, 1) << "previousDayButton" << "31.12.98" << "Czwartek";
    QTest::newRow("back to a leap day") << QDate(2000, 3, 1) << "previousDayButton" << "29.02.00" << "Wtorek";
    QTest::newRow("no leap day in 1999") << QDate(1999, 2, 28) << "nextDayButton" << "01.03.99" << "Poniedziałek";
}

void BookTest::dayArithmetic()
{
    QFETCH(QDate, today);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    QFETCH(QString, weekday);
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation, today);
    QVERIFY(desk.openBook());
    // The temporary byte array lives until the end of this statement, so the pointer is valid for
    // the whole call; it must not be stored first and used on a later line.
    desk.click(button.toLatin1().constData());
    QCOMPARE(desk.label("dateLabel"), shown);
    QCOMPARE(desk.label("weekdayLabel"), weekday);
}

// Goes through the dialog that sets the book's day: what it is filled with, an impossible date, a
// correction confirmed with Enter, and a cancel.
void BookTest::dateDialog()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation, QDate(1999, 3, 5));
    QVERIFY(desk.openBook());
    desk.click("otherDayButton");
    // The reference stays usable after the dialog has closed; the end of the test reads the same
    // window again when it has been reopened.
    UstDat &dialog = desk.program.window<UstDat>();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ustawianie daty"));
    // Filled from the day shown, without leading zeros and with a two-digit year: 05.03.99 becomes
    // 5, 3 and 99.
    QCOMPARE(QStringList({dialog.dayBox()->text(), dialog.monthBox()->text(), dialog.yearBox()->text()}),
             QStringList({"5", "3", "99"}));

    // 31 April is refused without a word.
    for (QLineEdit *box : {dialog.dayBox(), dialog.monthBox()})
        box->clear();
    // Only day and month are retyped; the year box still holds 99, so the date tried is 31.4.99.
    typeText(dialog.dayBox(), QStringLiteral("31"));
    typeText(dialog.monthBox(), QStringLiteral("4"));
    QTest::mouseClick(WindowDriver(dialog).box<QPushButton>(QStringLiteral("okButton")), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(desk.label("dateLabel"), QStringLiteral("05.03.99"));
    QVERIFY(desk.dialogs.shown().isEmpty());

    // A four-digit year, and Enter in any box.
    dialog.monthBox()->clear();
    // The day box still says 31 after the refusal, so changing the month to 5 is enough to make a
    // valid date, 31 May 1999. It also shows that the refused text was kept.
    typeText(dialog.monthBox(), QStringLiteral("5"));
    dialog.yearBox()->clear();
    typeText(dialog.yearBox(), QStringLiteral("1999"));
    QTest::keyClick(dialog.yearBox(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(desk.label("dateLabel"), QStringLiteral("31.05.99"));
    QCOMPARE(desk.label("weekdayLabel"), QStringLiteral("Poniedziałek"));

    // "Anuluj" leaves the book on its day.
    desk.click("otherDayButton");
    // Reopening fills the boxes from the book's new day; 31 is the day just set, not a leftover of
    // the start date, the 5th.
    QCOMPARE(dialog.dayBox()->text(), QStringLiteral("31"));
    QTest::mouseClick(WindowDriver(dialog).box<QPushButton>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(desk.label("dateLabel"), QStringLiteral("31.05.99"));
}

// Prints a day and single notes straight to a recording printer, without windows or a database, so
// that text, font and position of each line can be compared exactly.
void BookTest::printedLines()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    Program &program = installation.program();
    // The list must have one element per slot, empty ones included, since the position in it gives
    // the time: index 10 prints as 10:30 and index 48 as 20:00.
    PrintedDay day{QStringLiteral("20.12.98"), QStringLiteral("Niedziela"), QList<Appointment>(49)};
    day.appointments[10] = {QStringLiteral("Kowalska"), QStringLiteral("Żaneta"), QStringLiteral("kontrola")};
    // Has a first name and a description but no surname, which is the condition for being left out
    // of a printout.
    day.appointments[11] = {QString(), QStringLiteral("Bez nazwiska"), QStringLiteral("nie drukowany")};
    day.appointments[48] = {QStringLiteral("Ostatni"), QString(), QString()};
    const QString face = program.settings.value(QStringLiteral("DrukFon"));

    RecordingPrinter printer;
    {
        // The inner block ends the layout before the recording is read, so the checks see the
        // finished printout and not one still in progress.
        PrintLayout layout(printer, program.settings, program.dialogs(), program.clock());
        printDay(layout, face, QFont(), day);
    }
    const QList<RecordingPrinter::Line> lines = printer.lines();
    const auto title = std::find_if(lines.cbegin(), lines.cend(), [](const auto &l) { return l.text == QLatin1String("TERMINARZ"); });
    QVERIFY(title != lines.cend());
    QVERIFY(title->font.bold && title->font.underline && !title->font.italic);
    QStringList appointments;
    for (const RecordingPrinter::Line &line : lines) {
        if (line.text.startsWith(QLatin1String("20.12.98"))) {
            appointments << line.text;
            // The left margin is a tenth of the page width, rounded to a whole unit in the same
            // way as here.
            QCOMPARE(line.x, qRound(printer.pageWidth() * 0.1));
            QVERIFY(!line.font.bold);
            QCOMPARE(line.font.face, face);
        }
    }
    // Missing texts leave their separators in place: after "Ostatni" come two spaces before the
    // first name and three before the description, five in all. The slot without a surname gives
    // no line.
    QCOMPARE(appointments, QStringList({QStringLiteral("20.12.98  10:30  Niedziela  Kowalska  Żaneta   kontrola"),
                                        QStringLiteral("20.12.98  20:00  Niedziela  Ostatni     ")}));
    QCOMPARE(printer.endedDocuments(), 1);

    // The note of one slot: the same heading and only its line; none without a surname.
    RecordingPrinter note;
    {
        PrintLayout layout(note, program.settings, program.dialogs(), program.clock());
        printAppointmentNote(layout, face, QFont(), day, 11);
        printAppointmentNote(layout, face, QFont(), day, 12);
    }
    QStringList noteLines;
    for (const RecordingPrinter::Line &line : note.lines()) {
        if (line.text.startsWith(QLatin1String("20.12.98")))
            noteLines << QString::number(line.document) + QLatin1Char(' ') + line.text;
    }
    // Slot 12 has no surname and adds no appointment line, so the one line found belongs to
    // document 1.
    QCOMPARE(noteLines, QStringList({QStringLiteral("1 20.12.98  10:30  Niedziela  Kowalska  Żaneta   kontrola")}));
    // Two although only one line was printed: the note for the slot without a surname still begins
    // and ends a document.
    QCOMPARE(note.endedDocuments(), 2);
}

// Checks the whole way to paper: book, print button, PDF file and the text read back, with Polish
// letters intact.
void BookTest::dayPrintoutReadBackFromPdf()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    const QString folder = installation.root() + QStringLiteral("/wydruki");
    desk.program.installation.printerOutput = InstallationSettings::PrinterOutput::PdfFolder;
    desk.program.installation.pdfFolder = folder;
    QVERIFY(desk.openBook());
    // Booked without a note, so the folder receives nothing until the day is printed; pdfText
    // accepts exactly one file.
    QVERIFY(desk.book(11, QStringLiteral("Kowalska"), QStringLiteral("Żaneta"), QStringLiteral("kontrola")));
    QVERIFY(desk.book(12, QString(), QStringLiteral("Bez nazwiska")));
    desk.click("printButton");
    const QString text = pdfText(folder);
    QVERIFY2(text.contains(QLatin1String("TERMINARZ")), qPrintable(text));
    // The printed line has two or three spaces between its parts, and text extraction may change
    // them. Simplifying reduces each run to one space, so only the words and their order count.
    QVERIFY2(text.simplified().contains(QStringLiteral("20.12.98 10:30 Niedziela Kowalska Żaneta kontrola")),
             qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("Bez nazwiska")));
    QCOMPARE(desk.dialogs.messages().count(QStringLiteral("Błąd drukarki!!!")), 0);
}

// Two programs share one data folder. Entries in different slots must both survive, and a save
// over a slot that changed meanwhile needs the user's consent.
void BookTest::twoWorkstationsOnOneDataFolder()
{
    KURANDIS_FETCH_STORAGE(storage);
    TestInstallation installation(storage);
    QVERIFY(installation.isValid());
    BookDesk reception(installation), surgery(installation);
    QVERIFY(reception.openBook());
    QVERIFY(surgery.openBook());

    // Different slots of one day: both appointments are shown by both.
    QVERIFY(reception.book(5, QStringLiteral("Rejestracja"), QStringLiteral("Anna")));
    QVERIFY(surgery.book(6, QStringLiteral("Gabinet"), QStringLiteral("Ewa")));
    QVERIFY(reception.openBook());
    QCOMPARE(reception.row(6), QStringLiteral("Gabinet|Ewa|"));
    QVERIFY(surgery.openBook());
    QCOMPARE(surgery.row(5), QStringLiteral("Rejestracja|Anna|"));

    // The same slot: the later save is asked about before it replaces.
    QVERIFY(reception.openSlot(9));
    QVERIFY(surgery.book(9, QStringLiteral("Pierwszy"), QStringLiteral("Jan")));
    reception.type(QStringLiteral("Drugi"), QStringLiteral("Adam"));
    reception.dialogs.answerConfirm(false);
    reception.clickSave();
    QCOMPARE(reception.dialogs.lastMessage(), QStringLiteral("Termin został zmieniony na innym stanowisku. Zastąpić?"));
    // After the refusal the dialog keeps the typed text, while the grid behind it already shows
    // the other desk's entry, so the user can decide with both in view.
    QVERIFY(reception.entry().isVisible());
    QCOMPARE(reception.entry().surnameBox()->text(), QStringLiteral("Drugi"));
    QCOMPARE(reception.row(9), QStringLiteral("Pierwszy|Jan|"));

    // The two answers are used in this order: the conflict is settled before the save, and the
    // print question follows it.
    reception.dialogs.answerConfirm(true);  // replace
    reception.dialogs.answerConfirm(false); // no note
    reception.clickSave();
    QVERIFY(!reception.entry().isVisible());
    QCOMPARE(reception.row(9), QStringLiteral("Drugi|Adam|"));
    QVERIFY(surgery.openBook());
    QCOMPARE(surgery.row(9), QStringLiteral("Drugi|Adam|"));
    QCOMPARE(surgery.row(5), QStringLiteral("Rejestracja|Anna|"));
}

void BookTest::occupiedSlotIsAskedAboutBeforeTheHandOff_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replaced") << true;
    QTest::newRow("kept") << false;
}

// A patient handed over to a taken slot must not replace the entry unasked. Agreeing puts the
// patient's name in; declining keeps the old entry and leaves the patient waiting for another
// slot.
void BookTest::occupiedSlotIsAskedAboutBeforeTheHandOff()
{
    QFETCH(bool, replace);
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    const int visit = desk.newVisit();
    QVERIFY(desk.openBook());
    QVERIFY(desk.book(11, QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("EKG")));
    // Drops the messages of the booking above, so the comparison below starts from an empty list.
    desk.dialogs.clear();
    desk.program.PendingHandOff = HandOff{QStringLiteral("Kowalska"), QStringLiteral("Żaneta"), {}, {}, visit};

    // Queued before the slot is opened, because this question comes when the entry dialog appears
    // and not at the save.
    desk.dialogs.answerConfirm(replace);
    QVERIFY(desk.openSlot(11));
    QCOMPARE(desk.dialogs.messages(), QStringList({QStringLiteral("Termin zajęty: Nowak Jan. Zastąpić?")}));
    QCOMPARE(desk.entry().surnameBox()->text(), replace ? QStringLiteral("Kowalska") : QStringLiteral("Nowak"));
    // Asked once: activating the dialog again asks nothing.
    desk.book().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&desk.book()));
    desk.entry().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&desk.entry()));
    QCOMPARE(desk.dialogs.messages().size(), 1);

    desk.dialogs.answerConfirm(false); // no note
    desk.clickSave();
    QVERIFY(!desk.entry().isVisible());
    if (replace) {
        // Only the names are replaced: the description "EKG" of the earlier appointment stays in
        // the dialog and is saved with the new patient.
        QCOMPARE(desk.row(11), QStringLiteral("Kowalska|Żaneta|EKG"));
        QCOMPARE(desk.nextAppointmentOf(visit), QStringLiteral("20.12.98 10:30"));
        QVERIFY(!desk.program.PendingHandOff.isPending());
        return;
    }
    // Kept: both the appointment and the hand-off, which another slot takes.
    QCOMPARE(desk.row(11), QStringLiteral("Nowak|Jan|EKG"));
    // Saving the kept entry again must not count as the visit's booking, so the visit still has no
    // next appointment.
    QCOMPARE(desk.nextAppointmentOf(visit), QStringLiteral(" "));
    QVERIFY(desk.program.PendingHandOff.isPending());
    QVERIFY(desk.openSlot(12));
    QCOMPARE(desk.entry().surnameBox()->text(), QStringLiteral("Kowalska"));
    desk.dialogs.answerConfirm(false);
    desk.clickSave();
    QCOMPARE(desk.row(12), QStringLiteral("Kowalska|Żaneta|"));
    // Slot 12 is a quarter of an hour after slot 11, hence 10:45.
    QCOMPARE(desk.nextAppointmentOf(visit), QStringLiteral("20.12.98 10:45"));
    QCOMPARE(desk.row(11), QStringLiteral("Nowak|Jan|EKG"));
}

// Slot and visit have to be stored before the print question appears, as the program could end
// while the question is open. A second workstation reads both at that very moment.
void BookTest::visitHoldsItsAppointmentWhileThePrintQuestionWaits()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    const int visit = desk.newVisit();
    desk.program.PendingHandOff = HandOff{QStringLiteral("Kowalska"), QStringLiteral("Żaneta"), {}, {}, visit};
    QVERIFY(desk.openBook());
    QVERIFY(desk.openSlot(11));
    // What a kill while the question is up leaves behind, seen by another workstation.
    BookDesk other(installation);
    QString visitWhileAsked, slotWhileAsked;
    // Called while the question is on screen, before its answer is given. Other boxes are ignored,
    // so the values are those of the moment the print question was asked.
    desk.dialogs.whileAsking = [&](const ScriptedDialogs::Shown &box) {
        if (box.text != QStringLiteral("Czy drukować dla pacjenta?"))
            return;
        visitWhileAsked = other.nextAppointmentOf(visit);
        auto db = other.database();
        AppointmentJournal journal(*db, handOffDay);
        const std::optional<QList<StoredSlot>> day = journal.readDay(handOffDay);
        // Index 10 is slot 11. The values are only collected here and compared after the save,
        // since a failed QCOMPARE inside the lambda would leave the lambda and not the test. If
        // the day can't be read, the reason ends up in the text compared.
        slotWhileAsked = day ? day->at(10).appointment.surname : QStringLiteral("unread: ") + journal.lastError();
    };
    QCOMPARE(desk.entry().surnameBox()->text(), QStringLiteral("Kowalska"));
    desk.dialogs.answerConfirm(false);
    desk.clickSave();
    QCOMPARE(desk.dialogs.messages(), QStringList({QStringLiteral("Czy drukować dla pacjenta?")}));
    QCOMPARE(desk.row(11), QStringLiteral("Kowalska|Żaneta|"));
    QCOMPARE(slotWhileAsked, QStringLiteral("Kowalska"));
    QCOMPARE(visitWhileAsked, QStringLiteral("20.12.98 10:30"));
    QVERIFY(!desk.program.PendingHandOff.isPending());
}

// Clicking another row while the dialog is open moves it to that slot, which would lose typed
// text. The question must come when there is such text, and must not come otherwise.
void BookTest::typingIsNotDroppedForAnotherSlotWithoutAQuestion()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    QVERIFY(desk.openBook());
    // Untyped, another slot refills the dialog without a word.
    QVERIFY(desk.openSlot(5));
    QVERIFY(desk.openSlot(6));
    QVERIFY(desk.dialogs.shown().isEmpty());

    typeText(desk.entry().surnameBox(), QStringLiteral("Zięba"));
    desk.dialogs.answerConfirm(false);
    // openSlot returns false here because the dialog stayed on slot 6; the refusal is the expected
    // result and not a failed click.
    QVERIFY(!desk.openSlot(7));
    QCOMPARE(desk.dialogs.messages(), QStringList({QStringLiteral("Porzucić wpisane dane?")}));
    QCOMPARE(desk.entry().selectedSlot(), 6);
    QCOMPARE(desk.entry().surnameBox()->text(), QStringLiteral("Zięba"));

    desk.dialogs.answerConfirm(true);
    QVERIFY(desk.openSlot(7));
    // After agreeing, slot 7 starts empty: the dropped surname must not move along to the new
    // slot.
    QCOMPARE(desk.entry().surnameBox()->text(), QString());
    QCOMPARE(desk.journalRecords(), 0);

    // Once saved, the typing is no longer pending.
    QVERIFY(desk.book(7, QStringLiteral("Zięba"), QStringLiteral("Ola")));
    desk.dialogs.clear();
    QVERIFY(desk.openSlot(7));
    QVERIFY(desk.openSlot(8));
    QVERIFY(desk.dialogs.shown().isEmpty());
}

// With read-only access the book can still be written to, but the visit can't. The hand-off is
// finished all the same, without an error message, and the visit keeps its empty next appointment.
void BookTest::readOnlyUserBooksAndTheVisitStaysAsItWas()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    // Set after the desk has logged in as administrator, so it replaces that level for the rest of
    // the test.
    desk.program.CurrentLevel = AccessLevel::readOnly();
    const int visit = desk.newVisit();
    desk.program.PendingHandOff = HandOff{QStringLiteral("Kowalska"), QStringLiteral("Żaneta"), {}, {}, visit};
    QVERIFY(desk.openBook());
    QVERIFY(desk.openSlot(3));
    desk.dialogs.answerConfirm(false);
    desk.clickSave();
    QVERIFY(!desk.entry().isVisible());
    QCOMPARE(desk.dialogs.messages(), QStringList({QStringLiteral("Czy drukować dla pacjenta?")}));
    QCOMPARE(desk.journalRecords(), 1);
    QCOMPARE(desk.row(3), QStringLiteral("Kowalska|Żaneta|"));
    QCOMPARE(desk.nextAppointmentOf(visit), QStringLiteral(" "));
    QVERIFY(!desk.program.PendingHandOff.isPending());
    QVERIFY(desk.book(4, QStringLiteral("Nowak"), QStringLiteral("Jan")));
    QCOMPARE(desk.journalRecords(), 2);
}

// A conflict means that the slot's content differs from what the dialog showed, not that its
// records have changed. Removing the records of an emptied slot leaves it just as empty, so the
// save that follows must not be questioned.
void BookTest::noFalseConflictAfterRemovingReplacedEntries()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk reception(installation), surgery(installation);
    QVERIFY(reception.openBook());
    QVERIFY(reception.book(2, QStringLiteral("Odwołany"), QStringLiteral("Piotr")));
    QVERIFY(reception.book(2, QString(), QString()));
    // The reception opens the emptied slot; the surgery removes what it had seen.
    QVERIFY(reception.openSlot(2));
    surgery.dialogs.answerConfirm(true);
    removeReplacedAppointments(surgery.program);
    // Both records go: the cancelled appointment because it was replaced, and the empty one
    // because a slot without records is shown as empty anyway.
    QCOMPARE(surgery.dialogs.lastMessage(), QStringLiteral("Usunięto zastąpione wpisy terminarza: 2."));
    QCOMPARE(reception.journalRecords(), 0);

    reception.dialogs.clear();
    reception.type(QStringLiteral("Nowy"), QStringLiteral("Adam"));
    reception.dialogs.answerConfirm(false); // no note
    reception.clickSave();
    // The print question alone proves that the save went straight through; a conflict would have
    // put its own question first.
    QCOMPARE(reception.dialogs.messages(), QStringList({QStringLiteral("Czy drukować dla pacjenta?")}));
    QCOMPARE(reception.row(2), QStringLiteral("Nowy|Adam|"));

    // A real change elsewhere is still asked about.
    QVERIFY(reception.openSlot(2));
    QVERIFY(surgery.openBook());
    QVERIFY(surgery.book(2, QStringLiteral("Inny"), QStringLiteral("Jan")));
    reception.type(QStringLiteral("Trzeci"), QStringLiteral("Ewa"));
    // This answer goes to the conflict question, and declining it keeps the surgery's entry, as
    // the row check shows.
    reception.dialogs.answerConfirm(false);
    reception.clickSave();
    QCOMPARE(reception.dialogs.lastMessage(), QStringLiteral("Termin został zmieniony na innym stanowisku. Zastąpić?"));
    QCOMPARE(reception.row(2), QStringLiteral("Inny|Jan|"));
}

// A description of several lines is shown in one row of the grid and of the day's printout, joined
// by "; ", but the note for the patient prints each line separately.
void BookTest::descriptionLinesPrintApart()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    // Sends the printouts to the desk's recorder, whose lines carry positions; a PDF read back as
    // text would not give them.
    desk.systemPrinters = false;
    QVERIFY(desk.openBook());
    QVERIFY(desk.openSlot(11));
    desk.type(QStringLiteral("Kowalska"), QStringLiteral("Żaneta"), QStringLiteral("kontrola ciśnienia"));
    QTest::keyClick(desk.entry().descriptionBox(), Qt::Key_Return);
    typeText(desk.entry().descriptionBox(), QStringLiteral("druga linia"));
    desk.dialogs.answerConfirm(true);
    desk.clickSave();
    QCOMPARE(desk.row(11), QStringLiteral("Kowalska|Żaneta|kontrola ciśnienia; druga linia"));

    // The appointment's line and the one printed after it.
    const auto appointmentLines = [](const RecordingPrinter::Record &printout) {
        // Finds the line by the date followed by two spaces, the way an appointment line begins.
        // The result is an empty list when there is none, and the size checks below catch that.
        const auto first = std::find_if(printout.lines.cbegin(), printout.lines.cend(),
                                        [](const auto &l) { return l.text.startsWith(QLatin1String("20.12.98  ")); });
        return first == printout.lines.cend() ? QList<RecordingPrinter::Line>() : QList(first, std::min(first + 2, printout.lines.cend()));
    };
    QCOMPARE(desk.printers.count(), 1);
    const QList<RecordingPrinter::Line> note = appointmentLines(desk.printers.last());
    QCOMPARE(note.size(), 2);
    QCOMPARE(note[0].text, QStringLiteral("20.12.98  10:30  Niedziela  Kowalska  Żaneta   kontrola ciśnienia"));
    QCOMPARE(note[1].text, QStringLiteral("druga linia"));
    QVERIFY(note[1].y > note[0].y);
    // Below the description, not below the date.
    QVERIFY(note[1].x > note[0].x);

    desk.click("printButton");
    QCOMPARE(desk.printers.count(), 2);
    const QList<RecordingPrinter::Line> day = appointmentLines(desk.printers.last());
    QVERIFY(!day.isEmpty());
    QCOMPARE(day[0].text, QStringLiteral("20.12.98  10:30  Niedziela  Kowalska  Żaneta   kontrola ciśnienia; druga linia"));
    // On the day's printout the second line must occur only inside the joined text, never as a
    // line of its own.
    QVERIFY(!desk.printers.last().texts().contains(QStringLiteral("druga linia")));
}

// An open book reads its day again at intervals, so another desk's entries appear without any
// action by the user. A reading that fails is skipped quietly and made up for later.
void BookTest::shownDayFollowsAnotherWorkstation()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk reception(installation), surgery(installation);
    QVERIFY(reception.openBook());
    QVERIFY(surgery.openBook());
    QVERIFY(surgery.book(8, QStringLiteral("Gabinet"), QStringLiteral("Ewa")));
    // Nobody activates the reception's book: its own reading brings it in.
    QTRY_COMPARE_WITH_TIMEOUT(reception.row(8), QStringLiteral("Gabinet|Ewa|"), 3 * Termin::RereadIntervalMs);

    // A journal held by another program is read later, the grid kept meanwhile.
    {
        LockHolder hold(installation.dataDir() + Schema::mainDatabase(), LockHolder::Kind::Exclusive);
        QVERIFY(hold.isHeld());
        // Waits longer than one interval, so at least one reading is due while the file is locked.
        // The grid must keep its rows, and no message may disturb the user.
        QTest::qWait(Termin::RereadIntervalMs + 500);
        QCOMPARE(reception.row(8), QStringLiteral("Gabinet|Ewa|"));
        QVERIFY(reception.dialogs.shown().isEmpty());
    }
    // The lock ended with the block above; the surgery could not save before that, and the
    // reception's next readings work again.
    QVERIFY(surgery.book(9, QStringLiteral("Drugi"), QStringLiteral("Jan")));
    QTRY_COMPARE_WITH_TIMEOUT(reception.row(9), QStringLiteral("Drugi|Jan|"), 3 * Termin::RereadIntervalMs);
}

// Records without a day key get one when the book first opens such a journal. With thousands of
// them this takes a while, so a progress window has to appear, move on and disappear again.
void BookTest::firstOpeningOfAJournalWithoutDayKeysShowsProgress()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    constexpr int Records = 12000;
    {
        // Written by another program: no day keys.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old program"));
        db.setDatabaseName(installation.dataDir() + Schema::mainDatabase());
        QVERIFY(db.open());
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO Termin (Dzien, Godzina, Nazwisko, Imie, Opis) VALUES (?, ?, ?, ?, ?)")));
        for (int i = 0; i < Records; ++i) {
            // Fills whole days backwards from 19.12.98, 49 records each: record 48 is still on the
            // 19th, record 49 on the 18th. The 12000 records reach back 245 days, and none falls
            // on the day the book will show.
            insert.bindValue(0, handOffDay.addDays(-1 - i / 49).toString(QStringLiteral("dd.MM.yy")));
            insert.bindValue(1, DaySlots::label(1 + i % 49));
            insert.bindValue(2, QStringLiteral("Stary"));
            insert.bindValue(3, QString::number(i));
            insert.bindValue(4, QString());
            QVERIFY(insert.exec());
        }
        // One more entry, on the day shown. Its time is written "9:00", without the leading zero
        // of the grid's own labels, and it still has to be found in slot 5.
        insert.bindValue(0, QStringLiteral("20.12.98"));
        insert.bindValue(1, QStringLiteral("9:00"));
        insert.bindValue(2, QStringLiteral("Dzisiejszy"));
        insert.bindValue(3, QStringLiteral("Jan"));
        QVERIFY(insert.exec());
        QVERIFY(db.commit());
        insert.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old program"));

    BookDesk desk(installation);
    QList<int> seen;
    int maximum = 0;
    QTimer watcher;
    // An interval of 0 makes the timer fire whenever events are processed, so it sees the progress
    // window from inside the opening, which does not return to the test until it is done.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(window);
            if (progress && progress->isVisible() && progress->objectName() == QLatin1String("journalProgress")) {
                // Records a value only when it changes, so the length of the list tells how often
                // the display moved and not how often it was looked at.
                if (seen.isEmpty() || seen.last() != progress->value())
                    seen << progress->value();
                maximum = progress->maximum();
            }
        }
    });
    watcher.start();
    QVERIFY(desk.openBook());
    watcher.stop();
    // 12000 old records and the one of the day shown: each record without a key counts, whichever
    // day it is on.
    QCOMPARE(maximum, Records + 1);
    QVERIFY2(seen.size() >= 2, qPrintable(QString::number(seen.size())));
    QCOMPARE(desk.row(5), QStringLiteral("Dzisiejszy|Jan|"));
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<QProgressDialog *>(window) && window->isVisible()));
    // Filled once: the next opening has nothing to fill.
    desk.book().close();
    QVERIFY(desk.openBook());
    QCOMPARE(desk.row(5), QStringLiteral("Dzisiejszy|Jan|"));
}

// When the database can't be written, the user gets one message, the dialog keeps all that was
// typed, and a second try succeeds.
void BookTest::failedSaveKeepsWhatWasTyped()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    // The lock is waited out once; a short wait keeps the test quick.
    desk.program.StoreBusyTimeoutMs = 500;
    QVERIFY(desk.openBook());
    QVERIFY(desk.openSlot(7));
    desk.type(QStringLiteral("Zając"), QStringLiteral("Piotr"), QStringLiteral("EKG"));
    {
        // Another program holds the file's right to write longer than the store waits.
        LockHolder hold(installation.dataDir() + Schema::mainDatabase(), LockHolder::Kind::Immediate);
        QVERIFY(hold.isHeld());
        desk.clickSave();
        QVERIFY(hold.release());
    }
    QCOMPARE(desk.dialogs.messages().size(), 1);
    QCOMPARE(desk.dialogs.lastMessage(), QStringLiteral("Nie można zapisać terminu w bazie danych. Spróbuj ponownie."));
    QVERIFY(desk.entry().isVisible());
    QCOMPARE(desk.entry().surnameBox()->text(), QStringLiteral("Zając"));
    // Checked after the lock is gone: the failed save must not have left a record behind or been
    // completed late.
    QCOMPARE(desk.journalRecords(), 0);

    desk.dialogs.answerConfirm(false);
    desk.clickSave();
    QVERIFY(!desk.entry().isVisible());
    QCOMPARE(desk.row(7), QStringLiteral("Zając|Piotr|EKG"));
}

// The button in the entry dialog leads from an appointment to the patient's card, searching by the
// surname booked. The patients stored here have no first name, so the surname alone has to find
// them.
void BookTest::patientDataFindsThePatientOnTheCard()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    {
        auto db = desk.database();
        auto patients = db->openRecordSet(QStringLiteral("Pacjenci"));
        // The card opens on the first patient, Nowak. Kowalska is second, so the card must really
        // move for the test to pass.
        for (const char *surname : {"Nowak", "Kowalska", "Zięba"}) {
            QVERIFY(patients->addNew());
            QVERIFY(patients->setValue(QStringLiteral("Nazwisko"), QString::fromUtf8(surname)));
            QVERIFY(patients->update());
        }
    }
    desk.program.loadMainWindows();
    desk.program.completeLogin(QStringLiteral("Admin"), AccessLevel::administrator());
    Foto &card = desk.program.window<Foto>();
    QCOMPARE(WindowDriver(card).box<QLineEdit>(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Nowak"));

    QVERIFY(desk.openBook());
    QVERIFY(desk.book(4, QStringLiteral("Kowalska"), QStringLiteral("Ewa")));
    // The slot is opened again because saving closed the dialog. No hand-off is pending, so the
    // button is shown; with one it would be hidden.
    QVERIFY(desk.openSlot(4));
    QPushButton *patientData = desk.entry().patientDataButton();
    QVERIFY(patientData->isVisible());
    QTest::mouseClick(patientData, Qt::LeftButton);
    QVERIFY(!desk.entry().isVisible());
    QVERIFY(card.isVisible());
    QCOMPARE(WindowDriver(card).box<QLineEdit>(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Kowalska"));
    // The search is remembered on the card as if the user had made it there, with both the field
    // and the value.
    QCOMPARE(card.searchState().LastSearchField, QStringLiteral("Nazwisko"));
    QCOMPARE(card.searchState().LastSearchValue, QStringLiteral("Kowalska"));
}

// Cancelling during the reading phase must leave every record in place, report nothing as removed,
// and take away the progress window and the busy pointer.
void BookTest::cancelledCleanUpRemovesNothing()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    const QString databaseFile = installation.dataDir() + Schema::mainDatabase();
    QVERIFY(fillLongUsedJournal(databaseFile));
    BookDesk desk(installation);
    auto database = desk.database();
    const QStringList before = shownDays(*database);

    // "Anuluj" as soon as the progress window shows: the journal is still being read.
    bool cancelled = false;
    QTimer cancel;
    // The clean-up runs inside one call, so the button can only be reached from a timer that fires
    // when the clean-up lets events through. The flag limits it to one click, as the window may
    // still be visible at the next tick.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        QProgressDialog *progress = cleanUpProgress();
        QPushButton *button = progress ? progress->findChild<QPushButton *>() : nullptr;
        if (!cancelled && button) {
            QTest::mouseClick(button, Qt::LeftButton);
            cancelled = true;
        }
    });
    cancel.start(0);
    desk.dialogs.answerConfirm(true);
    removeReplacedAppointments(desk.program);
    cancel.stop();

    QVERIFY(cancelled);
    // The opening question is the only message: a cancelled clean-up must not announce a number of
    // removed entries.
    QCOMPARE(desk.dialogs.messages(), QStringList{QStringLiteral("Usunąć zastąpione wpisy terminarza?")});
    QCOMPARE(desk.journalRecords(), CleanUpChains * CleanUpVersions);
    QCOMPARE(shownDays(*database), before);
    QVERIFY(!cleanUpProgress());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The clean-up has to remove records in short steps with the database free in between, so that
// another desk can save meanwhile. Its saves must succeed, and neither they nor anything else
// shown may be lost.
void BookTest::cleanUpInStepsLetsAnotherWorkstationSave()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    const QString databaseFile = installation.dataDir() + Schema::mainDatabase();
    QVERIFY(fillLongUsedJournal(databaseFile));
    BookDesk desk(installation);
    auto database = desk.database();
    QStringList expected = shownDays(*database);
    const qint64 sizeBefore = QFileInfo(databaseFile).size();

    // The reception saves two slots while the surgery cleans up; were the
    // clean-up one long transaction, each save would wait out the short
    // timeout and fail.
    Workstation reception(installation);
    reception.program.StoreBusyTimeoutMs = 100;
    auto receptionDatabase = reception.program.openDatabase(Schema::mainDatabase());
    QVERIFY(receptionDatabase);
    AppointmentJournal receptionJournal(*receptionDatabase, handOffDay);
    // Element 4 is slot 5, chain 4 of the journal, which is not a multiple of 7 and so was not
    // emptied. If the day can't be read, a list of 49 empty slots keeps the access in range, and
    // the next check fails with a clear difference.
    const StoredSlot shownThere = receptionJournal.readDay(cleanUpDay(0)).value_or(QList<StoredSlot>(49)).at(4);
    QCOMPARE(shownThere.appointment.surname, QStringLiteral("Pacjent %1").arg(CleanUpVersions - 1));
    QList<AppointmentJournal::SaveResult> saves;
    QStringList labels;
    bool busyPointer = false;
    QTimer reception_saves;
    QObject::connect(&reception_saves, &QTimer::timeout, [&] {
        QProgressDialog *progress = cleanUpProgress();
        if (!progress)
            return;
        // Each text is noted once, in the order of its first appearance, which gives the sequence
        // of phases compared at the end.
        if (!labels.contains(progress->labelText()))
            labels << progress->labelText();
        // Once seen, it stays true: the pointer is restored before the clean-up returns, so it
        // can't be checked afterwards.
        busyPointer =
            busyPointer
            || (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
        // Between two steps of the removal: some removed, more to come.
        const bool betweenSteps = progress->labelText().startsWith(QStringLiteral("Usuwanie")) && progress->value() > 0
                                  && progress->value() < progress->maximum();
        // Saves once, in the middle of the removal: a value above 0 means a step is done, one
        // below the maximum means more will follow. Earlier or later, the saves would prove
        // nothing about the time between steps.
        if (!saves.isEmpty() || !betweenSteps)
            return;
        // Each save passes on what the desk last saw in the slot, and the journal compares it to
        // detect a conflict. The first replaces an entry the clean-up is working around, the
        // second takes a slot on the free day and so expects it empty.
        saves << receptionJournal.save(cleanUpDay(0), 5, {QStringLiteral("Nowa"), QStringLiteral("Ewa"), QString()},
                                       shownThere.appointment)
              << receptionJournal.save(cleanUpDay(CleanUpDays), 1, {QStringLiteral("Kos"), QStringLiteral("Adam"), {}},
                                       {});
    });
    reception_saves.start(0);
    desk.dialogs.answerConfirm(true);
    removeReplacedAppointments(desk.program);
    reception_saves.stop();

    QCOMPARE(saves, (QList<AppointmentJournal::SaveResult>{AppointmentJournal::SaveResult::Saved,
                                                           AppointmentJournal::SaveResult::Saved}));
    QCOMPARE(labels, (QStringList{QStringLiteral("Przeglądanie terminarza..."),
                                  QStringLiteral("Usuwanie zastąpionych wpisów terminarza..."),
                                  QStringLiteral("Zmniejszanie pliku bazy danych...")}));
    QVERIFY(busyPointer);
    QCOMPARE(desk.dialogs.messages(),
             (QStringList{QStringLiteral("Usunąć zastąpione wpisy terminarza?"),
                          QStringLiteral("Usunięto zastąpione wpisy terminarza: %1.").arg(CleanUpReplaced)}));
    // 980 - 140 + 2 = 842. The entry "Pacjent 31" that the reception replaced during the run is
    // still among them: the clean-up removed its 30520 records and no more, as the message above
    // says.
    QCOMPARE(desk.journalRecords(), CleanUpChains - CleanUpEmptied + 2);
    // Slot 5 of day 0 keeps its place in the list, so its line is exchanged and not added.
    expected.replace(expected.indexOf(QStringLiteral("0 5 Pacjent %1|Imię 4|").arg(CleanUpVersions - 1)),
                     QStringLiteral("0 5 Nowa|Ewa|"));
    // Added at the end, since day 20 is the last one read and had no entries before.
    expected << QStringLiteral("%1 1 Kos|Adam|").arg(CleanUpDays);
    QCOMPARE(shownDays(*database), expected);
    // The room of the removed records is given back.
    const qint64 sizeAfter = QFileInfo(databaseFile).size();
    // Fewer than 3 in 100 records remain, so a file shrunk to under a quarter is a wide margin.
    // Without the last phase SQLite would keep the freed pages in the file and the size would
    // hardly change.
    QVERIFY2(sizeAfter * 4 < sizeBefore, qPrintable(QStringLiteral("%1 -> %2 bytes").arg(sizeBefore).arg(sizeAfter)));
}

// The small, countable case: five saves on three slots. Removed are "Nowak Jan", "Odwołany Piotr"
// and the empty record that cancelled it; "Nowak Janusz" and "Został" stay, hence 3 removed and 2
// left.
void BookTest::removingReplacedEntriesChangesNothingShown()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    QVERIFY(desk.openBook());
    QVERIFY(desk.book(1, QStringLiteral("Nowak"), QStringLiteral("Jan")));
    QVERIFY(desk.book(1, QStringLiteral("Nowak"), QStringLiteral("Janusz"), QStringLiteral("zmiana")));
    QVERIFY(desk.book(2, QStringLiteral("Odwołany"), QStringLiteral("Piotr")));
    QVERIFY(desk.book(2, QString(), QString()));
    QVERIFY(desk.book(3, QStringLiteral("Został"), QStringLiteral("Jak był")));
    QCOMPARE(desk.journalRecords(), 5);
    QStringList before;
    for (int slot = 1; slot <= 49; ++slot)
        before << desk.row(slot);

    // Declining the question must end the matter, with all five records still there.
    desk.dialogs.answerConfirm(false);
    removeReplacedAppointments(desk.program);
    QCOMPARE(desk.journalRecords(), 5);

    desk.dialogs.clear();
    desk.dialogs.answerConfirm(true);
    removeReplacedAppointments(desk.program);
    QCOMPARE(desk.dialogs.messages(), QStringList({QStringLiteral("Usunąć zastąpione wpisy terminarza?"),
                                                   QStringLiteral("Usunięto zastąpione wpisy terminarza: 3.")}));
    QCOMPARE(desk.journalRecords(), 2);
    // The grid would otherwise still show the rows from before the clean-up, and the comparison
    // would say nothing about the journal.
    desk.book().reloadDay();
    QStringList after;
    for (int slot = 1; slot <= 49; ++slot)
        after << desk.row(slot);
    QCOMPARE(after, before);

    // Not for a user who may only read.
    desk.dialogs.clear();
    // No answer is queued, because the refusal comes before the question would be asked.
    desk.program.CurrentLevel = AccessLevel::readOnly();
    removeReplacedAppointments(desk.program);
    QCOMPARE(desk.dialogs.messages(), QStringList({QStringLiteral("Brak uprawnień do zmiany terminarza")}));
}

// Arranges the three windows with typical content for pictures: a long double surname in the entry
// dialog to show how it fits, and the date dialog opened last, while the other two are still
// visible.
void BookTest::screenshots()
{
    KURANDIS_SCREENSHOTS_WANTED();
    TestInstallation installation;
    QVERIFY(installation.isValid());
    BookDesk desk(installation);
    QVERIFY(desk.openBook());
    QVERIFY(desk.book(9, QStringLiteral("Wiśniewska-Żółkiewska"), QStringLiteral("Małgorzata"),
                      QStringLiteral("kontrola ciśnienia")));
    QVERIFY(desk.book(11, QStringLiteral("Kowalski"), QStringLiteral("Jan")));
    QVERIFY(desk.openSlot(9));
    desk.click("otherDayButton");
    QVERIFY(Screenshots::save(desk.book(), QStringLiteral("termin")));
    QVERIFY(Screenshots::save(desk.entry(), QStringLiteral("daneter")));
    QVERIFY(Screenshots::save(desk.program.window<UstDat>(), QStringLiteral("ustdat")));
}

// Supplies main, with the application object the windows need. The generated moc code is included
// after it because a class with Q_OBJECT defined in a source file, not in a header, needs that
// code in the same file.
QTEST_MAIN(BookTest)
#include "BookTest.moc"
