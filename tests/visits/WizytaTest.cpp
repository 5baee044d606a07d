/*
 * Drives the visit window with clicks, keys, tab changes and paging, and then compares what
 * reached the database, the visit list file, the text files and the scripted dialogs. A
 * VisitFixture supplies a fresh installation with its patient card, and a test opens a new or a
 * listed visit on it before it touches the window. Examination texts are loaded when their tab is
 * shown and saved on leaving it, on paging, after a pause or at program end, so the order of tab
 * changes is part of most text tests. Tests of shared data open the same visit on a second
 * workstation over the same installation.
 */
#include "VisitFixture.h"

#include "app/BoundForm.h"
#include "app/SaveFailure.h"
#include "app/Settings.h"
#include "app/SharedTextFile.h"
#include "app/TextFile.h"
#include "app/VisitList.h"
#include "appointments/HandOffCompletion.h"
#include "appointments/Termin.h"
#include "dictionaries/ULICA.h"
#include "dictionaries/ULICA1.h"
#include "patients/Foto.h"
#include "reminders/Monit.h"
#include "richtext/FieldMark.h"
#include "richtext/RichTextEdit.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/LockHolder.h"
#include "support/Screenshots.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"
#include "support/Workstation.h"
#include "support/WrittenFiles.h"
#include "visits/BillTab.h"
#include "visits/ExaminationTab.h"
#include "visits/Referrals.h"
#include "visits/VisitEntry.h"
#include "visits/Wizyta.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QElapsedTimer>
#include <optional>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

using ExaminationFiles::Text;
using WrittenFiles::filesUnder;

namespace {

// Folds caption and state into one text, so a single list comparison checks the order, the wording
// and which items are off.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *item : menu->actions())
        texts << item->text() + (item->isEnabled() ? "" : " (off)");
    return texts;
}

// A box of the visit window by its object name, failing with the name.
template <class T> T *box(Wizyta &window, const QString &name)
{
    return WindowDriver(window).box<T>(name);
}

QTabWidget *tabsOf(Wizyta &window)
{
    return box<QTabWidget>(window, "tabs");
}

// The object name under which the window holds the editor of this text. The empty name after the
// switch is reached only by a number outside the enum.
QString editorName(Text text)
{
    switch (text) {
    case Text::Interview:
        return "interviewText";
    case Text::Physical:
        return "physicalText";
    case Text::Additional:
        return "additionalText";
    }
    return {};
}

RichTextEdit *editorOf(Wizyta &window, Text text)
{
    return box<RichTextEdit>(window, editorName(text));
}

// The tab that shows this text; -1 for a number outside the enum.
int tabOf(Text text)
{
    switch (text) {
    case Text::Interview:
        return Wizyta::Interview;
    case Text::Physical:
        return Wizyta::Physical;
    case Text::Additional:
        return Wizyta::Additional;
    }
    return -1;
}

// Opens the second of the listed visits on "Wywiad" and types `text` into a
// text that cannot be written: a folder stands where its file goes, so every
// save fails, also for root. The file's path.
QString typeIntoUnwritableInterview(VisitFixture &f, int visitId, const QString &text)
{
    // The second row of the list, so visitId must be the id of the second stored visit.
    f.clickListed(1);
    f.showTab(Wizyta::Interview);
    const QString file = ExaminationFiles::visitFile(f.installation.appDir(), Text::Interview, visitId);
    // The order matters: the tab is shown first and loads its text normally, and only then does
    // the folder appear. A folder already there at loading would make the text unreadable and the
    // editor read-only, and nothing could be typed.
    if (!QDir().mkpath(file))
        qFatal("cannot put a folder in place of %s", qPrintable(file));
    typeText(editorOf(f.window(), Text::Interview), text);
    return file;
}

// The texts of a visit that two workstations may have open at once.
enum class SharedText { Interview, ReferralHeading, ReferralExaminations, ReferralDiagnosis };

// The file of that text of the visit (a referral's of the first kind, which the tab shows first).
QString sharedTextFile(const QString &appDir, SharedText text, int visitId)
{
    // Three of the four files belong to a kind or a text of the visit; the heading has one file
    // for the visit, whatever the kind.
    const QString kind = Referrals::kinds().first();
    switch (text) {
    case SharedText::Interview:
        return ExaminationFiles::visitFile(appDir, Text::Interview, visitId);
    case SharedText::ReferralHeading:
        return Referrals::headingFile(appDir, visitId);
    case SharedText::ReferralExaminations:
        return Referrals::examinationsFile(appDir, visitId, kind);
    case SharedText::ReferralDiagnosis:
        return Referrals::diagnosisFile(appDir, visitId, kind);
    }
    return {};
}

// The text a file holds: the heading's plain lines, the others' rich text.
QString storedText(SharedText text, const QString &path)
{
    // The heading is not stored as rich text, so it needs its own reader.
    if (text == SharedText::ReferralHeading) {
        QString heading;
        // A failed read gives a text of its own, so it is not mistaken for an empty file and fails
        // a check for expected words.
        return Referrals::readHeading(path, &heading) ? heading : QString("<unreadable>");
    }
    RichTextEdit read;
    return read.load(path) ? read.text() : QString("<unreadable>");
}

// The card's first listed visit in the visit window of another workstation.
Wizyta &openOnAnotherWorkstation(Workstation &other)
{
    // The steps depend on each other: the windows must exist before the login, and the card must
    // have read the list before its first row can be clicked. The returned window belongs to the
    // other workstation's program and must not be used after that is gone.
    other.program.loadMainWindows();
    other.program.completeLogin("Admin", "2");
    other.program.window<Foto>().readVisitList();
    other.program.window<Foto>().visitClicked(0);
    return other.program.window<Wizyta>();
}

// The enum travels as an int so that it needs no registration with Qt's meta types; the tests turn
// it back with Text(text).
void addTextRows()
{
    QTest::addColumn<int>("text");
    QTest::newRow("interview") << int(Text::Interview);
    QTest::newRow("physical") << int(Text::Physical);
    QTest::newRow("additional") << int(Text::Additional);
}

} // namespace

