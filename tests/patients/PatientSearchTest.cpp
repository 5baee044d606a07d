/*
 * Checks how a search started from the card moves the card's record set, what it asks on the way
 * and what it leaves for find-next. Patients stores its rows before it opens the record set, so a
 * test can name patients by keys that follow the order of its list. Answers are queued in the
 * scripted dialogs before a search runs; afterwards the tests read back the key shown, the number
 * of shows and the dialogs that appeared. The last field and value live in the card's state and
 * pass from one search to the next, so the order of calls inside a test matters. The balloon test
 * needs no patients and works on a bare window.
 */
#include "app/PatientSearch.h"
#include "app/HelpBalloon.h"
#include "app/Program.h"
#include "patients/SQLEdytor.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/SearchedCard.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Compared exactly, including the carriage return between the two sentences.
const QString searchQuestion = QStringLiteral("Nie ma więcej rekordów.\rCzy szukać od początku?");

// A base class and not a member of Patients: bases are built in the order they are listed and
// before any member, so only this way does the installation exist before SearchedCard and outlive
// it.
struct OwnInstallation {
    TestInstallation installation;
};

// A test installation with the given patients appended, and the card's record
// set on them; fields by name, one map per patient, keys 1, 2, ... The
// installation is made first and goes last.
class Patients : public OwnInstallation, public SearchedCard
{
public:
    // With an installation that is not valid nothing is stored or opened, and isValid() then gives
    // false. Tests have to check isValid() before they touch the record set.
    explicit Patients(const QList<QVariantMap> &records)
    {
        if (!installation.isValid())
            return;
        // The rows go in before open(), so the card's record set holds them from its first read.
        // The n-th map gets key n, which showPatient() and the expected keys rely on.
        StoredTable stored(installation, Schema::mainDatabase(), QStringLiteral("Pacjenci"));
        for (const QVariantMap &record : records)
            stored.add(record);
        open(installation.program());
    }

    static QList<QVariantMap> surnames(const QStringList &names)
    {
        QList<QVariantMap> records;
        for (const QString &name : names)
            records.append({{QStringLiteral("Nazwisko"), name}});
        return records;
    }

    // False for a record set that was not opened and also for an empty list of patients, since the
    // tests need a current row to start from.
    bool isValid() const { return patients && patients->recordCount() > 0; }
    Program &program() { return installation.program(); }
    ScriptedDialogs &dialogs() { return installation.dialogs; }

    // Goes to the first row and then forward by key - 1, so key 3 means two steps. The return to
    // the first row makes the result independent of where the card stood.
    void showPatient(int key)
    {
        patients->moveFirst();
        patients->move(key - 1);
    }
    // Reads the key from the current row instead of counting positions, so it still tells the
    // right patient if a search has read the records anew.
    int shownKey() const { return patients->value(QStringLiteral("Id")).toInt(); }
};

} // namespace

// Finding patients from the card: one field prompted for, find-next, and the
// combined search window; and the help balloons of the card's buttons.
class PatientSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void promptedSearchMovesToTheNextMatch_data()
    {
        QTest::addColumn<QStringList>("surnames");
        QTest::addColumn<int>("startKey");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<bool>>("confirmAnswers"); // to "search from the start?"
        QTest::addColumn<int>("expectedKey");

        // "kow" is in Kowalski (1) and Makowska (3) but not in Nowak or Lis, so the start key
        // alone decides whether a search meets the end of the records.
        const QStringList kow = {"Kowalski", "Nowak", "Makowska", "Lis"};
        QTest::newRow("contained in the middle, after the current") << kow << 1 << "kow" << QList<bool>{} << 3;
        QTest::newRow("letter case ignored") << kow << 2 << "KOW" << QList<bool>{} << 3;
        // Makowska is the current patient and the only match. Nothing follows her, so the question
        // comes, and the search from the start arrives at 3 again.
        QTest::newRow("the current patient is skipped") << kow << 3 << "makow" << QList<bool>{true} << 3;
        QTest::newRow("wrap-around with OK finds the first") << kow << 3 << "kow" << QList<bool>{true} << 1;
        QTest::newRow("wrap-around cancelled keeps the patient") << kow << 3 << "kow" << QList<bool>{false} << 3;
        // After OK the second pass finds nothing either; the card ends on the first patient and
        // the question is not put a second time.
        QTest::newRow("no match at all, OK: first patient") << kow << 2 << "zzz" << QList<bool>{true} << 1;
        QTest::newRow("no match at all, Cancel: stays") << kow << 2 << "zzz" << QList<bool>{false} << 2;
        QTest::newRow("Polish letters fold") << QStringList{"Nowak", "Łódzka"} << 1 << "łódz" << QList<bool>{} << 2;
        // The current "Obrien" lacks the apostrophe, so landing on 3 shows that the quote took
        // part in the match.
        QTest::newRow("a quote is a letter") << QStringList{"Obrien", "Nowak", "O'Brien"} << 1 << "o'b"
                                             << QList<bool>{} << 3;
        // Read as a wildcard or as part of a condition, this text could match Kowal at 2 without a
        // question. As plain text it matches nobody, so the question comes and OK leads to the
        // first patient.
        QTest::newRow("a quote and a percent are literals") << QStringList{"Nowak", "Kowal"} << 1 << "' or '%"
                                                            << QList<bool>{true} << 1;
    }

    void promptedSearchMovesToTheNextMatch()
    {
        QFETCH(QStringList, surnames);
        QFETCH(int, startKey);
        QFETCH(QString, answer);
        QFETCH(QList<bool>, confirmAnswers);
        QFETCH(int, expectedKey);

        Patients card(Patients::surnames(surnames));
        QVERIFY(card.isValid());
        card.showPatient(startKey);
        // Dialogs take their answers from this queue, so the text and the confirmations must be
        // there before the search starts, in the order they will be asked for.
        card.dialogs().answerText(answer);
        for (bool ok : confirmAnswers)
            card.dialogs().answerConfirm(ok);

        QVERIFY(PromptedSearch(card.program(), card, QStringLiteral("Nazwisko"), QStringLiteral("Nazwisko")));

        QCOMPARE(card.shownKey(), expectedKey);
        // One show for each search, whatever its outcome: the rows with a cancelled question
        // expect it too.
        QCOMPARE(card.shows, 1);
        // An answer left over would mean that a question expected by the row was never asked.
        QCOMPARE(card.dialogs().pendingAnswers(), 0);
        const auto &shown = card.dialogs().shown();
        // The input box plus one entry for each confirmation. A row without confirmations
        // therefore also proves that no question appeared.
        QCOMPARE(shown.size(), 1 + confirmAnswers.size());
        QCOMPARE(shown[0].text, QStringLiteral("Podaj Nazwisko"));
        QCOMPARE(shown[0].title, QStringLiteral("Wyszukiwanie"));
        if (!confirmAnswers.isEmpty()) {
            QCOMPARE(shown[1].kind, ScriptedDialogs::Kind::Confirm);
            QCOMPARE(shown[1].text, searchQuestion);
            QCOMPARE(shown[1].title, QStringLiteral("wyszukiwanie"));
        }
        QCOMPARE(card.state.LastSearchField, QStringLiteral("Nazwisko"));
        // The value is kept as typed: after the "KOW" row it is still in capitals, although the
        // match ignores case.
        QCOMPARE(card.state.LastSearchValue, answer);
        // The card can go on editing the patient found.
        QCOMPARE(card.patients->mode(), RecordSet::Updatable);
        QVERIFY(card.patients->edit());
        card.patients->cancelUpdate();
    }

    // A cancelled prompt still returns true and records the new field, but the earlier value stays
    // and the card does not move.
    void emptyAnswerSearchesNothing()
    {
        Patients card(Patients::surnames({"Kowalski", "Nowak", "Kowal"}));
        QVERIFY(card.isValid());
        card.state.LastSearchValue = QStringLiteral("kow");
        card.showPatient(2);
        card.dialogs().answerText(QString()); // Cancel

        QVERIFY(PromptedSearch(card.program(), card, QStringLiteral("Imie"), QStringLiteral("Imie")));

        QCOMPARE(card.shownKey(), 2);
        QCOMPARE(card.dialogs().shown().size(), 1);
        QCOMPARE(card.dialogs().shown()[0].extra, QStringLiteral("kow")); // the last value is offered
        QCOMPARE(card.state.LastSearchField, QStringLiteral("Imie"));
        QCOMPARE(card.state.LastSearchValue, QStringLiteral("kow"));
    }

    // One run of searches on one card, each starting where the one before ended. With "kow" from
    // the first patient the matches are 3, then 4, then 1 after the wrap.
    void findNextRepeatsTheLastPromptedSearch()
    {
        Patients card(Patients::surnames({"Kowalski", "Nowak", "Makowska", "Kowal"}));
        QVERIFY(card.isValid());
        // Before the first search there is no field to repeat, and the balloon says so instead of
        // showing an empty pair.
        QCOMPARE(card.state.findNextBalloonText(), QStringLiteral("Klucz nie zdefiniowany"));

        card.dialogs().answerText(QStringLiteral("kow"));
        PromptedSearch(card.program(), card, QStringLiteral("Nazwisko"), QStringLiteral("Nazwisko"));
        QCOMPARE(card.shownKey(), 3);
        QVERIFY(card.state.canFindNext());
        QCOMPARE(card.state.findNextBalloonText(), QStringLiteral("Nazwisko=kow"));

        QVERIFY(RepeatLastSearch(card.program(), card));
        QCOMPARE(card.shownKey(), 4);
        card.dialogs().answerConfirm(true);
        QVERIFY(RepeatLastSearch(card.program(), card));
        QCOMPARE(card.shownKey(), 1);
        QCOMPARE(card.dialogs().shown().size(), 2); // one input box, one question: find-next never asks

        // The appointment dialog's search names its own value, which find-next then repeats.
        FindNextPatient(card.program(), card, QStringLiteral("Nazwisko"), QStringLiteral("nowak"));
        // The wrap left the card on 1, so "nowak" is met at 2 without a question.
        QCOMPARE(card.shownKey(), 2);
        QCOMPARE(card.state.findNextBalloonText(), QStringLiteral("Nazwisko=nowak"));

        // A combined search turns find-next off until the next prompted search.
        CriteriaSearch(card.program(), card, Criterion::contains(QStringLiteral("Nazwisko"), QStringLiteral("kowal")));
        // Kowalski at 1 contains "kowal" as well; 4 is found because a combined search, too, goes
        // on after the current patient, here 2.
        QCOMPARE(card.shownKey(), 4);
        QVERIFY(!card.state.canFindNext());
        QCOMPARE(card.state.findNextBalloonText(), QStringLiteral("Klucz nie zdefiniowany"));
        // Kept for comparison: a find-next that is turned off must return false and must not show
        // the card again.
        const int shows = card.shows;
        QVERIFY(!RepeatLastSearch(card.program(), card));
        QCOMPARE(card.shows, shows);
        card.dialogs().answerText(QStringLiteral("mak"));
        // From 4 there is no "mak" ahead, so the prompted search needs this OK to wrap round and
        // reach Makowska at 3.
        card.dialogs().answerConfirm(true);
        PromptedSearch(card.program(), card, QStringLiteral("Nazwisko"), QStringLiteral("Nazwisko"));
        QCOMPARE(card.shownKey(), 3);
        QCOMPARE(card.state.findNextBalloonText(), QStringLiteral("Nazwisko=mak"));
    }

    // The search has to see rows added since the card read its own. The card stands on 2, the last
    // row it knows.
    void searchFindsPatientsAddedElsewhere()
    {
        Patients card(Patients::surnames({"Kowalski", "Nowak"}));
        QVERIFY(card.isValid());
        card.showPatient(2);
        // Another workstation adds a patient after the card was read.
        std::unique_ptr<Database> other = card.installation.openDatabase(Schema::mainDatabase());
        std::unique_ptr<RecordSet> elsewhere = other->openRecordSet(QStringLiteral("Pacjenci"));
        // The steps are joined so that a failure in one stops the rest; update() has to come last,
        // as it is what stores the new row.
        QVERIFY(elsewhere->addNew() && elsewhere->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Kowalczyk"))
                && elsewhere->update());

        QVERIFY(FindNextPatient(card.program(), card, QStringLiteral("Nazwisko"), QStringLiteral("kowal")));
        QCOMPARE(card.shownKey(), 3);
        // Kowalski at 1 also matches, but only past the end. Without the new row the search would
        // have had to ask about starting over, so an empty list shows that it went straight on to
        // 3.
        QVERIFY(card.dialogs().shown().isEmpty());
        QCOMPARE(card.patients->recordCount(), 3);
    }

    // The level is changed after the record set was opened, and the set must be read-only once the
    // search has run. At the level the other tests leave alone, the prompted search ends with an
    // updatable set.
    void readerCardStaysReadOnly()
    {
        Patients card(Patients::surnames({"Kowalski", "Nowak"}));
        QVERIFY(card.isValid());
        card.program().CurrentLevel = QStringLiteral("1");
        FindNextPatient(card.program(), card, QStringLiteral("Nazwisko"), QStringLiteral("nowak"));
        QCOMPARE(card.shownKey(), 2);
        QVERIFY(card.patients->isReadOnly());
    }

    void menuItemsSearchFieldsOfTheCard()
    {
        Patients card(Patients::surnames({"Kowalski"}));
        QVERIFY(card.isValid());
        const auto &items = promptedSearchItems();
        QCOMPARE(items.size(), 8);
        // Checks each item against the record set, because a field name that the table lacks would
        // otherwise show only when somebody picks that item. The message names the field that
        // failed.
        for (const PromptedSearchItem &item : items)
            QVERIFY2(card.patients->hasField(item.field), qPrintable(item.field));
        // Menu text and prompt word are separate strings. The menu text is compared letter by
        // letter, with the ampersand that marks its access key, so a change of wording has to be
        // made here as well.
        QCOMPARE(items[3].menuText, QStringLiteral("N&umeu ubezpieczenia"));
        QCOMPARE(items[3].promptWord, QStringLiteral("Nr ubezpieczenia"));
        QCOMPARE(items[7].field, QStringLiteral("choroby"));
        QCOMPARE(items[7].promptWord, QStringLiteral("Przebyte choroby"));
    }

    // The boxes will hold "kow" and "gdańsk". Lis from Gdańsk (2) fits one of them and Kowalczyk
    // from Gdańsk (3) fits both, so the key found tells which way the boxes were joined.
    void combinedSearchJoinsTheBoxes_data()
    {
        QTest::addColumn<bool>("clickAnd");
        QTest::addColumn<int>("expectedKey");
        QTest::newRow("lub: either box") << false << 2;
        QTest::newRow("i: both boxes") << true << 3;
    }

    void combinedSearchJoinsTheBoxes()
    {
        QFETCH(bool, clickAnd);
        QFETCH(int, expectedKey);
        const auto patient = [](const QString &surname, const QString &town) {
            return QVariantMap{{QStringLiteral("Nazwisko"), surname}, {QStringLiteral("Miasto"), town}};
        };
        // The first patient is the current one when the search starts and is passed over, although
        // Kowalski fits the surname box.
        Patients card({patient("Kowalski", "Kraków"), patient("Lis", "Gdańsk"), patient("Kowalczyk", "Gdańsk"),
                       patient("Nowak", "Kraków")});
        QVERIFY(card.isValid());
        SQLEdytor window(card.program());
        window.showFor(&card);
        QCOMPARE(window.windowTitle(), QStringLiteral("Zaawansowane wyszukiwanie"));
        auto *orBox = window.findChild<QCheckBox *>(QStringLiteral("lub"));
        auto *andBox = window.findChild<QCheckBox *>(QStringLiteral("i"));
        QVERIFY(orBox && andBox);
        // "lub" is the choice the window opens with, which the row without a click depends on.
        QVERIFY(orBox->isChecked() && !andBox->isChecked());

        typeText(window.findChild<QLineEdit *>(QStringLiteral("Nazwisko")), QStringLiteral("kow"));
        typeText(window.findChild<QLineEdit *>(QStringLiteral("Miasto")), QStringLiteral("gdańsk"));
        if (clickAnd) {
            // Ticking one box must clear the other, as the two stand for a single choice.
            QTest::mouseClick(andBox, Qt::LeftButton);
            QVERIFY(andBox->isChecked() && !orBox->isChecked());
        }
        // Filled in so that the emptied field further down can be put down to the search and not
        // to a state that was empty all along.
        card.state = {QStringLiteral("Nazwisko"), QStringLiteral("kow")};
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Szukaj")), Qt::LeftButton);

        QCOMPARE(card.shownKey(), expectedKey);
        QCOMPARE(card.shows, 1);
        QVERIFY(card.dialogs().shown().isEmpty());
        QVERIFY(card.state.LastSearchField.isEmpty());
        // The window stays open after a search, so the next one can be started from it.
        QVERIFY(window.isVisible());
    }

    // With nothing typed there is no condition to search by, so the button must leave everything
    // as it was: the patient, the number of shows and the find-next state, which a real combined
    // search would clear.
    void combinedSearchWithEveryBoxEmptyDoesNothing()
    {
        Patients card(Patients::surnames({"Kowalski", "Nowak"}));
        QVERIFY(card.isValid());
        card.showPatient(2);
        card.state = {QStringLiteral("Nazwisko"), QStringLiteral("kow")};
        SQLEdytor window(card.program());
        window.setTarget(&card);
        window.show();
        // Pins the number of boxes that the click below finds empty.
        QCOMPARE(window.findChildren<QLineEdit *>().size(), 11);

        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Szukaj")), Qt::LeftButton);

        QCOMPARE(card.shownKey(), 2);
        QCOMPARE(card.shows, 0);
        QVERIFY(card.dialogs().shown().isEmpty());
        QVERIFY(card.state.canFindNext());
    }

    void balloonShowsBelowTheButtonAfterHover()
    {
        QWidget window;
        auto *bar = new QHBoxLayout(&window);
        auto *exportButton = new QPushButton(QStringLiteral("E"), &window);
        auto *findNext = new QPushButton(QStringLiteral("F"), &window);
        bar->addWidget(exportButton);
        bar->addWidget(findNext);
        bar->addStretch();
        window.resize(400, 200);
        // Declared before the balloons and so destroyed after them; the function attached below
        // holds a reference to it.
        PatientSearchState state;
        HelpBalloon balloons(&window);
        balloons.attach(exportButton, QStringLiteral("Zachowaj kartoteke pacjeta"));
        // Attached as a function and not as text, so the balloon asks for the words when it needs
        // them. That is how the same button can show another text after the state changes.
        balloons.attach(findNext, [&state] { return state.findNextBalloonText(); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseMove(exportButton, QPoint(5, 5));
        // The balloon comes only after a delay, so the check polls instead of looking once.
        QTRY_VERIFY(balloons.isShown());
        QCOMPARE(balloons.label()->text(), QStringLiteral("Zachowaj kartoteke pacjeta"));
        // The balloon's position is in the window's coordinates: the button's lower left corner
        // mapped into the window.
        QCOMPARE(balloons.balloon()->pos(), exportButton->mapTo(&window, QPoint(0, exportButton->height())));
        QVERIFY(balloons.balloon()->width() > balloons.label()->width());
        const QImage picture = window.grab().toImage();
        // Reads the background colour from the drawn picture, at the balloon's top left corner,
        // where no letter of the label covers it.
        QCOMPARE(QColor(picture.pixel(balloons.balloon()->pos())), QColor(255, 255, 192));
        QCOMPARE(balloons.label()->palette().color(QPalette::WindowText), QColor(0, 0, 64));

        // Straight onto the next button: the first balloon goes, the next one follows.
        QTest::mouseMove(findNext, QPoint(5, 5));
        QTRY_VERIFY(balloons.isShown());
        // Polls for the text, since a balloon being shown does not yet tell the second one from
        // the first.
        QTRY_COMPARE(balloons.label()->text(), QStringLiteral("Klucz nie zdefiniowany"));
        QCOMPARE(balloons.balloon()->pos(), findNext->mapTo(&window, QPoint(0, findNext->height())));

        // A spot near the lower right corner of the 400 by 200 window. The stretch keeps both
        // buttons to the left, so the pointer is over neither.
        QTest::mouseMove(&window, QPoint(390, 190));
        QVERIFY(!balloons.isShown());
        state = {QStringLiteral("Nazwisko"), QStringLiteral("kow")};
        QTest::mouseMove(findNext, QPoint(6, 6));
        QTRY_VERIFY(balloons.isShown());
        QTRY_COMPARE(balloons.label()->text(), QStringLiteral("Nazwisko=kow"));

        // A press hides the balloon at once, and the release with the pointer still on the button
        // must not bring it back.
        QTest::mousePress(findNext, Qt::LeftButton, {}, QPoint(6, 6));
        QVERIFY(!balloons.isShown());
        QTest::mouseRelease(findNext, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::qWait(20);
        QVERIFY(!balloons.isShown()); // no new balloon until the pointer comes back
    }
};

// Supplies main() with an application object, which the widgets need. The class with Q_OBJECT is
// defined in this source, so its moc output is included here too.
QTEST_MAIN(PatientSearchTest)
#include "PatientSearchTest.moc"