// Each slot, and each data row, builds its own VisitFixture. Visit ids therefore start at 1 again,
// which some of the checks below rely on.
class WizytaTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row. The installations and PDF folders are
    // made under the temporary path, so that has to exist first.
    void init() { QDir(QDir::tempPath()).mkpath("."); }

    // Compares the captions of tabs and menus, and shows that the template menu comes and goes
    // with the tab.
    void tabsAndMenus()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        QStringList captions;
        for (int i = 0; i < tabsOf(w)->count(); ++i)
            captions << tabsOf(w)->tabText(i);
        QCOMPARE(captions, QStringList({"Ogólne", "Wywiad", "Badanie fizyk.", "Badania dod.", "Badania zlecone",
                                        "Rachunek"}));
        QStringList bar;
        for (const QAction *item : w.menuBar()->actions())
            bar << item->text();
        QCOMPARE(bar, QStringList({"&Plik", "<", ">", "&Szablon"}));
        // No visit has been opened yet; all four items are off in that state.
        QCOMPARE(menuTexts(f.child<QMenu>("mnuPlik")),
                 QStringList({"&Drukuj odpis (off)", "D&rukuj receptę (off)", "Dr&ukuj zwolnienie (off)",
                              "&Zapisz do pliku (off)"}));
        QCOMPARE(menuTexts(box<QMenu>(w, "mnuSzablon")),
                 QStringList({"&Zapisz", "&Wyczyść", "&Utwórz pomoc", "U&suń pomoc"}));

        f.storeListedVisits(1);
        f.clickListed(0);
        // One entry for each tab, in tab order. The template menu belongs to the three examination
        // texts, so only the second, third and fourth are true.
        QList<bool> templateShown;
        for (int i = 0; i < tabsOf(w)->count(); ++i) {
            f.showTab(i);
            templateShown << box<QMenu>(w, "mnuSzablon")->menuAction()->isVisible();
        }
        QCOMPARE(templateShown, QList<bool>({false, true, true, true, false, false}));
    }

    // The road of a new visit: created and dated at once, entered into the
    // list as soon as it has a kind, and then never again; a corrected kind or
    // date rewrites its entry.
    void newVisitIsEnteredOnceItHasAKind()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        // The fixture may hold visits already, so the count is compared with the one from before.
        const int before = f.storedVisitCount();
        f.clickNewVisit();
        QVERIFY(w.isVisible());
        const int id = f.program().CurrentVisitId;
        // An entry of the list file is three lines ended by "\r\n": date, kind and id. This is the
        // last of them.
        const QByteArray key = QByteArray::number(id) + "\r\n";
        QCOMPARE(f.storedVisitCount(), before + 1);
        QCOMPARE(w.shownVisitId(), id);
        // 15.06.09 is the present day in this fixture; a new visit gets it without a key typed.
        QCOMPARE(f.storedVisit(id, "data").toString(), QString("15.06.09"));
        QCOMPARE(w.windowTitle(), QString("Wizyta z dnia 15.06.09"));
        QVERIFY(box<QPushButton>(w, "saveButton")->isVisible());

        // No kind: neither "Zapisz" nor moving to "Wywiad" enters it.
        QTest::mouseClick(box<QPushButton>(w, "saveButton"), Qt::LeftButton);
        f.showTab(Wizyta::Interview);
        f.showTab(Wizyta::General);
        QVERIFY(f.listFile().isEmpty());
        QVERIFY(box<QPushButton>(w, "saveButton")->isVisible());

        // A kind enters it at once, so a crash now leaves it on the card.
        QTest::mouseClick(box<QCheckBox>(w, "B"), Qt::LeftButton);
        // The entry is written by the click alone, with no button pressed and no tab changed, and
        // the save button goes since nothing is pending any more.
        QCOMPARE(f.listFile(), "15.06.09\r\nBadanie\r\n" + key);
        QVERIFY(!w.newVisitPending());
        QVERIFY(!box<QPushButton>(w, "saveButton")->isVisible());

        // The kinds are exclusive, and a ticked one clicked again leaves none;
        // the entry follows the kind, and keeps the last one while none is ticked.
        QTest::mouseClick(box<QCheckBox>(w, "K"), Qt::LeftButton);
        QVERIFY(!box<QCheckBox>(w, "B")->isChecked());
        QCOMPARE(f.storedVisit(id, "K").toBool(), true);
        QCOMPARE(f.storedVisit(id, "B").toBool(), false);
        QCOMPARE(f.listFile(), "15.06.09\r\nKontrola\r\n" + key);
        // Without a kind the record loses its tick but the list keeps "Kontrola", because an entry
        // has no form without a kind.
        QTest::mouseClick(box<QCheckBox>(w, "K"), Qt::LeftButton);
        QCOMPARE(f.storedVisit(id, "K").toBool(), false);
        QCOMPARE(f.listFile(), "15.06.09\r\nKontrola\r\n" + key);
        QTest::mouseClick(box<QCheckBox>(w, "K"), Qt::LeftButton);

        // The numeric keypad's comma separates the date's parts.
        QLineEdit *date = box<QLineEdit>(w, "data");
        date->selectAll();
        // The box and the record keep the day as typed, "5.05.98", while the list and the window
        // title show it with two digits, "05.05.98".
        typeText(date, "5,05,98");
        QCOMPARE(date->text(), QString("5.05.98"));
        QCOMPARE(f.storedVisit(id, "data").toString(), QString("5.05.98"));
        QCOMPARE(f.listFile(), "05.05.98\r\nKontrola\r\n" + key);
        QCOMPARE(w.windowTitle(), QString("Wizyta z dnia 05.05.98"));
        // The card's list has to change with the file, or the two would differ until it is read
        // again.
        QCOMPARE(f.card().findChild<QAbstractItemView *>("visitList")->model()->index(0, 0).data().toString(),
                 QString("05.05.98      Kontrola"));
        QCOMPARE(f.program().VisitListIds.value(0), id);
        QCOMPARE(f.program().VisitListPosition, 0);

        f.showTab(Wizyta::Interview);
        w.close();
        // Three line ends are one entry, so moving to another tab and closing the window added no
        // second one.
        QCOMPARE(f.listFile().count('\n'), 3);
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    // A correction of a listed visit rewrites its own entry and nothing else.
    void correctedListedVisitRewritesItsEntry()
    {
        // The three visits are dated 01.01.09, 02.01.09 and 03.01.09, all of the kind "Badanie";
        // the middle one is changed.
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(3);
        f.clickListed(1);
        QLineEdit *date = box<QLineEdit>(w, "data");
        date->selectAll();
        typeText(date, "20,12,26");
        QTest::mouseClick(box<QCheckBox>(w, "D"), Qt::LeftButton);
        // The whole file is compared. The entry keeps its place in the middle although its new
        // date is later than the one after it, and the neighbours stay byte for byte.
        QCOMPARE(f.listFile(), "01.01.09\r\nBadanie\r\n" + QByteArray::number(ids[0]) + "\r\n"
                               "20.12.26\r\nDom\r\n" + QByteArray::number(ids[1]) + "\r\n"
                               "03.01.09\r\nBadanie\r\n" + QByteArray::number(ids[2]) + "\r\n");
        QCOMPARE(w.windowTitle(), QString("Wizyta z dnia 20.12.26"));
        // The list held in memory must follow too, since paging and the window title depend on it.
        QCOMPARE(f.program().currentPatient().visits.value(1).lineText(), QString("20.12.26      Dom"));
        // Going away and back shows that the new date was not only put into the title for the
        // moment.
        w.nextVisit();
        w.previousVisit();
        QCOMPARE(w.shownVisitId(), ids[1]);
        QCOMPARE(w.windowTitle(), QString("Wizyta z dnia 20.12.26"));
    }

    // The entry is already there when the next tab opens. The id is 1 because this is the first
    // visit of a fresh installation.
    void newVisitEnteredBeforeAnotherTab()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        QTest::mouseClick(box<QCheckBox>(w, "Z"), Qt::LeftButton);
        f.showTab(Wizyta::Physical);
        QCOMPARE(f.listFile(), QByteArray("15.06.09\r\nZabieg\r\n1\r\n"));
    }

    // There is neither a day 32 nor a month 13, so even a ticked kind does not list the visit. It
    // stays pending and the save button stays in view for a second try.
    void invalidDateIsNotEntered()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        box<QLineEdit>(w, "data")->selectAll();
        typeText(box<QLineEdit>(w, "data"), "32.13.09");
        QTest::mouseClick(box<QCheckBox>(w, "B"), Qt::LeftButton);
        // Asked directly, the window refuses as well and says so by its result.
        QVERIFY(!w.enterVisit());
        QVERIFY(f.listFile().isEmpty());
        QVERIFY(box<QPushButton>(w, "saveButton")->isVisible());
    }

    // A new visit still pending when the card opens another: entered first
    // when it can be, and the visit opened next is never entered in its place.
    void pendingVisitWhenTheCardOpensAnother_data()
    {
        QTest::addColumn<bool>("withKind");
        QTest::newRow("with a kind") << true;
        QTest::newRow("without a kind") << false;
    }
    void pendingVisitWhenTheCardOpensAnother()
    {
        // With a kind the visit is listed and its entry follows the two others; without one the
        // file stays as it was.
        QFETCH(bool, withKind);
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(2);
        // Taken before the new visit, so the comparison at the end also shows that the older
        // entries were not touched.
        const QByteArray listed = f.listFile();
        f.clickNewVisit();
        const int newId = w.shownVisitId();
        if (withKind)
            QTest::mouseClick(box<QCheckBox>(w, "B"), Qt::LeftButton);
        f.clickListed(0);
        QCOMPARE(w.shownVisitId(), ids[0]);
        // The pending state belongs to the visit that was left. If it passed to the opened one,
        // the next tab change would enter that visit a second time.
        QVERIFY(!w.newVisitPending());
        QVERIFY(!box<QPushButton>(w, "saveButton")->isVisible());
        f.showTab(Wizyta::Interview);
        w.close();
        const QByteArray entry = "15.06.09\r\nBadanie\r\n" + QByteArray::number(newId) + "\r\n";
        QCOMPARE(f.listFile(), withKind ? listed + entry : listed);
    }

    // A new visit with a diagnosis but no kind is not left without asking:
    // no list would reach it afterwards.
    void unlistableVisitIsNotLeftWithoutAsking()
    {
        // The scripted dialogs hand out one prepared answer for each question, so the answers
        // stand in the order in which the questions come.
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(1);
        const QByteArray listed = f.listFile();
        f.clickNewVisit();
        const int newId = w.shownVisitId();
        typeText(box<QPlainTextEdit>(w, "Rozpoznanie"), "Angina");
        // A refusal keeps the visit open: paging does not move, and the next refusal stops the
        // closing of the window.
        f.dialogs().answerConfirm(false);
        w.previousVisit();
        QCOMPARE(f.dialogs().shown().last().kind, ScriptedDialogs::Kind::Confirm);
        // The date was set as the window opened: only the kind is missing.
        QVERIFY2(f.dialogs().shown().last().text.startsWith("Wizyta nie ma rodzaju, więc"),
                 qPrintable(f.dialogs().shown().last().text));
        QCOMPARE(w.shownVisitId(), newId);
        QVERIFY(w.newVisitPending());
        f.dialogs().answerConfirm(false);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());

        // With consent the visit is left. Its record stays in the database with the diagnosis, but
        // no entry in the list leads to it.
        f.dialogs().answerConfirm(true);
        f.clickListed(0);
        QCOMPARE(w.shownVisitId(), ids[0]);
        QVERIFY(!w.newVisitPending());
        QCOMPARE(f.listFile(), listed);
        QCOMPARE(f.storedVisit(newId, "Rozpoznanie").toString(), QString("Angina"));
        // No answer is left over, so each of the three attempts to leave asked exactly once.
        QCOMPARE(f.dialogs().pendingAnswers(), 0);
    }

    // Pages at both ends of a long list. At an end the window keeps its visit and says that there
    // is no further one.
    void pagingWalksTheWholeList()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(120);
        // Rows count from 0 and the visits are a day apart from 01.01.09, so row 118 is the 119th
        // day of the year, 29.04.09.
        f.clickListed(118);
        QCOMPARE(w.windowTitle(), QString("Wizyta z dnia 29.04.09"));
        QCOMPARE(box<QPlainTextEdit>(w, "Rozpoznanie")->toPlainText(), QString("wizyta 118"));
        QCOMPARE(box<QLineEdit>(w, "patientFirstName")->text(), QString("Jan"));
        QCOMPARE(box<QLineEdit>(w, "patientSurname")->text(), QString("Kowalski"));
        w.nextVisit();
        QCOMPARE(w.shownVisitId(), ids[119]);
        // The window and the program must agree on the visit, because other windows go by the
        // program's number.
        QCOMPARE(f.program().CurrentVisitId, ids[119]);
        QCOMPARE(w.windowTitle(), QString("Wizyta z dnia 30.04.09"));
        w.nextVisit();
        QCOMPARE(f.dialogs().lastMessage(), QString("Nie istniej późniejsze badanie"));
        QCOMPARE(f.dialogs().shown().last().title, QString("Kurandis"));
        QCOMPARE(w.shownVisitId(), ids[119]);

        f.clickListed(1);
        w.previousVisit();
        QCOMPARE(w.shownVisitId(), ids[0]);
        QCOMPARE(f.program().VisitListPosition, 0);
        QCOMPARE(box<QPlainTextEdit>(w, "Rozpoznanie")->toPlainText(), QString("wizyta 0"));
        // Clears the earlier messages so that the next check can demand exactly one.
        f.dialogs().clear();
        w.previousVisit();
        QCOMPARE(f.dialogs().messages(), QStringList({"Nie istniej wcześniejsze badanie"}));
        QCOMPARE(w.shownVisitId(), ids[0]);
    }

    // "<" from a new visit entered on the way lands on the visit before it.
    void pagingFromANewVisit()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        // The new visit is entered third, so the one before it is the second stored visit and ">"
        // leads back to the new one.
        const QList<int> ids = f.storeListedVisits(2);
        f.clickNewVisit();
        const int newId = w.shownVisitId();
        QTest::mouseClick(box<QCheckBox>(w, "B"), Qt::LeftButton);
        w.previousVisit();
        QCOMPARE(w.shownVisitId(), ids[1]);
        w.nextVisit();
        QCOMPARE(w.shownVisitId(), newId);
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    // The card moving on to another user's patient does not bring that
    // patient's visits under the first patient's name: "<" and ">" stay in
    // the list the window was opened with, a new visit too.
    void pagingKeepsTheWindowsPatient_data()
    {
        QTest::addColumn<bool>("newVisit");
        QTest::newRow("listed visit") << false;
        QTest::newRow("new visit") << true;
    }
    void pagingKeepsTheWindowsPatient()
    {
        QFETCH(bool, newVisit);
        // Two visits for the first patient, one for a second patient whose surname is changed to
        // "Nowak"; the card then moves on while the visit window stays open.
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(2);
        QVERIFY(f.patients.set(2, "User", "Nowak"));
        const int other = f.storeVisit({{"data", "05.05.09"}, {"B", true}, {"Rozpoznanie", "cudza wizyta"}});
        // The second patient's list is written straight to its file, so there is something wrong
        // to land on if paging followed the card.
        QVERIFY(TextFile::appendLines(VisitList::fileName(f.installation.appDir(), 2),
                                      {"05.05.09", "Badanie", QString::number(other)}));
        if (newVisit)
            f.clickNewVisit();
        else
            f.clickListed(1);
        f.card().moveNext();
        QCOMPARE(f.program().currentPatient().id, 2);
        w.previousVisit();
        // From the second listed visit "<" leads to the first. From a new visit without a kind,
        // which is in no list, it leads to the last listed one.
        QCOMPARE(w.shownVisitId(), newVisit ? ids[1] : ids[0]);
        QCOMPARE(w.patientId(), 1);
        QCOMPARE(box<QLineEdit>(w, "patientSurname")->text(), QString("Kowalski"));
        QCOMPARE(w.windowTitle(), newVisit ? QString("Wizyta z dnia 02.01.09") : QString("Wizyta z dnia 01.01.09"));
        // Typing after paging must reach the visit shown, not the other patient's, whose diagnosis
        // stays as stored.
        typeText(box<QPlainTextEdit>(w, "Rozpoznanie"), "x");
        QCOMPARE(f.storedVisit(other, "Rozpoznanie").toString(), QString("cudza wizyta"));
        // From the first visit it takes two steps to meet the end, one to the second visit and one
        // that is refused. After a new visit the window already stands on the second, so one step
        // is enough.
        if (!newVisit)
            w.nextVisit();
        w.nextVisit();
        QCOMPARE(w.shownVisitId(), ids[1]);
        QCOMPARE(f.dialogs().lastMessage(), QString("Nie istniej późniejsze badanie"));
    }

    // After start-up ran again on other paths, a visit goes to the data directory in force.
    void newVisitFollowsTheDataDirectory()
    {
        // Two installations: the window belongs to the first, and then the program is pointed at
        // the second one's directories.
        VisitFixture f;
        TestInstallation other;
        QVERIFY(other.isValid());
        f.program().DataDir = other.dataDir();
        f.program().installation = other.program().installation;
        f.clickNewVisit();
        auto database = other.program().openDatabase(Schema::mainDatabase());
        // One record in the second database shows that the visit was created there and not in the
        // directory the program started with.
        QCOMPARE(database->openRecordSet("wizyta", RecordSet::Snapshot)->recordCount(), 1);
    }

    // With no patient on the card (the empty first card of a fresh
    // installation) no visit opens: it could never be listed.
    void newVisitNeedsAPatient()
    {
        // The empty list of patients leaves the card without one, although the user may create
        // visits.
        VisitFixture f("2", QList<QVariantMap>{});
        QVERIFY(f.installation.isValid());
        const int before = f.storedVisitCount();
        f.clickNewVisit();
        QCOMPARE(f.dialogs().messages(), QStringList({"Wybierz pacjenta"}));
        // Neither the window nor a record may remain of the attempt.
        QVERIFY(!f.window().isVisible());
        QCOMPARE(f.storedVisitCount(), before);
    }

    // A new visit whose date is no date is not left unasked, and the
    // question names the date, not the kind that is ticked.
    void leavingANewVisitNamesWhatIsMissing()
    {
        // The kind is ticked and only the date is wrong, so the question has to start with the
        // date.
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        const int id = w.shownVisitId();
        typeText(box<QPlainTextEdit>(w, "Rozpoznanie"), "Angina");
        QLineEdit *date = box<QLineEdit>(w, "data");
        date->selectAll();
        typeText(date, "32.13.09");
        QTest::mouseClick(box<QCheckBox>(w, "K"), Qt::LeftButton);
        f.dialogs().answerConfirm(false);
        // A refused question keeps the window open with its typed diagnosis, so the date can be
        // put right.
        QVERIFY(!w.close());
        QVERIFY2(f.dialogs().shown().last().text.startsWith("Wizyta nie ma daty, więc"),
                 qPrintable(f.dialogs().shown().last().text));
        // Nothing typed is lost: the date typed now lists the visit.
        date->selectAll();
        typeText(date, "16.06.09");
        // No answer is prepared here: with a real date the visit is entered while closing and
        // nothing has to be asked.
        QVERIFY(w.close());
        QVERIFY(f.listFile().contains(QByteArray("16.06.09\r\nKontrola\r\n") + QByteArray::number(id)));
        QCOMPARE(f.storedVisit(id, "Rozpoznanie").toString(), QString("Angina"));
    }

    // The fixture's "1" makes the user a reader, where the other tests use "2". The click gives a
    // message and creates no record.
    void readerCannotCreateVisits()
    {
        VisitFixture f(QStringLiteral("1"));
        const int before = f.storedVisitCount();
        f.clickNewVisit();
        QCOMPARE(f.dialogs().messages(), QStringList({"Brak uprawnień do tworzenia wizyt"}));
        QCOMPARE(f.dialogs().shown().last().title, QString("Kurandis"));
        QVERIFY(!f.window().isVisible());
        QCOMPARE(f.storedVisitCount(), before);
    }

    // A reader shown every tab and typing everywhere changes no record and no file.
    void readerChangesNothing()
    {
        VisitFixture f(QStringLiteral("1"));
        Wizyta &w = f.window();
        f.storeListedVisits(2);
        // Taken before the visit is opened, so files made by merely showing a visit or a tab would
        // count as a change too.
        const QStringList filesBefore = filesUnder(f.installation.root());
        f.clickListed(1);
        for (const char *name : {"data", "ZwolnienieOd", "Cisnienie"})
            QVERIFY(box<QLineEdit>(w, name)->isReadOnly());
        for (const char *name : {"Rozpoznanie", "Leki"})
            QVERIFY(box<QPlainTextEdit>(w, name)->isReadOnly());
        QVERIFY(!box<QToolButton>(w, "drugFontButton")->isEnabled());
        // The keys and clicks are sent to locked boxes on purpose; what counts is the record at
        // the end, not the state of the boxes.
        typeText(box<QLineEdit>(w, "ZwolnienieDo"), "01.02.09");
        QTest::mouseClick(box<QCheckBox>(w, "K"), Qt::LeftButton);
        QTest::mouseClick(box<QCheckBox>(w, "Monit"), Qt::LeftButton);
        for (int i = 0; i < tabsOf(w)->count(); ++i) {
            f.showTab(i);
            // The cast is null for the tabs without an examination text, so those are only shown.
            if (auto *tab = qobject_cast<ExaminationTab *>(tabsOf(w)->currentWidget())) {
                QVERIFY(editorOf(w, tab->text())->isReadOnly());
                QVERIFY(!box<QMenu>(w, "mnuSzablon")->actions().first()->isEnabled());
            }
        }
        // Paging and closing are the moments at which a window saves what is pending, so they are
        // gone through as well.
        w.previousVisit();
        w.nextVisit();
        w.close();
        QCOMPARE(filesUnder(f.installation.root()), filesBefore);
        // The visit clicked is the second one stored, which has the id 2 in a fresh installation.
        QCOMPARE(f.storedVisit(2, "ZwolnienieDo").toString(), QString());
        QCOMPARE(f.storedVisit(2, "K").toBool(), false);
    }

    // A reader's typing and ticking never shows in a box as if it were kept:
    // every box bound to the visit is locked, on "Ogólne" and on the bill.
    void readerTypesIntoNoBox_data()
    {
        // One field for each sort of box: a date of the sick leave, the parts of a bill line and
        // the two dates of the bill.
        QTest::addColumn<QString>("field");
        for (const char *field : {"ZwolnienieDo", "Poz1", "il1", "Cena1", "vatpr1", "DataWizyty", "DataWyst"})
            QTest::newRow(field) << QString(field);
    }
    void readerTypesIntoNoBox()
    {
        QFETCH(QString, field);
        VisitFixture f(QStringLiteral("1"));
        Wizyta &w = f.openListedVisit();
        // The box has to be on the tab in front to receive keys; its name tells which tab that is.
        f.showTab(field.startsWith("Zwolnienie") ? Wizyta::General : Wizyta::Bill);
        // Found through the form and not by object name, so the check covers the very box that is
        // bound to the field.
        auto *boundBox = qobject_cast<QLineEdit *>(w.form().control(field));
        QVERIFY(boundBox);
        const QString shown = boundBox->text();
        typeText(boundBox, "12");
        // The box keeps its old text, so the reader never sees a change that is not stored.
        QCOMPARE(boundBox->text(), shown);
        QTest::mouseClick(box<QCheckBox>(w, "K"), Qt::LeftButton);
        QTest::mouseClick(box<QCheckBox>(w, "Monit"), Qt::LeftButton);
        QVERIFY(!box<QCheckBox>(w, "K")->isChecked());
        QVERIFY(!box<QCheckBox>(w, "Monit")->isChecked());
    }

    // A reader's boxes take nothing, so no dictionary opens to insert into them.
    void readerGetsNoDictionaryToInsertFrom()
    {
        // A dictionary can be opened by its button and by F2 in the box. Both ways are tried, for
        // the drugs and for the price list of the bill.
        VisitFixture f(QStringLiteral("1"));
        Wizyta &w = f.openListedVisit();
        QVERIFY(!box<QToolButton>(w, "drugDictionaryButton")->isEnabled());
        QTest::keyClick(box<QPlainTextEdit>(w, "Leki"), Qt::Key_F2);
        QVERIFY(!f.program().window<ULICA>().isVisible());
        f.showTab(Wizyta::Bill);
        auto *priceList = box<QToolButton>(w, "dictionaryPoz1");
        QVERIFY(!priceList->isEnabled());
        QTest::keyClick(w.form().control("Poz1"), Qt::Key_F2);
        QVERIFY(!f.program().window<ULICA1>().isVisible());
        // The refusal is silent: the key does nothing and brings up no message.
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    // Enters a drug and its dose in one go. The first insertion turns the dictionary from the
    // drugs to the doses, the second closes it.
    void drugThenDoseFromTheDictionaries()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        const int id = w.shownVisitId();
        QPlainTextEdit *drugs = box<QPlainTextEdit>(w, "Leki");
        QTest::keyClick(drugs, Qt::Key_F2);
        ULICA &dictionary = f.program().window<ULICA>();
        QVERIFY(dictionary.isVisible());
        QCOMPARE(dictionary.table(), QString("Leki"));
        // The four letters lead to the entry that is then inserted whole, "Klarytromycyna 500 mg".
        typeText(dictionary.firstBox(), "klar");
        dictionary.insertEntry();
        QCOMPARE(drugs->toPlainText(), QString("Klarytromycyna 500 mg"));
        // The cursor waits after the drug, for its dose.
        QCOMPARE(drugs->textCursor().position(), drugs->toPlainText().size());
        QCOMPARE(dictionary.table(), QString("Dawki"));
        // The search box still holds the letters of the drug, which would not lead to a dose.
        dictionary.firstBox()->clear();
        typeText(dictionary.firstBox(), "2x");
        dictionary.insertEntry();
        QVERIFY(!dictionary.isVisible());
        // The dose is joined to its drug by " - ", and the record has both without any further
        // step.
        QCOMPARE(f.storedVisit(id, "Leki").toString(), QString("Klarytromycyna 500 mg - 2x1"));
        // The visit window comes forward, reads its record again, and the
        // cursor still stands after the dose.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(drugs->toPlainText(), QString("Klarytromycyna 500 mg - 2x1"));
        QCOMPARE(drugs->textCursor().position(), drugs->toPlainText().size());

        // A new start offers drugs again, not the doses that were shown last.
        QTest::mouseClick(box<QToolButton>(w, "drugDictionaryButton"), Qt::LeftButton);
        QVERIFY(dictionary.isVisible());
        QCOMPARE(dictionary.table(), QString("Leki"));
        dictionary.close();
    }

    // The font chosen for the drugs box is shown at once and kept in the settings file; a
    // cancelled choice changes nothing.
    void drugFontIsStoredInTheSettings()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        QFont chosen("DejaVu Sans");
        chosen.setPointSize(14);
        chosen.setBold(true);
        // The answer must be ready before the click, because the click opens the font dialog and
        // takes it right away.
        f.dialogs().answerFont(chosen);
        QTest::mouseClick(box<QToolButton>(w, "drugFontButton"), Qt::LeftButton);
        QCOMPARE(box<QPlainTextEdit>(w, "Leki")->font().family(), QString("DejaVu Sans"));
        QVERIFY(box<QPlainTextEdit>(w, "Leki")->font().bold());
        Settings stored;
        // Reads the file afresh instead of asking the program, so a font kept only in memory would
        // be noticed.
        QCOMPARE(SettingsFile::read(SettingsFile::fileName(f.installation.appDir()), stored),
                 SettingsFile::ReadResult::Ok);
        QCOMPARE(stored.value("Og1Font"), QString("DejaVu Sans"));
        QCOMPARE(stored.value("Og1Size"), QString("14"));
        QCOMPARE(stored.value("Og1Bold"), QString("1"));

        f.dialogs().answerCancelFont();
        QTest::mouseClick(box<QToolButton>(w, "drugFontButton"), Qt::LeftButton);
        QCOMPARE(f.program().settings.value("Og1Size"), QString("14"));
    }

    // Goes through the life of the reminder tick: refused without a next appointment, opening its
    // letter the first time, and afterwards only switched off and on.
    void reminderNeedsAnAppointment()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        // Stored without a next appointment, so there is no date that a reminder could name.
        const int id = f.storeVisit({{"data", "01.06.09"}, {"B", true}});
        f.listVisit(id, "01.06.09");
        f.card().readVisitList();
        f.clickListed(0);
        QCheckBox *reminder = box<QCheckBox>(w, "Monit");
        QTest::mouseClick(reminder, Qt::LeftButton);
        // The refused tick is taken out of the box again, so the box and the record agree.
        QVERIFY(!reminder->isChecked());
        QCOMPARE(f.storedVisit(id, "MonitPrzyg").toInt(), 0);

        QVERIFY(w.takeNextAppointment(id, "22.06.09", "08:15"));
        QCOMPARE(f.storedVisit(id, "NastBad").toString(), QString("22.06.09"));
        QCOMPARE(f.storedVisit(id, "NastBadG").toString(), QString("08:15"));
        // The slot is meant for a certain visit. An id that is not the one shown is turned down,
        // or the date would go into the wrong visit.
        QVERIFY(!w.takeNextAppointment(id + 1, "22.06.09", "08:15"));

        QTest::mouseClick(reminder, Qt::LeftButton);
        QVERIFY(reminder->isChecked());
        QCOMPARE(f.storedVisit(id, "Monit").toBool(), true);
        QCOMPARE(f.storedVisit(id, "MonitPrzyg").toInt(), 1);
        Monit &letter = f.program().window<Monit>();
        QVERIFY(letter.isVisible());
        // The letter has taken over the date of the next appointment from the visit.
        QCOMPARE(letter.field(6)->text(), QString("22.06.09"));
        letter.close();
        QTest::mouseClick(reminder, Qt::LeftButton);
        QCOMPARE(f.storedVisit(id, "Monit").toBool(), false);
        // MonitPrzyg is still 1 from the first letter, so ticking again stores the tick but does
        // not open the letter a second time.
        QTest::mouseClick(reminder, Qt::LeftButton);
        QCOMPARE(f.storedVisit(id, "Monit").toBool(), true);
        QCOMPARE(f.storedVisit(id, "MonitPrzyg").toInt(), 1);
        QVERIFY(!letter.isVisible());
    }

    // A sick leave date is saved while typing only when it is complete, and otherwise on leaving
    // the box.
    void sickLeaveStoredOnceADate()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        const int id = w.shownVisitId();
        QLineEdit *from = box<QLineEdit>(w, "ZwolnienieOd");
        typeText(from, "15.06");
        // "15.06" has no year yet; the three characters that complete it are what triggers the
        // saving.
        QCOMPARE(f.storedVisit(id, "ZwolnienieOd").toString(), QString());
        typeText(from, ".09");
        QCOMPARE(f.storedVisit(id, "ZwolnienieOd").toString(), QString("15.06.09"));
        QLineEdit *to = box<QLineEdit>(w, "ZwolnienieDo");
        to->setFocus();
        // Left incomplete on purpose: after the box loses the focus the record holds "20.06"
        // exactly as typed.
        typeText(to, "20.06");
        box<QPlainTextEdit>(w, "Rozpoznanie")->setFocus();
        QCoreApplication::sendEvent(to, new QFocusEvent(QEvent::FocusOut));
        QCOMPARE(f.storedVisit(id, "ZwolnienieDo").toString(), QString("20.06"));
    }

    // The bill takes its buyer from the patient card. A change made on the card reaches it when
    // the visit window is activated, without opening the visit again.
    void buyerRefilledAtActivation()
    {
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        QCOMPARE(w.bill()->buyer().address, QString("Polna 3"));
        QLineEdit *address = f.card().findChild<QLineEdit *>("Adres");
        address->selectAll();
        typeText(address, "Leśna 5");
        w.activate();
        QCOMPARE(w.bill()->buyer().address, QString("Leśna 5"));
        QCOMPARE(w.bill()->buyer().surname, QString("Kowalski"));
    }

    // Showing the bill fills in its two dates: the date of the visit follows the changed visit,
    // 05.05.09, and the date of issue is the present day, 15.06.09.
    void billDatesOnShowingTheBill()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        const int id = w.shownVisitId();
        box<QLineEdit>(w, "data")->selectAll();
        typeText(box<QLineEdit>(w, "data"), "05.05.09");
        f.showTab(Wizyta::Bill);
        QCOMPARE(f.storedVisit(id, "DataWizyty").toString(), QString("05.05.09"));
        QCOMPARE(f.storedVisit(id, "DataWyst").toString(), QString("15.06.09"));
    }

    // "Terminarz" hands the visit's patient to the book; the slot saved
    // there comes back into the visit shown.
    void appointmentBookTakesThePatient()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        const int id = w.shownVisitId();
        QTest::mouseClick(box<QPushButton>(w, "appointmentButton"), Qt::LeftButton);
        QVERIFY(f.program().window<Termin>().isVisible());
        // A reference and not a copy, so later checks see what the program holds at that moment.
        const HandOff &handOff = f.program().PendingHandOff;
        QCOMPARE(handOff.surname, QString("Kowalski"));
        QCOMPARE(handOff.firstName, QString("Jan"));
        QCOMPARE(handOff.visitId, id);
        // Plays the part of the book that has saved a slot: the date appears in the open visit and
        // both date and time are in the record.
        QVERIFY(completeHandOff(f.program(), "22.06.09", "08:15"));
        QCOMPARE(box<QLineEdit>(w, "NastBad")->text(), QString("22.06.09"));
        QCOMPARE(f.storedVisit(id, "NastBadG").toString(), QString("08:15"));

        // With a next appointment fixed, the book opens without a patient.
        f.program().PendingHandOff = {};
        QTest::mouseClick(box<QPushButton>(w, "appointmentButton"), Qt::LeftButton);
        // Nothing is pending, so a slot saved in the book now would not overwrite the appointment
        // the visit already has.
        QVERIFY(!f.program().PendingHandOff.isPending());
    }

    // A visit that cannot be saved does not take the slot: the hand-off
    // stays pending, so the chosen date and time are not lost.
    void appointmentNotTakenWhenTheVisitCannotBeSaved()
    {
        // The lock is waited out once; a short wait keeps the test quick.
        VisitFixture f(QStringLiteral("2"), 500);
        Wizyta &w = f.window();
        f.clickNewVisit();
        const int id = w.shownVisitId();
        QTest::mouseClick(box<QPushButton>(w, "appointmentButton"), Qt::LeftButton);
        {
            // Lives only inside this block; the lock ends with it, before the slot is tried again.
            LockHolder lock(f.installation.dataDir() + "lekovia.mdb");
            QVERIFY(lock.isHeld());
            // The attempt waits for the file as long as the fixture allows, 500 ms, and then
            // reports failure by its result.
            QVERIFY(!completeHandOff(f.program(), "22.06.09", "08:15"));
        }
        QVERIFY(f.program().PendingHandOff.isPending());
        QCOMPARE(f.program().PendingHandOff.visitId, id);
        QVERIFY(f.dialogs().messages().join('|').contains("Nie można zapisać następnego terminu (22.06.09 08:15)"));
        // The box is empty again as well, since a date shown there but not stored would look like
        // a fixed appointment.
        QCOMPARE(box<QLineEdit>(w, "NastBad")->text(), QString());
        QCOMPARE(f.storedVisit(id, "NastBad").toString(), QString());

        // Once the file is free, the same slot goes into the visit.
        QVERIFY(completeHandOff(f.program(), "22.06.09", "08:15"));
        // The hand-off that stayed pending was enough to repeat the step; the visit did not have
        // to be chosen anew.
        QCOMPARE(f.storedVisit(id, "NastBad").toString(), QString("22.06.09"));
    }

    // Prints from the two buttons of the general tab and reads each PDF back.
    void diagnosisAndDrugsPrint()
    {
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        QTemporaryDir pdfs;
        WrittenFiles::printToPdfFolder(f.program(), pdfs.path());
        QTest::mouseClick(box<QToolButton>(w, "printDiagnosisButton"), Qt::LeftButton);
        const QString diagnosis = WrittenFiles::firstPdfText(pdfs.path());
        QVERIFY2(diagnosis.contains("ROZPOZNANIE") && diagnosis.contains("wizyta 0") && diagnosis.contains("Kowalski"),
                 qPrintable(diagnosis));
        // The folder is emptied between the prints because the helper reads the first PDF it
        // finds, which would still be the diagnosis.
        QDir(pdfs.path()).removeRecursively();
        QDir().mkpath(pdfs.path());
        // The drugs are typed just before printing, so the printout has to contain what stands in
        // the box now.
        typeText(box<QPlainTextEdit>(w, "Leki"), "Ibuprofen");
        QTest::mouseClick(box<QToolButton>(w, "printDrugsButton"), Qt::LeftButton);
        const QString drugs = WrittenFiles::firstPdfText(pdfs.path());
        QVERIFY2(drugs.contains("LEKI") && drugs.contains("Ibuprofen"), qPrintable(drugs));
    }

    // A visit's text file that is there but cannot be read is neither shown
    // as the template nor ever written over.
    void unreadableTextIsNotReplaced()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(1);
        f.clickListed(0);
        const QString file = ExaminationFiles::visitFile(f.installation.appDir(), Text::Physical, ids[0]);
        // A folder under the file's name exists but cannot be read as a text, also for root. It is
        // put there before the tab is shown, so that loading meets it.
        QVERIFY(QDir().mkpath(file));
        f.showTab(Wizyta::Physical);
        QCOMPARE(f.dialogs().messages().size(), 1);
        QVERIFY(f.dialogs().lastMessage().startsWith("Nie można odczytać tekstu badania: "));
        RichTextEdit *editor = editorOf(w, Text::Physical);
        QVERIFY(editor->text().isEmpty());
        // Locking the editor is what protects the file: what cannot be changed is never pending,
        // and leaving the tab has nothing to save.
        QVERIFY(editor->isReadOnly());
        // Nor does the empty text shown in its place become the template.
        const QString templateFile = f.appFile("szablony/badanie.atx");
        const QDateTime templateTime = QFileInfo(templateFile).lastModified();
        // The menu item is triggered although the text was not read. The template's time must stay
        // the same, or an empty text would have replaced the template of all later visits.
        f.child<QAction>("mnuSzablonZapisz")->trigger();
        QCOMPARE(QFileInfo(templateFile).lastModified(), templateTime);
        f.showTab(Wizyta::General);
        QVERIFY(QFileInfo(file).isDir());
    }

    // A text file cut off (a full disk, a copy broken off) is not shown as a
    // shorter text that the next key would save over the file.
    // A text the reader cannot give whole (cut off, or nested deeper than it
    // follows) is said to be unreadable and locked, and its file is kept.
    void textNotReadWholeIsNotReplaced_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The last group of the document is never closed, as in a file whose end is missing.
        QTest::newRow("cut off") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Pacjent zg");
        QFile nested(QFINDTESTDATA("data/nested-groups.rtf"));
        QVERIFY(nested.open(QIODevice::ReadOnly));
        // The whole file becomes one data row; it is well formed but nested too deeply to be
        // followed.
        QTest::newRow("10 000 nested groups") << nested.readAll();
    }
    void textNotReadWholeIsNotReplaced()
    {
        QFETCH(QByteArray, text);
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(1);
        f.clickListed(0);
        const QString file = ExaminationFiles::visitFile(f.installation.appDir(), Text::Interview, ids[0]);
        {
            // The inner block closes the file before the tab loads it, so the bytes are on the
            // disk and the file is not held open.
            QFile written(file);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(text);
        }
        f.showTab(Wizyta::Interview);
        QCOMPARE(f.dialogs().lastMessage(), "Nie można odczytać tekstu badania: " + QDir::toNativeSeparators(file));
        RichTextEdit *editor = editorOf(w, Text::Interview);
        QVERIFY(editor->isReadOnly());
        // The key is sent to a locked editor and the tab is then left, which is the usual moment
        // of saving.
        typeText(editor, "a");
        f.showTab(Wizyta::General);
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Compared byte for byte, so saving the same text in another form would be noticed too.
        QCOMPARE(kept.readAll(), text);
    }

    // Another format under a text's name (a .docx saved as the template or
    // as the visit's file) is named in a message, not shown, never saved over.
    void textThatIsNotRtfIsRefused_data()
    {
        QTest::addColumn<bool>("visitsOwnFile");
        QTest::newRow("template") << false;
        QTest::newRow("visit's file") << true;
    }
    void textThatIsNotRtfIsRefused()
    {
        QFETCH(bool, visitsOwnFile);
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(1);
        const QString visitFile = ExaminationFiles::visitFile(f.installation.appDir(), Text::Interview, ids[0]);
        // The same bytes are placed either under the name of the template or under that of the
        // visit's own file.
        const QString file = visitsOwnFile ? visitFile : f.appFile("szablony/wywiad.atx");
        const QByteArray docx("PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0[Content_Types].xml", 36);
        {
            QFile written(file);
            QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
            written.write(docx);
        }
        // The wrong file has to be in place before the tab is shown, because that is when it is
        // read.
        f.clickListed(0);
        f.showTab(Wizyta::Interview);
        QCOMPARE(f.dialogs().messages(),
                 QStringList{QStringLiteral("Plik %1 nie jest dokumentem RTF").arg(QDir::toNativeSeparators(file))});
        RichTextEdit *editor = editorOf(w, Text::Interview);
        QVERIFY(editor->text().isEmpty());
        // Only the visit's own file locks the editor. A bad template leaves the visit without a
        // file to lose, so typing may go on from an empty text.
        QCOMPARE(editor->isReadOnly(), visitsOwnFile);
        if (!visitsOwnFile) {
            // The visit's own text begins empty and is saved to the visit's file.
            typeText(editor, "kaszel");
            f.showTab(Wizyta::General);
            RichTextEdit saved;
            QVERIFY(saved.load(visitFile));
            QCOMPARE(saved.text(), QStringLiteral("kaszel"));
        }
        f.showTab(Wizyta::General);
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Checked after the tab was left in both rows: what was typed went to the visit's file and
        // left the template alone.
        QCOMPARE(kept.readAll(), docx);
    }

    // Each text starts from its template; once typed into and left, the
    // visit's own file holds it and shows instead of the template.
    void textsBeginFromTheirTemplate_data() { addTextRows(); }
    void textsBeginFromTheirTemplate()
    {
        // Runs once for each text: shown first from the template, then changed, left and shown
        // again.
        QFETCH(int, text);
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        QTest::mouseClick(box<QCheckBox>(w, "B"), Qt::LeftButton);
        const int id = w.shownVisitId();
        f.showTab(tabOf(Text(text)));
        RichTextEdit *editor = editorOf(w, Text(text));
        // Only the additional examinations offer a choice; their template and file depend on it,
        // so the name is passed on to both.
        const QString examination = w.examinationTab(Text(text))->chosenExamination();
        RichTextEdit templateText;
        QVERIFY(templateText.load(ExaminationFiles::templateFile(f.installation.appDir(), Text(text), examination)));
        QCOMPARE(editor->text(), templateText.text());
        const QString visitFile = ExaminationFiles::visitFile(f.installation.appDir(), Text(text), id, examination);
        // Looking at a text creates no file, so an untouched visit keeps following its template.
        QVERIFY(!QFile::exists(visitFile));

        // Moves to the end so that the expected text is simply the template with one letter after
        // it. The letter is not ASCII, so its way through the file and back is tested too.
        editor->moveCursor(QTextCursor::End);
        typeText(editor, "ż");
        // The window names the text that waits to be saved by its mark; leaving the tab saves it
        // and empties the mark.
        QCOMPARE(w.pendingDocument(), ExaminationFiles::mark(Text(text)));
        f.showTab(Wizyta::General);
        QVERIFY(QFile::exists(visitFile));
        QVERIFY(w.pendingDocument().isEmpty());
        f.showTab(tabOf(Text(text)));
        QCOMPARE(editor->text(), templateText.text() + "ż");
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    // Ending the program from the card keeps what the visit window holds.
    void programEndKeepsTheVisit()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        f.clickNewVisit();
        const int id = w.shownVisitId();
        QTest::mouseClick(box<QCheckBox>(w, "Z"), Qt::LeftButton);
        // The general tab is in front and stays there, so no tab change can save the text; only
        // the end of the program is left to do it.
        f.showTab(Wizyta::General);
        // Loads the text without showing its tab, as the editor needs a visit before typing counts
        // for it.
        w.examinationTab(Text::Interview)->load(id);
        typeText(editorOf(w, Text::Interview), "kaszel");
        f.program().endProgram();
        QCOMPARE(f.listFile(), "15.06.09\r\nZabieg\r\n" + QByteArray::number(id) + "\r\n");
        RichTextEdit saved;
        QVERIFY(saved.load(ExaminationFiles::visitFile(f.installation.appDir(), Text::Interview, id)));
        // The typed word stands first because the caret is at the start of a freshly loaded text;
        // the template follows it.
        QVERIFY(saved.text().startsWith("kaszel"));
    }

    // Another workstation holding the database: the keys typed meanwhile all
    // stay in the box, no message box takes them, the window's notice says
    // why, and the change is saved once the lock ends.
    void keysTypedDuringALockAreKept()
    {
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        const int id = w.shownVisitId();
        auto *diagnosis = box<QPlainTextEdit>(w, "Rozpoznanie");
        auto *notice = box<QLabel>(w, "saveNotice");
        QVERIFY(notice->isHidden());
        // Held in an optional so that the lock can be ended in the middle of the test, while the
        // window stays open.
        std::optional<LockHolder> lock(std::in_place, f.installation.dataDir() + "lekovia.mdb");
        QVERIFY(lock->isHeld());
        QElapsedTimer timer;
        timer.start();
        typeText(diagnosis, "abc");
        // Three keys together take less than one full wait for the database. If a key waited for
        // the lock, typing would freeze for that long.
        QVERIFY2(timer.elapsed() < f.program().StoreBusyTimeoutMs, qPrintable(QString::number(timer.elapsed())));
        const QString typed = diagnosis->toPlainText();
        QVERIFY2(typed.contains("abc"), qPrintable(typed));
        QVERIFY(f.dialogs().messages().isEmpty());
        QVERIFY(notice->isVisible());
        QVERIFY(notice->text().startsWith(SaveFailure::prefix() + SaveFailure::reason(StoreFailure::Busy, {})));
        // A picture of the notice is saved only when a folder for screenshots is set; otherwise
        // this step is passed over.
        if (!Screenshots::folder().isEmpty())
            QVERIFY(Screenshots::save(w, "visit-save-notice"));
        // The store still has the old text while the box already shows the new one; the notice
        // accounts for the difference.
        QCOMPARE(f.storedVisit(id, "Rozpoznanie").toString(), QString("wizyta 0"));
        lock.reset();
        // No further key is pressed here. The form tries again by itself at its interval, and
        // three intervals leave room for a slow run.
        QTRY_COMPARE_WITH_TIMEOUT(f.storedVisit(id, "Rozpoznanie").toString(), typed, 3 * BoundForm::retryIntervalMs);
        QVERIFY(notice->isHidden());
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    // A text being typed is on the disk a short pause after the last key,
    // without leaving it: a program ended then keeps it.
    void textSavedAPauseAfterTheLastKey()
    {
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        f.showTab(Wizyta::Interview);
        RichTextEdit *editor = editorOf(w, Text::Interview);
        editor->setFocus();
        typeText(editor, "alergia");
        const QString file = ExaminationFiles::visitFile(f.installation.appDir(), Text::Interview, w.shownVisitId());
        // Loads the file into a new editor at each call, so only what is on the disk counts. A
        // file not yet written gives an empty text and the wait goes on.
        const auto stored = [&file] {
            RichTextEdit saved;
            return saved.load(file) ? saved.text() : QString();
        };
        // The tab is never left, so the timer alone can have saved the text.
        QTRY_VERIFY_WITH_TIMEOUT(stored().contains("alergia"), 3 * ExaminationTab::saveDelayMs);
        QVERIFY(!w.pendingDocument().size());
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    // Two workstations on one visit's text (an examination or a referral):
    // neither saves over the other's words. The later text goes into a copy
    // beside the file and is named; the window then shows the file's text,
    // and its next change goes into the file.
    void twoWorkstationsOnOneText_data()
    {
        // Each row names the tab to show, the object name of the editor in it and the text whose
        // file is looked at.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("text");
        QTest::newRow("wywiad") << int(Wizyta::Interview) << "interviewText" << int(SharedText::Interview);
        QTest::newRow("skierowanie: nagłówek")
            << int(Wizyta::Referrals) << "referralHeading" << int(SharedText::ReferralHeading);
        QTest::newRow("skierowanie: badania")
            << int(Wizyta::Referrals) << "referralExaminations" << int(SharedText::ReferralExaminations);
        QTest::newRow("skierowanie: rozpoznanie")
            << int(Wizyta::Referrals) << "referralDiagnosis" << int(SharedText::ReferralDiagnosis);
    }

    void twoWorkstationsOnOneText()
    {
        QFETCH(int, tab);
        QFETCH(QString, editor);
        QFETCH(int, text);
        VisitFixture f;
        Wizyta &a = f.openListedVisit();
        const int id = a.shownVisitId();
        // Runs over the same installation as the fixture, with its own program and dialogs, so the
        // messages of the two sides can be told apart.
        Workstation other(f.installation);
        Wizyta &b = openOnAnotherWorkstation(other);
        QCOMPARE(b.shownVisitId(), id);
        QTabWidget *tabsB = tabsOf(b);
        const auto editorIn = [&editor](Wizyta &w) { return box<RichTextEdit>(w, editor); };

        // Both tabs are shown before either side saves, so both start from the same state of the
        // file. A has saved when B starts typing, and B does not know it.
        f.showTab(tab);
        tabsB->setCurrentIndex(tab);
        typeText(editorIn(a), "uczulenie na penicylinę ");
        f.showTab(Wizyta::General);
        typeText(editorIn(b), "kaszel ");
        // Leaving the tab is B's attempt to save; here the changed file is noticed and the copy is
        // made.
        tabsB->setCurrentIndex(Wizyta::General);

        const QString file = sharedTextFile(f.installation.appDir(), SharedText(text), id);
        const auto textOf = [text](const QString &path) { return storedText(SharedText(text), path); };
        QVERIFY(textOf(file).contains("uczulenie na penicylinę"));
        QVERIFY(!textOf(file).contains("kaszel"));
        // The copy lies in the folder of the file and is named after it with "-kopia-" added, so
        // the pattern finds it without knowing the rest of the name.
        const QFileInfoList copies = QFileInfo(file).dir().entryInfoList({QFileInfo(file).completeBaseName() + "-kopia-*"});
        QCOMPARE(copies.size(), 1);
        QVERIFY(textOf(copies.first().filePath()).contains("kaszel"));
        // The message names both files, so the user can find the words that did not go into the
        // shared text. A, who saved first, is told nothing.
        QCOMPARE(other.dialogs.messages(), QStringList{SharedTextFile::changedElsewhereMessage(file, copies.first().filePath())});
        QVERIFY(other.dialogs.lastMessage().startsWith("Tekst został zmieniony na innym stanowisku"));
        QVERIFY(f.dialogs().messages().isEmpty());

        // B now shows the stored text, and its next change goes into the file.
        tabsB->setCurrentIndex(tab);
        // The conflict brought A's words into B's window, so the next save is built on them and
        // does not drop them.
        QVERIFY(editorIn(b)->text().contains("uczulenie na penicylinę"));
        typeText(editorIn(b), "kaszel ");
        tabsB->setCurrentIndex(Wizyta::General);
        QVERIFY(textOf(file).contains("kaszel"));
        QVERIFY(textOf(file).contains("uczulenie na penicylinę"));
        // Still the one message from before: the second save met no conflict and made no noise.
        QCOMPARE(other.dialogs.messages().size(), 1);
        b.close();
        a.close();
    }

    // The fields keep the record's own rule, said in the visit's words: A
    // first; B is told and keeps A's.
    void twoWorkstationsOnOneDiagnosis()
    {
        // Unlike the examination texts, a field is stored while it is typed, so A's words are in
        // the record before B presses a key.
        VisitFixture f;
        Wizyta &a = f.openListedVisit();
        const int id = a.shownVisitId();
        Workstation other(f.installation);
        Wizyta &b = openOnAnotherWorkstation(other);
        auto *diagnosisA = box<QPlainTextEdit>(a, "Rozpoznanie");
        auto *diagnosisB = box<QPlainTextEdit>(b, "Rozpoznanie");
        // The caret goes to the end because the box already holds "wizyta 0" and the addition
        // should follow it.
        diagnosisA->moveCursor(QTextCursor::End);
        typeText(diagnosisA, " ostra");
        diagnosisB->moveCursor(QTextCursor::End);
        typeText(diagnosisB, "x");
        QCOMPARE(f.storedVisit(id, "Rozpoznanie").toString(), QString("wizyta 0 ostra"));
        // B's letter is dropped and its box shows A's text, so what B sees is what is stored.
        QCOMPARE(diagnosisB->toPlainText(), QString("wizyta 0 ostra"));
        QCOMPARE(other.dialogs.lastMessage(), QString("Dane wizyty zostały zmienione na innym stanowisku"));
        b.close();
        a.close();
    }

    // Paging takes the typed text to the disk before the editor is filled with the text of the
    // other visit.
    void textsSavedBeforePaging()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(2);
        f.clickListed(1);
        f.showTab(Wizyta::Interview);
        RichTextEdit *editor = editorOf(w, Text::Interview);
        // Setting the text leaves the caret at the start, so the typed mark comes out in front:
        // "!druga wizyta". The typed key is what makes the text count as changed.
        editor->setText("druga wizyta");
        typeText(editor, "!");
        w.previousVisit();
        RichTextEdit saved;
        QVERIFY(saved.load(ExaminationFiles::visitFile(f.installation.appDir(), Text::Interview, ids[1])));
        QCOMPARE(saved.text(), QString("!druga wizyta"));
        // The editor is shared by the visits that are paged through, so the words of the visit
        // just left must be gone from it.
        QVERIFY(!editor->text().contains("druga wizyta"));
        w.nextVisit();
        QCOMPARE(editor->text(), QString("!druga wizyta"));
    }

    // The additional examinations share one editor, and choosing another one saves what is shown
    // under the name of the one being left.
    void anotherExaminationSavesTheShownOne()
    {
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        f.showTab(Wizyta::Additional);
        ExaminationTab *tab = w.examinationTab(Text::Additional);
        RichTextEdit *editor = editorOf(w, Text::Additional);
        auto *chooser = box<QComboBox>(w, "examinationChooser");
        QCOMPARE(tab->chosenExamination(), QString("Morfologia krwi"));
        editor->setText("Hb 14");
        typeText(editor, "x");
        chooser->setCurrentIndex(chooser->findText("EKG"));
        RichTextEdit saved;
        // The file name is made of "d", the examination and the visit id, here 1.
        QVERIFY(saved.load(f.appFile("wizyty/baddod/dMorfologia krwi1.atx")));
        QCOMPARE(saved.text(), QString("xHb 14"));
        // The examination switched to was only shown, not typed into, so it has no file of its
        // own.
        QVERIFY(!QFile::exists(f.appFile("wizyty/baddod/dEKG1.atx")));
        QVERIFY(!editor->text().contains("Hb 14"));

        // Back on the tab the chooser starts at its first examination again; paging keeps it.
        chooser->setCurrentIndex(chooser->findText("EKG"));
        f.showTab(Wizyta::General);
        f.showTab(Wizyta::Additional);
        // The text of the first examination comes back with the choice, so chooser and editor
        // agree.
        QCOMPARE(tab->chosenExamination(), QString("Morfologia krwi"));
        QCOMPARE(editor->text(), QString("xHb 14"));
    }

    // A text that cannot be written is a lost note: the user is told, the text
    // stays pending and shown, the visit is not left, and the next try saves it.
    void textThatCannotBeSavedStaysPending()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(2);
        // The visit opened is the second one, so "<" has somewhere to go and staying put is a real
        // refusal.
        const QString file = typeIntoUnwritableInterview(f, ids[1], "ważne");
        RichTextEdit *editor = editorOf(w, Text::Interview);
        f.showTab(Wizyta::General);
        QCOMPARE(f.dialogs().messages(), QStringList({"Nie udało się zapisać tekstu badania"}));
        // The mark of the interview, "w", remains: the window still knows that this text is not on
        // the disk.
        QCOMPARE(w.pendingDocument(), QString("w"));
        w.previousVisit();
        QCOMPARE(w.shownVisitId(), ids[1]);
        f.showTab(Wizyta::Interview);
        // Showing the tab again must not load the text anew, as that would throw away the only
        // copy of the words.
        QVERIFY(editor->text().startsWith("ważne"));

        // With the folder gone the next attempt to leave the visit saves the text by itself and
        // then goes on.
        QVERIFY(QDir(file).removeRecursively());
        w.previousVisit();
        QCOMPARE(w.shownVisitId(), ids[0]);
        RichTextEdit saved;
        QVERIFY(saved.load(file));
        QVERIFY(saved.text().startsWith("ważne"));
    }

    // A text that could not be written keeps waiting when another text is
    // typed into: the visit is not left until it is saved too.
    void failedTextKeepsWaitingBesideAnother()
    {
        VisitFixture f;
        Wizyta &w = f.window();
        const QList<int> ids = f.storeListedVisits(2);
        const QString file = typeIntoUnwritableInterview(f, ids[1], "ważne");
        // Leaving the interview already fails to save it. The second text is then typed with the
        // first one still waiting.
        f.showTab(Wizyta::Physical);
        typeText(editorOf(w, Text::Physical), "osłuchowo");
        w.previousVisit();
        QCOMPARE(w.shownVisitId(), ids[1]);
        QVERIFY(f.dialogs().messages().contains("Nie udało się zapisać tekstu badania"));
        RichTextEdit physical;
        QVERIFY(physical.load(ExaminationFiles::visitFile(f.installation.appDir(), Text::Physical, ids[1])));
        // The failure of one text does not hold back the other: the physical examination is on the
        // disk although paging was refused.
        QVERIFY(physical.text().startsWith("osłuchowo"));

        // Once the obstacle is removed, paging alone writes the older text too. Remembering only
        // the last text typed into would have lost it.
        QVERIFY(QDir(file).removeRecursively());
        w.previousVisit();
        QCOMPARE(w.shownVisitId(), ids[0]);
        RichTextEdit interview;
        QVERIFY(interview.load(file));
        QVERIFY(interview.text().startsWith("ważne"));
    }

    void clearEmptiesEveryText_data() { addTextRows(); }
    // Clearing empties the editor and also takes back the pending mark, so the typed letter is no
    // longer waiting to be saved.
    void clearEmptiesEveryText()
    {
        QFETCH(int, text);
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        f.showTab(tabOf(Text(text)));
        RichTextEdit *editor = editorOf(w, Text(text));
        typeText(editor, "a");
        QVERIFY(!w.pendingDocument().isEmpty());
        f.child<QAction>("mnuSzablonWyczysc")->trigger();
        QVERIFY(editor->text().isEmpty());
        QVERIFY(w.pendingDocument().isEmpty());
    }

    // While the menu is open by the right button it offers only what suits the selection. Closing
    // it makes all items available again, as the menu bar uses the same menu.
    void rightButtonMenuFollowsTheSelection()
    {
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        f.showTab(Wizyta::Interview);
        RichTextEdit *editor = editorOf(w, Text::Interview);
        // The states come in menu order: save, clear, create a field, remove a field.
        const auto enabled = [&] {
            QList<bool> states;
            for (const QAction *item : box<QMenu>(w, "mnuSzablon")->actions())
                states << item->isEnabled();
            return states;
        };
        editor->setSelectionStart(0);
        editor->setSelectionLength(3);
        // The signal is sent directly, so no mouse press can change the selection set just before.
        emit editor->rightButtonPressed(QPoint(5, 5));
        // Marked text can be made a field or freed from one, while saving and clearing concern the
        // whole text and are off. Without a selection it is the other way round.
        QCOMPARE(enabled(), QList<bool>({false, false, true, true}));
        box<QMenu>(w, "mnuSzablon")->hide();
        editor->setSelectionLength(0);
        emit editor->rightButtonPressed(QPoint(5, 5));
        QCOMPARE(enabled(), QList<bool>({true, true, false, false}));
        box<QMenu>(w, "mnuSzablon")->hide();
        // If the items stayed off after closing, the menu in the bar would be short of them until
        // the next right click.
        QCOMPARE(enabled(), QList<bool>({true, true, true, true}));
    }

    // A field needs marked text. With none the user is told to mark some, and no table or mark is
    // made.
    void createFieldWithoutSelection()
    {
        VisitFixture f;
        f.storeListedVisits(1);
        f.clickListed(0);
        f.showTab(Wizyta::Interview);
        f.child<QAction>("mnuUtworzPomoc")->trigger();
        QCOMPARE(f.dialogs().messages(),
                 QStringList({"Brak zdefiniowanego pola!\rProszę zaznaczyć pole i spróbować jeszcze raz"}));
    }

    // Fields are numbered from the count of the phrase database's tables,
    // passing by numbers that name a table or a field of the text already.
    void createFieldNumbersAndTemplate()
    {
        // With five tables at the start, number 6 is taken by a new table and 7 by a field in the
        // text; the two fields made below then get 8 and 9.
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        f.showTab(Wizyta::Interview);
        auto phrases = f.program().openDatabase("Wywiad.mdb");
        const int count = phrases->tableCount();
        QVERIFY(count > 0);
        // A table of the next number made elsewhere, and a field of the text that has the one after.
        QVERIFY(phrases->createTextTable(QString::number(count + 1), Schema::phraseTableFields()));
        RichTextEdit *editor = editorOf(w, Text::Interview);
        editor->setText("Uczulenia: brak\nLeki: brak");
        // Characters 11 to 14 are the first "brak", which carries the number that has no table.
        editor->setSelectionStart(11);
        editor->setSelectionLength(4);
        editor->setFieldMark(count + 2);

        editor->setSelectionStart(0);
        editor->setSelectionLength(10);
        // Creating a field asks whether to save the template; the refusal leaves the template as
        // it is.
        f.dialogs().answerConfirm(false);
        f.child<QAction>("mnuUtworzPomoc")->trigger();
        // The mark on the text and the table of the same number are made together; a field without
        // its table would have no phrases to open.
        QCOMPARE(editor->fieldAt().number, count + 3);
        QVERIFY(phrases->hasTable(QString::number(count + 3)));

        // The second line starts at 16, after fifteen characters and the line break, so this marks
        // "Leki:".
        editor->setSelectionStart(16);
        editor->setSelectionLength(5);
        f.dialogs().answerConfirm(true);
        f.child<QAction>("mnuUtworzPomoc")->trigger();
        QCOMPARE(f.dialogs().shown().last().text, QString("Czy zapisać szablon?"));
        QCOMPARE(f.dialogs().shown().last().title, QString("Kurandis"));
        RichTextEdit templateText;
        QVERIFY(templateText.load(f.appFile("szablony/wywiad.atx")));
        // One character into "Leki:", so the position is clearly inside the field and not at its
        // edge.
        templateText.setSelectionStart(17);
        QCOMPARE(templateText.fieldAt().number, count + 4);

        // "U&suń pomoc" takes the mark away and keeps the phrase table.
        editor->setSelectionStart(16);
        editor->setSelectionLength(5);
        // Removing a field asks about the template as well, so an answer must be ready here too.
        f.dialogs().answerConfirm(false);
        f.child<QAction>("mnuUsunPomoc")->trigger();
        editor->setSelectionStart(17);
        QCOMPARE(editor->fieldAt().number, 0);
        QVERIFY(phrases->hasTable(QString::number(count + 4)));
    }

    // New fields are numbered from the count of tables. The fields in the shipped templates must
    // stay below that count, or a new field could get the number of one that a template brings in
    // later.
    void shippedPhraseDatabasesStartClearOfTheTemplates()
    {
        VisitFixture f;
        for (const Text text : {Text::Interview, Text::Physical, Text::Additional}) {
            auto phrases = f.program().openDatabase(ExaminationFiles::phraseDatabase(text));
            QVERIFY(phrases);
            const int first = phrases->tableCount();
            QStringList templates;
            // The additional examinations have one template each but share a single phrase
            // database, so all of their templates are checked against the same count.
            if (text == Text::Additional) {
                for (const QString &name : ExaminationFiles::additionalExaminations())
                    templates << ExaminationFiles::templateFile(f.installation.appDir(), text, name);
            } else {
                templates << ExaminationFiles::templateFile(f.installation.appDir(), text);
            }
            for (const QString &file : templates) {
                RichTextEdit shipped;
                QVERIFY2(shipped.load(file), qPrintable(file));
                // Looks at each character position, since a field can be short and stand anywhere
                // in the text.
                for (int position = 0; position < shipped.document()->characterCount(); ++position) {
                    shipped.setSelectionStart(position);
                    // Number 0 means no field at that place and passes whatever the count is.
                    QVERIFY2(shipped.fieldAt().number < first || shipped.fieldAt().number == 0, qPrintable(file));
                }
            }
        }
    }

    // Activating a field opens its phrases; "Wstaw" puts the phrase one
    // character after the field, and the text then waits to be saved. All
    // three texts keep the caret after the phrase when the focus comes back.
    void phraseFromAField_data() { addTextRows(); }
    void phraseFromAField()
    {
        QFETCH(int, text);
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        f.showTab(tabOf(Text(text)));
        const QString database = ExaminationFiles::phraseDatabase(Text(text));
        {
            auto phrases = f.program().openDatabase(database);
            // A phrase table of known number with a single phrase, so inserting the dictionary's
            // entry can give only this one. The block closes the database before the window opens
            // it.
            QVERIFY(phrases->createTextTable("6", Schema::phraseTableFields()));
            auto set = phrases->openRecordSet("6");
            QVERIFY(set->addNew());
            set->setValue("Haslo", "penicylina");
            QVERIFY(set->update());
        }
        RichTextEdit *editor = editorOf(w, Text(text));
        editor->setText("Uczulenia: \nLeki:");
        // The field covers "Uczulenia:", ten characters, and leaves out the blank after it.
        editor->setSelectionStart(0);
        editor->setSelectionLength(10);
        editor->setFieldMark(6);

        editor->setSelectionStart(22);
        // Number 0 stands for a place without a field, so no dictionary may open.
        emit editor->fieldActivated(0);
        QVERIFY(!f.program().window<ULICA>().isVisible());

        // The caret stands in the middle of the field; the phrase must go after the field's end
        // and not here.
        editor->setSelectionStart(4);
        emit editor->fieldActivated(6);
        ULICA &dictionary = f.program().window<ULICA>();
        QVERIFY(dictionary.isVisible());
        QCOMPARE(dictionary.databaseFile(), database);
        QCOMPARE(dictionary.table(), QString("6"));
        QCOMPARE(f.program().DictionaryTarget, ExaminationFiles::dictionaryTarget(Text(text)));
        // The place kept for the phrase is the end of the field, 10, not the caret at 4.
        QCOMPARE(f.program().DictionaryTextPosition, 10);
        dictionary.insertEntry();
        QVERIFY(!dictionary.isVisible());
        QCOMPARE(editor->text(), QString("Uczulenia: penicylina\nLeki:"));
        QCOMPARE(w.pendingDocument(), ExaminationFiles::mark(Text(text)));
        // The phrase starts at 11, after the blank, and is ten characters long, so the caret ends
        // at 21.
        QCOMPARE(editor->selectionStart(), 21);
        // The focus leaves and returns as it does when the dictionary closes; the caret must not
        // jump back to the start or select anything.
        editor->clearFocus();
        editor->setFocus();
        QCOMPARE(editor->selectionStart(), 21);
        QCOMPARE(editor->selectionLength(), 0);
        editor->setSelectionStart(13);
        // Position 13 lies inside the phrase. Were the phrase part of the field, a second
        // activation would begin after it and the field would grow.
        QCOMPARE(editor->fieldAt().number, 0);
    }

    // A field that ends its line (or the text) takes its phrase on its own
    // line, one blank after it, never glued to the start of the next line.
    void phraseAfterAFieldAtTheEndOfItsLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fieldStart");
        QTest::addColumn<int>("fieldLength");
        QTest::addColumn<QString>("expected");
        // The rows differ in who owns the blank: it follows the field, belongs to it, or is
        // missing and has to be added. The result reads the same in the first three.
        QTest::newRow("blank after the field") << "Od kiedy: \nLeki:" << 0 << 9 << "Od kiedy: od wczoraj\nLeki:";
        QTest::newRow("field with its blank ends the line") << "Od kiedy: \nLeki:" << 0 << 10
                                                            << "Od kiedy: od wczoraj\nLeki:";
        QTest::newRow("field without a blank ends the line") << "Od kiedy:\nLeki:" << 0 << 9
                                                             << "Od kiedy: od wczoraj\nLeki:";
        // Here the field runs to the very end of the text, so there is no character after it to
        // insert behind.
        QTest::newRow("field ends the text") << "Leki: Od kiedy:" << 6 << 9 << "Leki: Od kiedy: od wczoraj";
    }
    void phraseAfterAFieldAtTheEndOfItsLine()
    {
        QFETCH(QString, text);
        QFETCH(int, fieldStart);
        QFETCH(int, fieldLength);
        QFETCH(QString, expected);
        VisitFixture f;
        Wizyta &w = f.openListedVisit();
        f.showTab(Wizyta::Interview);
        {
            auto phrases = f.program().openDatabase(ExaminationFiles::phraseDatabase(Text::Interview));
            // The table's number has to equal the field mark set below, because activating the
            // field opens the table of that number.
            QVERIFY(phrases->createTextTable("6", Schema::phraseTableFields()));
            auto set = phrases->openRecordSet("6");
            QVERIFY(set->addNew());
            set->setValue("Haslo", "od wczoraj");
            QVERIFY(set->update());
        }
        RichTextEdit *editor = editorOf(w, Text::Interview);
        editor->setText(text);
        editor->setSelectionStart(fieldStart);
        editor->setSelectionLength(fieldLength);
        editor->setFieldMark(6);
        // One character into the field, so the end must be found from the field and not from the
        // caret.
        editor->setSelectionStart(fieldStart + 1);
        emit editor->fieldActivated(6);
        f.program().window<ULICA>().insertEntry();
        QCOMPARE(editor->text(), expected);
        // "od wczoraj" is ten characters long; in the first row it starts at 10 and the caret has
        // to stand at 20.
        QCOMPARE(editor->selectionStart(), expected.indexOf("od wczoraj") + 10);
        // The phrase is plain text, the field keeps its own length.
        editor->setSelectionStart(expected.indexOf("od wczoraj") + 3);
        // Three characters into the phrase there is no field, even in the row where the field had
        // taken in the blank before it.
        QCOMPARE(editor->fieldAt().number, 0);
        QCOMPARE(w.pendingDocument(), ExaminationFiles::mark(Text::Interview));
    }
};

// Supplies main with the application object that the windows need and runs the slots. The moc
// include after it is needed because the class with Q_OBJECT is declared in a source file and not
// in a header.
QTEST_MAIN(WizytaTest)
#include "WizytaTest.moc"
