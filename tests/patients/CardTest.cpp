/*
 * Drives the patient card the way a user does, by keys, clicks and menu commands, and compares
 * what the boxes show with what the patients table holds. Each test builds its own Card on a test
 * installation, logs in where a user or level matters, acts, and reads back through stored().
 * Typed text is stored at once; a completed voivodeship waits until its box is left or the program
 * ends, and a tick until the card moves or the program ends. Answers to dialogs are queued before
 * the command that asks. Expected dates and ages rest on a test clock standing at 15.06.09.
 */
#include "app/BoundForm.h"
#include "app/BuildInfo.h"
#include "app/HelpBalloon.h"
#include "app/HelpWindow.h"
#include "app/Program.h"
#include "app/ProgramInfo.h"
#include "app/Siec.h"
#include "app/TextFile.h"
#include "app/VisitList.h"
#include "appointments/Termin.h"
#include "dictionaries/BazaChor.h"
#include "dictionaries/BazaNazw.h"
#include "dictionaries/ULICA.h"
#include "employees/Pracownicy.h"
#include "login/Admin.h"
#include "login/BazaHas.h"
#include "notes/Memo.h"
#include "patients/Foto.h"
#include "settings/PrintSelectionWindow.h"
#include "settings/Stopka.h"
#include "settings/Ustawienia.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/CardFixture.h"
#include "support/Screenshots.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

const QString password = QStringLiteral("pass");

// The card loaded as start-up loads it; with `loadCard` false the test loads
// it itself (program().loadMainWindows()).
class Card : public CardFixture
{
public:
    // Nothing is loaded when the installation could not be set up, which is why the tests check
    // `foto` before they touch it. Without records the card opens on an empty table.
    explicit Card(const QList<QVariantMap> &records = {}, bool loadCard = true) : CardFixture(records)
    {
        if (installation.isValid() && loadCard)
            load();
    }
};

} // namespace

// The levels passed to login() decide much of what is tested: "1" reads, "2" reads and writes, "3"
// is the administrator, as the status panel names them.
class CardTest : public QObject
{
    Q_OBJECT

private slots:
    void loadCompletesFirstRecord();
    void typingSavesEachCharacter();
    void loginPutsTheCursorInTheSurname();
    void programmaticLoadSavesNothing();
    void voivodeshipTypeAhead_data();
    void voivodeshipTypeAhead();
    void voivodeshipChosenFromList();
    void completedVoivodeshipSavedOnLeaving();
    void birthYearWritesAge_data();
    void birthYearWritesAge();
    void sexBoxesExcludeEachOtherAndSaveOnMove();
    void readerSavesNothingAndCannotAdd();
    void freshInstallationWithoutPatients();
    void addingTwoCards();
    void navigatorAndStatusPanels();
    void closingSavesPendingEdit();
    void endMenuSavesAWaitingChange();
    void loginAfterMendedPathsBindsAgain();
    void loginShowsAdminMenuAndPanels_data();
    void loginShowsAdminMenuAndPanels();
    void homeTelephoneWarning_data();
    void homeTelephoneWarning();
    void visitListAndOwnership();
    void visitListLongerThanHundred();
    void searchMenuPastDiseases();
    void dictionariesFillFields();
    void findNextButtonAndBalloons();
    void exportThenImportCard();
    void rightButtonOnBackgroundShowsFileMenu();
    void bottomPaneAndMenus();
    void menusOpenTheirWindows();
    void screenshot();
};

void CardTest::loadCompletesFirstRecord()
{
    // The first record has a surname and nothing else, so the date, the card number and the user
    // found below have to come from loading it. The second was written with cardPatient().
    Card card({{{QStringLiteral("Nazwisko"), QStringLiteral("Nowak")}}, cardPatient(QStringLiteral("Lis"))});
    QVERIFY2(card.foto, qPrintable(card.installation.error()));
    QCOMPARE(card.stored(1, QStringLiteral("DataUtw")).toString(), QStringLiteral("15.06.09"));
    QCOMPARE(card.stored(1, QStringLiteral("NrKart")).toString(), QStringLiteral("1"));
    // No login has taken place yet, and the field is filled all the same.
    QCOMPARE(card.stored(1, QStringLiteral("User")).toString(), QStringLiteral("Admin"));
    QCOMPARE(card.box(QStringLiteral("NrKart"))->text(), QStringLiteral("1"));
    QCOMPARE(card.foto->windowTitle(), QStringLiteral("Chory"));
    QCOMPARE(card.foto->size(), QSize(632, 470));
    QVERIFY(card.foto->isHidden()); // shown only after login
    // Panel 5 gives the number of records and panel 6 the current position, counted from 1. Other
    // tests use the two to see where the card stands.
    QCOMPARE(card.foto->statusPanel(5)->text(), QStringLiteral("Ilość pozycji:2"));
    QCOMPARE(card.foto->statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:1"));
}

// The first keys after the login go into "Nazwisko:".
void CardTest::loginPutsTheCursorInTheSurname()
{
    Card card({cardPatient(QString())});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    // Focus is given to the window once it is active, which can take a moment after the login
    // shows it.
    QVERIFY(QTest::qWaitForWindowActive(card.foto));
    QCOMPARE(QApplication::focusWidget(), card.box(QStringLiteral("Nazwisko")));
    // The keys go to whatever has the focus instead of to a named box; a cursor left elsewhere
    // would send the name into another field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Nowak"));
    QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Nowak"));
}

void CardTest::typingSavesEachCharacter()
{
    Card card({cardPatient(QString())});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    QLineEdit *surname = card.box(QStringLiteral("Nazwisko"));
    // Letters beyond ASCII and a hyphen, so that both the key handling and the stored encoding are
    // tried.
    const QString typed = QStringLiteral("Łoś-Żak");
    for (int i = 0; i < typed.size(); ++i) {
        typeText(surname, typed.at(i));
        // Read back after each character: after the third the record holds "Łoś". A save delayed
        // until the box is left would fail at the first.
        QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), typed.left(i + 1));
    }
    auto *notes = card.box<QPlainTextEdit>(QStringLiteral("Operacje"));
    typeText(notes, QStringLiteral("wyrostek"));
    QCOMPARE(card.stored(1, QStringLiteral("Operacje")).toString(), QStringLiteral("wyrostek"));
    // The caret still stands behind the last letter, so Backspace takes the "k". Deleting has to
    // be saved just as typing is.
    QTest::keyClick(surname, Qt::Key_Backspace);
    QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Łoś-Ża"));
    QVERIFY(card.dialogs().shown().isEmpty());
}

void CardTest::programmaticLoadSavesNothing()
{
    // Showing another patient fills every box; none of that may be written back.
    Card card({cardPatient(QStringLiteral("Nowak")), cardPatient(QStringLiteral("Lis"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    typeText(card.box(QStringLiteral("Imie")), QStringLiteral("Jan"));
    // Moving fills the boxes with the second record and so changes their text from the program.
    // Were that taken for typing, the change would be written back or remain as a pending edit,
    // which the last line rules out.
    card.foto->moveNext();
    QCOMPARE(card.box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Lis"));
    // "Jan" belongs to the first patient. The box has to be emptied for the second, and the second
    // record must not receive the name.
    QCOMPARE(card.box(QStringLiteral("Imie"))->text(), QString());
    QCOMPARE(card.stored(1, QStringLiteral("Imie")).toString(), QStringLiteral("Jan"));
    QCOMPARE(card.stored(2, QStringLiteral("Imie")).toString(), QString());
    QCOMPARE(card.stored(2, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Lis"));
    QVERIFY(!card.foto->form().editPending());
}

void CardTest::voivodeshipTypeAhead_data()
{
    // `text` is what the box shows, `selected` the completed part that the next key would replace,
    // and `code` the number beside it. `storedText` matters for the rows without a code.
    QTest::addColumn<QStringList>("keys"); // "<bs>" is Backspace
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("storedText"); // what the record holds before the box is left

    // One letter already completes the name: "k" gives "Kaliskie" with "aliskie" selected. Each
    // further letter narrows it, "ko" to "Konińskie" and "kos" to "Koszalińskie".
    QTest::newRow("k") << QStringList{"k"} << "Kaliskie" << "aliskie" << "25" << "";
    QTest::newRow("ko") << QStringList{"k", "o"} << "Konińskie" << "nińskie" << "31" << "";
    QTest::newRow("kos") << QStringList{"k", "o", "s"} << "Koszalińskie" << "zalińskie" << "33" << "";
    QTest::newRow("polish first letter") << QStringList{"ł"} << "Łomżyńskie" << "omżyńskie" << "45" << "";
    // No name begins with "x", so the box keeps just the letter and the code of the old name is
    // emptied.
    QTest::newRow("letter beginning nothing") << QStringList{"x"} << "x" << "" << "" << "x";
    // After "k" the box holds "Kaliskie" with "aliskie" selected. The "x" replaces that part and
    // leaves "Kx", whose capital comes from the completed name.
    QTest::newRow("no match after a completion") << QStringList{"k", "x"} << "Kx" << "" << "" << "Kx";
    // An ordinary Backspace would delete the selected "aliskie" and leave "K"; here both the name
    // and the code become empty.
    QTest::newRow("backspace empties both") << QStringList{"k", "<bs>"} << "" << "" << "" << "";
}

void CardTest::voivodeshipTypeAhead()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(QString, code);
    QFETCH(QString, storedText);

    QVariantMap record = cardPatient(QStringLiteral("Nowak"));
    // The record starts with a name and code that no row types, so a value left alone can be told
    // from one that was saved.
    record.insert(QStringLiteral("Woj"), QStringLiteral("Opolskie"));
    record.insert(QStringLiteral("WojKod"), QStringLiteral("53"));
    Card card({record});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    auto *woj = card.box<QComboBox>(QStringLiteral("Woj"));
    woj->lineEdit()->selectAll(); // the caret at the start: typing replaces the old name
    for (const QString &key : keys) {
        // Backspace is sent as a key of its own; the other entries are typed as text.
        if (key == QLatin1String("<bs>"))
            QTest::keyClick(woj, Qt::Key_Backspace);
        else
            typeText(woj, key);
    }
    QCOMPARE(woj->currentText(), text);
    QCOMPARE(woj->lineEdit()->selectedText(), selected);
    QCOMPARE(card.box(QStringLiteral("WojKod"))->text(), code);
    // The card counts the letters typed, not those completed: "k", "o", "s" give 3 although the
    // box shows "Koszalińskie". A Backspace sets the count back to 0.
    QCOMPARE(card.foto->typedPrefixLength(), keys.last() == QLatin1String("<bs>") ? 0 : int(keys.size()));
    // A completion waits for the box to be left; anything else is saved as typed.
    const bool completed = !code.isEmpty();
    // After "ko" the box shows "Konińskie" while the record still has "Opolskie" and "53". After
    // "kx" the record already has "Kx" and an empty code.
    QCOMPARE(card.stored(1, QStringLiteral("Woj")).toString(), completed ? QStringLiteral("Opolskie") : storedText);
    QCOMPARE(card.stored(1, QStringLiteral("WojKod")).toString(), completed ? QStringLiteral("53") : code);
}

void CardTest::voivodeshipChosenFromList()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    auto *woj = card.box<QComboBox>(QStringLiteral("Woj"));
    // Setting the index from the program does not emit activated(), the signal of a user's choice,
    // so it is sent by hand. Counted from 0, index 4 is "Bydgoskie" with code "09", and both are
    // stored without leaving the box.
    woj->setCurrentIndex(4);
    emit woj->activated(4); // what a click on the fifth line of the drop-down list does
    QCOMPARE(card.box(QStringLiteral("WojKod"))->text(), QStringLiteral("09"));
    QCOMPARE(card.stored(1, QStringLiteral("Woj")).toString(), QStringLiteral("Bydgoskie"));
    QCOMPARE(card.stored(1, QStringLiteral("WojKod")).toString(), QStringLiteral("09"));
}

void CardTest::completedVoivodeshipSavedOnLeaving()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    // The box has to gain and lose the focus, and for that the window has to be on screen.
    QVERIFY(card.show());
    auto *woj = card.box<QComboBox>(QStringLiteral("Woj"));
    woj->setFocus();
    typeText(woj, QStringLiteral("kr"));
    // "kr" has been completed in the box, but the record had no voivodeship and has none yet.
    QCOMPARE(card.stored(1, QStringLiteral("Woj")).toString(), QString());
    // Moving the focus away is what saves the completed name, together with its code.
    card.box(QStringLiteral("Kasa"))->setFocus();
    QCOMPARE(card.stored(1, QStringLiteral("Woj")).toString(), QStringLiteral("Krakowskie"));
    QCOMPARE(card.stored(1, QStringLiteral("WojKod")).toString(), QStringLiteral("35"));
}

void CardTest::birthYearWritesAge_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("age");

    // The age is the test clock's year less the year of birth: 2009 - 1900 = 109. The record
    // starts with the age 40, so "40" in a row means that nothing was written.
    QTest::newRow("1900 in 2009") << "1900" << "109";
    // 2009 - 1899 would be 110, which is not written: the border lies between these two rows.
    QTest::newRow("1899 in 2009 leaves the age") << "1899" << "40";
    // "85" is not read as 1985. The age stays at 40, though the year itself is stored as typed.
    QTest::newRow("two-digit year leaves the age") << "85" << "40";
    // A year after the clock's would give -1; the age is emptied instead of being kept.
    QTest::newRow("a later year empties the age") << "2010" << "";
}

void CardTest::birthYearWritesAge()
{
    QFETCH(QString, year);
    QFETCH(QString, age);
    QVariantMap record = cardPatient(QStringLiteral("Nowak"));
    record.insert(QStringLiteral("Wiek"), QStringLiteral("40"));
    Card card({record});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    typeText(card.box(QStringLiteral("Rur")), year);
    // The age is worked out by the card, so it is checked twice, in its box and in the record. It
    // has to be saved without anybody typing in that box.
    QCOMPARE(card.box(QStringLiteral("Wiek"))->text(), age);
    QCOMPARE(card.stored(1, QStringLiteral("Rur")).toString(), year);
    QCOMPARE(card.stored(1, QStringLiteral("Wiek")).toString(), age);
}

void CardTest::sexBoxesExcludeEachOtherAndSaveOnMove()
{
    Card card({cardPatient(QStringLiteral("Nowak")), cardPatient(QStringLiteral("Lis"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    auto *male = card.box<QCheckBox>(QStringLiteral("M"));
    auto *female = card.box<QCheckBox>(QStringLiteral("K"));
    // Neither box is ticked at first. Ticking one clears the other, so the two are not ticked
    // together at any step.
    QTest::mouseClick(female, Qt::LeftButton);
    QVERIFY(female->isChecked() && !male->isChecked());
    QTest::mouseClick(male, Qt::LeftButton);
    QVERIFY(male->isChecked() && !female->isChecked());
    QTest::mouseClick(male, Qt::LeftButton); // unticking the set one sets the other
    QVERIFY(!male->isChecked() && female->isChecked());
    // The clicks left "K" ticked on the card, but a tick does not save by itself.
    QCOMPARE(card.stored(1, QStringLiteral("K")).toBool(), false); // no edit of their own
    // Moving to the next card saves the waiting ticks to the record being left, before the boxes
    // are filled with the next one.
    card.foto->moveNext();
    QCOMPARE(card.stored(1, QStringLiteral("K")).toBool(), true);
    QCOMPARE(card.stored(1, QStringLiteral("M")).toBool(), false);
    QVERIFY(!female->isChecked()); // the second patient has neither
}

void CardTest::readerSavesNothingAndCannotAdd()
{
    Card card({cardPatient(QStringLiteral("Nowak")), cardPatient(QStringLiteral("Lis"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Czytelnik"), QStringLiteral("1"));
    // Locked on two levels: the record set itself refuses to write, and the boxes refuse typing.
    QVERIFY(card.foto->patients()->isReadOnly());
    QVERIFY(card.box(QStringLiteral("Nazwisko"))->isReadOnly());
    QVERIFY(card.box<QPlainTextEdit>(QStringLiteral("Uczulony"))->isReadOnly());
    // Commands that would add a record are disabled. Exporting reads the card and stays available.
    QVERIFY(!card.action(QStringLiteral("mnuDodaj"))->isEnabled());
    QVERIFY(!card.action(QStringLiteral("mnuImportuj"))->isEnabled());
    QVERIFY(card.action(QStringLiteral("mnuEksportuj"))->isEnabled());
    QVERIFY(!card.foto->findChild<QToolButton *>(QStringLiteral("newPatientButton"))->isEnabled());

    typeText(card.box(QStringLiteral("Nazwisko")), QStringLiteral("X"));
    typeText(card.box(QStringLiteral("Kasa")), QStringLiteral("Kasa Śląska")); // locked like every box
    // The tick box is clicked too; like the typing above, this must not leave an edit that the
    // move or the close would store.
    QTest::mouseClick(card.box<QCheckBox>(QStringLiteral("K")), Qt::LeftButton);
    // Called directly, past the disabled button and menu entry, so the method itself has to refuse
    // a reader. The count of 2 below proves it.
    card.foto->addPatient();
    card.foto->moveNext();
    QCOMPARE(card.box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Lis")); // paging still works
    // Closing is one more moment at which a waiting change would be stored, so the records are
    // compared after it.
    card.foto->close();

    QCOMPARE(card.storedCount(), 2);
    QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Nowak"));
    QCOMPARE(card.stored(1, QStringLiteral("Kasa")).toString(), QString());
    QCOMPARE(card.stored(1, QStringLiteral("K")).toBool(), false);
    QCOMPARE(card.foto->statusPanel(4)->text(), QStringLiteral("Uprawnienia: Odczyt"));
}

void CardTest::freshInstallationWithoutPatients()
{
    Card card;
    QVERIFY(card.foto);
    // The highest level, so the locked boxes below are due to the missing record and not to the
    // user's rights.
    card.login(QStringLiteral("Admin"), QStringLiteral("3"));
    QVERIFY(card.foto->isVisible());
    QCOMPARE(card.foto->statusPanel(5)->text(), QStringLiteral("Ilość pozycji:0"));
    // Nothing typed could be kept, so the boxes wait for the first card.
    QVERIFY(card.box(QStringLiteral("Nazwisko"))->isReadOnly());
    // From here to the count, everything a user might try on an empty card: typing, ticking,
    // moving forward, to the last and to the first. None of it may create a record or bring up a
    // message.
    typeText(card.box(QStringLiteral("Nazwisko")), QStringLiteral("Nowak"));
    QTest::mouseClick(card.box<QCheckBox>(QStringLiteral("K")), Qt::LeftButton);
    card.foto->moveNext();
    card.foto->moveLast();
    QTest::mouseClick(card.foto->findChild<QToolButton *>(QStringLiteral("firstButton")), Qt::LeftButton);
    QCOMPARE(card.storedCount(), 0);
    QVERIFY(card.dialogs().shown().isEmpty());
    QVERIFY(card.foto->visits().isEmpty());

    card.foto->addPatient();
    QCOMPARE(card.storedCount(), 1);
    // The first card unlocks the boxes that a writer may use. The key stays read only, since the
    // store gives it.
    QVERIFY(!card.box(QStringLiteral("Nazwisko"))->isReadOnly());
    QVERIFY(card.box(QStringLiteral("Id"))->isReadOnly());
    typeText(card.box(QStringLiteral("Nazwisko")), QStringLiteral("Lis"));
    QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Lis"));
}

void CardTest::addingTwoCards()
{
    Card card;
    QVERIFY(card.foto);
    card.login(QStringLiteral("Ewa"), QStringLiteral("2"));
    // The two ways of adding, the button and the menu entry, one after the other. The checks below
    // expect the same result from both.
    QTest::mouseClick(card.foto->findChild<QToolButton *>(QStringLiteral("newPatientButton")), Qt::LeftButton);
    card.action(QStringLiteral("mnuDodaj"))->trigger();

    QCOMPARE(card.storedCount(), 2);
    QCOMPARE(card.foto->statusPanel(5)->text(), QStringLiteral("Ilość pozycji:2"));
    QCOMPARE(card.foto->statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:2"));
    QCOMPARE(card.box(QStringLiteral("Id"))->text(), QStringLiteral("2"));
    for (int id : {1, 2}) {
        QCOMPARE(card.stored(id, QStringLiteral("Id")).toInt(), id);
        // The card number follows the key, and the user is the one who logged in, here "Ewa".
        QCOMPARE(card.stored(id, QStringLiteral("NrKart")).toString(), QString::number(id));
        QCOMPARE(card.stored(id, QStringLiteral("DataUtw")).toString(), QStringLiteral("15.06.09"));
        QCOMPARE(card.stored(id, QStringLiteral("User")).toString(), QStringLiteral("Ewa"));
        // The installation starts with the first name of the list and its code.
        QCOMPARE(card.stored(id, QStringLiteral("Woj")).toString(), QStringLiteral("Warszawskie"));
        QCOMPARE(card.stored(id, QStringLiteral("WojKod")).toString(), QStringLiteral("01"));
    }
    // Adding leaves the user's level as it was at the login.
    QCOMPARE(card.program().CurrentLevel, QStringLiteral("2"));

    // A new card takes the name from this setting at the moment it is added. The code is not set
    // here: "53" is found from the name "Opolskie".
    card.program().settings.setValue(QStringLiteral("WojStart"), QStringLiteral("Opolskie"));
    card.foto->addPatient();
    QCOMPARE(card.stored(3, QStringLiteral("Woj")).toString(), QStringLiteral("Opolskie"));
    QCOMPARE(card.stored(3, QStringLiteral("WojKod")).toString(), QStringLiteral("53"));
}

void CardTest::navigatorAndStatusPanels()
{
    Card card({cardPatient(QStringLiteral("Nowak")), cardPatient(QStringLiteral("Lis")),
               cardPatient(QStringLiteral("Wilk"))});
    QVERIFY(card.foto);
    // Gives the surname and the position as one text, so a single comparison shows whether the
    // boxes and the panel moved together.
    const auto click = [&](const char *name) {
        QTest::mouseClick(card.foto->findChild<QToolButton *>(QLatin1String(name)), Qt::LeftButton);
        return card.box(QStringLiteral("Nazwisko"))->text() + QLatin1Char(' ') + card.foto->statusPanel(6)->text();
    };
    QCOMPARE(click("nextButton"), QStringLiteral("Lis Bieżąca pozycja:2"));
    QCOMPARE(click("lastButton"), QStringLiteral("Wilk Bieżąca pozycja:3"));
    // At the last record "next" stays where it is, and "previous" does the same at the first.
    // Neither goes round to the other end.
    QCOMPARE(click("nextButton"), QStringLiteral("Wilk Bieżąca pozycja:3"));
    QCOMPARE(click("firstButton"), QStringLiteral("Nowak Bieżąca pozycja:1"));
    QCOMPARE(click("previousButton"), QStringLiteral("Nowak Bieżąca pozycja:1"));
    // Panels 1 and 2 show the date and the time of the test clock.
    QCOMPARE(card.foto->statusPanel(1)->text(), QStringLiteral("15.06.09"));
    QCOMPARE(card.foto->statusPanel(2)->text(), QStringLiteral("10:30"));
}

void CardTest::closingSavesPendingEdit()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("3"));
    // "op" is completed to "Opolskie", and a completed name waits for its box to be left.
    typeText(card.box<QComboBox>(QStringLiteral("Woj")), QStringLiteral("op")); // completed: waits
    QTest::mouseClick(card.box<QCheckBox>(QStringLiteral("Urodziny")), Qt::LeftButton);
    // Two changes are waiting, the name and the tick. The button has to store both before the
    // program ends, the code "53" along with the name.
    QTest::mouseClick(card.foto->findChild<QToolButton *>(QStringLiteral("endButton")), Qt::LeftButton);
    QVERIFY(card.program().endWasRequested());
    QCOMPARE(card.stored(1, QStringLiteral("Woj")).toString(), QStringLiteral("Opolskie"));
    QCOMPARE(card.stored(1, QStringLiteral("WojKod")).toString(), QStringLiteral("53"));
    QCOMPARE(card.stored(1, QStringLiteral("Urodziny")).toBool(), true);
}

void CardTest::endMenuSavesAWaitingChange()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("3"));
    typeText(card.box<QComboBox>(QStringLiteral("Woj")), QStringLiteral("op"));
    // The same ending as by the button, but through the menu, where no click on another widget
    // takes the focus out of the voivodeship box first.
    card.action(QStringLiteral("mnuKoniec"))->trigger();
    QVERIFY(card.program().endWasRequested());
    // Ending at once drops nothing the user chose.
    QCOMPARE(card.stored(1, QStringLiteral("Woj")).toString(), QStringLiteral("Opolskie"));
}

void CardTest::loginAfterMendedPathsBindsAgain()
{
    // Start-up loaded the card on a data directory that did not hold the
    // databases; the paths were mended and start-up ran again before the login.
    Card card({cardPatient(QStringLiteral("Nowak"))}, false);
    QVERIFY(card.installation.isValid());
    const QString dataDir = card.program().DataDir;
    // A folder that does not exist, so the load finds no databases. The right path is kept in
    // `dataDir` for the second round.
    card.program().DataDir = card.installation.root() + QStringLiteral("/brak/");
    card.load();
    // Without a database there is no record set at all, and the boxes are locked as they are for a
    // reader.
    QVERIFY(!card.foto->patients());
    QVERIFY(card.box(QStringLiteral("Nazwisko"))->isReadOnly());

    card.program().DataDir = dataDir;
    // Loading runs a second time on the same window. The login after it has to show the record now
    // found and bind the boxes to it; the typing at the end proves that saves arrive.
    card.program().loadMainWindows();
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    QCOMPARE(card.box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Nowak"));
    QCOMPARE(card.foto->statusPanel(5)->text(), QStringLiteral("Ilość pozycji:1"));
    typeText(card.box(QStringLiteral("Imie")), QStringLiteral("Jan"));
    QCOMPARE(card.stored(1, QStringLiteral("Imie")).toString(), QStringLiteral("Jan"));
}

void CardTest::loginShowsAdminMenuAndPanels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("adminMenu");
    QTest::addColumn<QString>("levelPanel");

    QTest::newRow("administrator") << "3" << true << "Uprawnienia: Administrator";
    QTest::newRow("read and write") << "2" << false << "Uprawnienia: Odczyt-Zapis";
    QTest::newRow("reader") << "1" << false << "Uprawnienia: Odczyt";
    // A user without a level still gets the panel's label, with nothing behind it, and no
    // administrator's menu.
    QTest::newRow("no level") << "" << false << "Uprawnienia: ";
}

void CardTest::loginShowsAdminMenuAndPanels()
{
    QFETCH(QString, level);
    QFETCH(bool, adminMenu);
    QFETCH(QString, levelPanel);
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    // Before the login the menu is hidden, so its state afterwards is the login's work in each
    // row.
    QVERIFY(!card.foto->adminMenu()->menuAction()->isVisible());
    card.login(QStringLiteral("Admin"), level);
    QVERIFY(card.foto->isVisible());
    // A QMenu's place in the menu bar is shown or hidden by its menuAction(); the QMenu itself is
    // visible just while it is open.
    QCOMPARE(card.foto->adminMenu()->menuAction()->isVisible(), adminMenu);
    QCOMPARE(card.foto->statusPanel(3)->text(), QStringLiteral("Użytkownik: Admin"));
    QCOMPARE(card.foto->statusPanel(4)->text(), levelPanel);
}

void CardTest::homeTelephoneWarning_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("warnings");
    // The warning is meant for the middle level. The administrator and the reader enter the same
    // box without one.
    QTest::newRow("read and write warns") << "2" << 1;
    QTest::newRow("administrator") << "3" << 0;
    QTest::newRow("reader") << "1" << 0;
}

void CardTest::homeTelephoneWarning()
{
    QFETCH(QString, level);
    QFETCH(int, warnings);
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), level);
    QVERIFY(card.show());
    // Entering the box brings the warning, and the window has to be shown for the focus to arrive.
    card.box(QStringLiteral("Telefon"))->setFocus();
    QCOMPARE(card.dialogs().messages().count(QStringLiteral("UWAGA!!! Groźba usunięcia zdjęcia z bazy danych")),
             warnings);
    QTest::mouseClick(card.box(QStringLiteral("Telefon")), Qt::LeftButton);
    // The box already has the focus, yet the click warns again. That makes two messages at level
    // "2" and none for the others, hence the doubled count.
    QCOMPARE(card.dialogs().messages().size(), 2 * warnings);
}

void CardTest::visitListAndOwnership()
{
    Card card({cardPatient(QStringLiteral("Nowak"), QStringLiteral("Anna")), cardPatient(QStringLiteral("Lis"))});
    QVERIFY(card.foto);
    // Each line of the file holds a date, a title and a number. The list shows the first two; the
    // third goes to VisitListIds.
    card.writeVisitList(1, {QStringLiteral("\"05.05.98\",\"Badanie\",3"), QStringLiteral("\"07.05.98\",\"Porada\",9")});
    // The card was loaded before the file was written, so it is read again by hand.
    card.foto->readVisitList();
    card.login(QStringLiteral("anna"), QStringLiteral("3"));

    auto *list = card.foto->findChild<QAbstractItemView *>(QStringLiteral("visitList"));
    QCOMPARE(list->model()->rowCount(), 2);
    // Every row as high as the first: no row is measured on its own.
    QVERIFY(list->visualRect(list->model()->index(0, 0)).height() > 0);
    QCOMPARE(list->visualRect(list->model()->index(1, 0)).height(), list->visualRect(list->model()->index(0, 0)).height());
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("07.05.98      Porada"));
    // The numbers lie in the order of the rows, so row 1 belongs to visit 9. The 0 marks the first
    // place behind the last visit.
    QCOMPARE(card.program().VisitListIds.mid(0, 3), (QList<int>{3, 9, 0}));

    // Letter case counts: "anna" does not own Anna's card, administrator or not.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    // The click on the second row is refused and names the owner as written on the card. Level "3"
    // does not help.
    QCOMPARE(card.dialogs().lastMessage(), QStringLiteral("Pacjent użytkownika: Anna\rBrak dostępu do danych"));
    QCOMPARE(card.dialogs().messages().size(), 1);

    // The user is changed without a new login, so nothing but the name's capital letter differs.
    // The same row then opens no further message and becomes the current one.
    card.program().CurrentUser = QStringLiteral("Anna");
    card.foto->visitClicked(1);
    QCOMPARE(card.dialogs().messages().size(), 1);
    QCOMPARE(list->currentIndex().row(), 1);

    card.foto->moveNext(); // no visit list file
    // The old rows must go when the next patient has no file, and the first number falls back to
    // 0; otherwise the list would offer another patient's visits.
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(card.foto->statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:2"));
    QCOMPARE(card.program().VisitListIds.value(0), 0);
}

void CardTest::visitListLongerThanHundred()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    QStringList lines;
    // The numbers run from 100001 to 100150, too large for 16 bits, so a narrower type on the way
    // would spoil them.
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("\"01.01.09\",\"Wizyta %1\",%2").arg(i).arg(100000 + i);
    card.writeVisitList(1, lines);
    card.foto->readVisitList();
    QCOMPARE(card.foto->visits().size(), 150);
    // VisitListIds has grown to hold the longer list: the last row, index 149, still finds its
    // number 100150.
    QCOMPARE(card.program().VisitListIds.size(), 150);
    QCOMPARE(card.program().VisitListIds.at(149), 100150);
}

void CardTest::searchMenuPastDiseases()
{
    // The one to be found comes second, so the card has to move for the test to pass.
    QVariantMap asthma = cardPatient(QStringLiteral("Lis"));
    asthma.insert(QStringLiteral("choroby"), QStringLiteral("Astma oskrzelowa"));
    Card card({cardPatient(QStringLiteral("Nowak")), asthma});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    // The answer is queued first, because the command asks for it while trigger() is still
    // running.
    card.dialogs().answerText(QStringLiteral("astma"));
    card.action(QStringLiteral("mnuPrzebyteChoroby"))->trigger();
    QCOMPARE(card.dialogs().shown().first().text, QStringLiteral("Podaj Przebyte choroby"));
    // "astma" finds "Astma oskrzelowa": letter case does not matter and a part of the text is
    // enough.
    QCOMPARE(card.box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Lis"));
    QCOMPARE(card.foto->statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:2"));
    // After a search the card still saves what is typed.
    typeText(card.box(QStringLiteral("Imie")), QStringLiteral("Ola"));
    // Stored under key 2, so the boxes are bound to the record the search moved to.
    QCOMPARE(card.stored(2, QStringLiteral("Imie")).toString(), QStringLiteral("Ola"));
}

void CardTest::dictionariesFillFields()
{
    QVariantMap record = cardPatient(QStringLiteral("Nowak"));
    record.insert(QStringLiteral("choroby"), QStringLiteral("Astma"));
    record.insert(QStringLiteral("Wyksz"), QStringLiteral("wyższe"));
    Card card({record});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));

    // F2 in the field: the general dictionary over education, whose entry replaces the field.
    QTest::keyClick(card.box(QStringLiteral("Wyksz")), Qt::Key_F2);
    auto &general = card.program().window<ULICA>();
    QVERIFY(general.isVisible());
    QCOMPARE(general.table(), QStringLiteral("Wyksz"));
    // The dictionary window is shared by several fields; this value tells it which box gets the
    // chosen entry.
    QCOMPARE(card.program().DictionaryTarget, QStringLiteral("Foto.Text22"));
    // Read before inserting, to know what the box should receive whatever the dictionary happens
    // to list first.
    const QString education = general.currentEntry();
    QVERIFY(!education.isEmpty());
    general.insertEntry();
    QCOMPARE(card.box(QStringLiteral("Wyksz"))->text(), education);
    // The entry replaced "wyższe" and was stored at once, though it came from another window and
    // not from keys.
    QCOMPARE(card.stored(1, QStringLiteral("Wyksz")).toString(), education);

    // The picture button beside past diseases: the disease joins the list.
    QTest::mouseClick(card.foto->findChild<QToolButton *>(QStringLiteral("dictionarychoroby")), Qt::LeftButton);
    auto &diseases = card.program().window<BazaChor>();
    QCOMPARE(diseases.table(), QStringLiteral("Choroby"));
    const QString disease = diseases.currentEntry();
    diseases.insertEntry();
    // Past diseases are a list: the old "Astma" stays and the new one follows after a comma and a
    // space.
    QCOMPARE(card.stored(1, QStringLiteral("choroby")).toString(), QStringLiteral("Astma, ") + disease);

    // F2 in the surname opens the patient-name lookup, which moves the card.
    QTest::keyClick(card.box(QStringLiteral("Nazwisko")), Qt::Key_F2);
    // The same key opens a different window here, one that looks through the patients instead of a
    // dictionary.
    QCOMPARE(card.program().window<BazaNazw>().table(), QStringLiteral("pacjenci"));
}

void CardTest::findNextButtonAndBalloons()
{
    // "kow" occurs in the first and third surname but not in the second, so both the way forward
    // and the way round can be seen.
    Card card({cardPatient(QStringLiteral("Kowalski")), cardPatient(QStringLiteral("Lis")),
               cardPatient(QStringLiteral("Nowikow"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    QVERIFY(card.show());
    auto *findNext = card.foto->findChild<QToolButton *>(QStringLiteral("findNextButton"));
    HelpBalloon *balloon = card.foto->findChild<HelpBalloon *>();
    QVERIFY(balloon);

    QTest::mouseClick(findNext, Qt::LeftButton); // nothing searched yet: nothing happens
    QCOMPARE(card.box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Kowalski"));
    QTest::mouseMove(findNext, QPoint(4, 4));
    // The balloon comes up a while after the pointer stops, so its state is waited for.
    QTRY_VERIFY(balloon->isShown());
    QTRY_COMPARE(balloon->label()->text(), QStringLiteral("Klucz nie zdefiniowany"));

    card.dialogs().answerText(QStringLiteral("kow"));
    card.action(QStringLiteral("mnuNazwiska"))->trigger();
    // The search starts behind the current record: standing on "Kowalski", it finds "Nowikow",
    // which also shows that the letters may stand in the middle of a name.
    QCOMPARE(card.box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Nowikow"));
    // The pointer goes to another button and back, so that the balloon is made anew. Its text then
    // names the field and the key of the last search.
    QTest::mouseMove(card.foto->findChild<QToolButton *>(QStringLiteral("newPatientButton")), QPoint(4, 4));
    QTRY_COMPARE(balloon->label()->text(), QStringLiteral("Nowy pacjent"));
    QTest::mouseMove(findNext, QPoint(5, 5));
    QTRY_COMPARE(balloon->label()->text(), QStringLiteral("Nazwisko=kow"));

    // Behind the third record there is nothing left, and the card asks before it starts again from
    // the first. Queued "yes", the search ends at "Kowalski".
    card.dialogs().answerConfirm(true); // nothing after the last one: from the start
    QTest::mouseClick(findNext, Qt::LeftButton);
    // A click takes the balloon away, so it does not cover the card that has just changed.
    QVERIFY(!balloon->isShown());
    QCOMPARE(card.box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Kowalski"));
    QCOMPARE(card.foto->statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:1"));
}

void CardTest::exportThenImportCard()
{
    QVariantMap record = cardPatient(QStringLiteral("Żak"), QStringLiteral("Anna"));
    record.insert(QStringLiteral("Imie"), QStringLiteral("Łucja"));
    Card card({record});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    typeText(card.box(QStringLiteral("Kasa")), QStringLiteral("Śl"));
    // The tick has not been stored when the export begins. It has to be in the file all the same,
    // as the imported card shows at the end.
    QTest::mouseClick(card.box<QCheckBox>(QStringLiteral("Wielkanoc")), Qt::LeftButton); // waits for a save

    const QString file = card.installation.root() + QStringLiteral("/zak.kar");
    card.dialogs().answerText(file);
    QTest::mouseClick(card.foto->findChild<QToolButton *>(QStringLiteral("exportButton")), Qt::LeftButton);
    QVERIFY(QFile::exists(file));

    // The same path answers the import's question, so the record comes back as a second patient
    // and the first stays.
    card.dialogs().answerText(file);
    card.action(QStringLiteral("mnuImportuj"))->trigger();
    QCOMPARE(card.storedCount(), 2);
    QCOMPARE(card.foto->statusPanel(5)->text(), QStringLiteral("Ilość pozycji:2"));
    // The card moves to the imported record, which is the last one.
    QCOMPARE(card.foto->statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:2"));
    QCOMPARE(card.box(QStringLiteral("Imie"))->text(), QStringLiteral("Łucja"));
    QCOMPARE(card.stored(2, QStringLiteral("Kasa")).toString(), QStringLiteral("Śl"));
    QCOMPARE(card.stored(2, QStringLiteral("Wielkanoc")).toBool(), true);
    // The owner comes from the file: "Anna", not "Admin", who is logged in and did the import.
    QCOMPARE(card.stored(2, QStringLiteral("User")).toString(), QStringLiteral("Anna"));
}

void CardTest::rightButtonOnBackgroundShowsFileMenu()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    card.login(QStringLiteral("Admin"), QStringLiteral("2"));
    QVERIFY(card.show());
    QWidget *background = card.foto->centralWidget();
    // Sent to the central widget itself at a point near its corner, since a box under the pointer
    // would show a menu of its own.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), background->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(background, &click);
    QTRY_VERIFY(card.foto->fileMenu()->isVisible());
    // An open popup holds the input, so it is closed before the card is destroyed.
    card.foto->fileMenu()->hide();
}

void CardTest::bottomPaneAndMenus()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    auto *selector = card.foto->findChild<QComboBox *>(QStringLiteral("paneSelector"));
    auto *areas = card.foto->findChild<QStackedWidget *>(QStringLiteral("paneAreas"));
    QCOMPARE(selector->count(), 8);
    QCOMPARE(selector->currentText(), QStringLiteral("Leczenie szpitalne"));
    // isAncestorOf() is false for the widget itself, so both cases are allowed: the box inside the
    // area, or the box being the area.
    QVERIFY(areas->currentWidget()->isAncestorOf(card.box<QPlainTextEdit>(QStringLiteral("Operacje")))
            || areas->currentWidget() == card.box<QPlainTextEdit>(QStringLiteral("Operacje")));
    // Chosen by its text, so the order of the eight entries may change. The selector and the
    // stacked areas have to move together.
    selector->setCurrentIndex(selector->findText(QStringLiteral("Zgon")));
    QVERIFY(areas->currentWidget()->isAncestorOf(card.box(QStringLiteral("DZg"))));

    card.action(QStringLiteral("mnuOProgramie"))->trigger();
    QCOMPARE(card.dialogs().shown().last().title, QStringLiteral("O programie..."));
    const QString about = card.dialogs().lastMessage();
    // The version line ends with a carriage return, the line break these messages use.
    QVERIFY2(about.startsWith(ProgramInfo::versionLine() + QLatin1Char('\r')), qPrintable(about));
    QVERIFY(about.contains(QString::fromLatin1(BuildInfo::version())));
    // qVersion() is the Qt library running now. For SQLite the major number is compared, so a
    // newer 3.x does not break the test.
    QVERIFY2(about.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) + QStringLiteral(", SQLite 3.")),
             qPrintable(about));
    // The paths are shown with the platform's separators, so the expected ones are converted the
    // same way.
    QVERIFY(about.contains(QStringLiteral("Katalog aplikacji: ") + QDir::toNativeSeparators(card.program().AppDir)));
    QVERIFY(about.contains(QStringLiteral("Katalog baz danych: ") + QDir::toNativeSeparators(card.program().DataDir)));
    QVERIFY(about.contains(QStringLiteral("Dziennik: ") + QDir::toNativeSeparators(card.program().log().filePath())));

    QCOMPARE(card.action(QStringLiteral("mnuKoniec"))->text(), QStringLiteral("&Koniec"));
    QVERIFY(card.action(QStringLiteral("mnuSiec"))->isEnabled());
}

void CardTest::menusOpenTheirWindows()
{
    Card card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.foto);
    // Level "3", because the administrator's commands are among those triggered.
    card.login(QStringLiteral("Admin"), QStringLiteral("3"));
    Program &program = card.program();

    card.action(QStringLiteral("mnuPomocNaTemat"))->trigger();
    QVERIFY(program.window<HelpWindow>().page()->isVisible());
    // Both help commands use one window. It is hidden between them, so the keyword box can be
    // visible just because the second command showed it.
    program.window<HelpWindow>().hide();
    card.action(QStringLiteral("mnuSpisTresci"))->trigger();
    QVERIFY(program.window<HelpWindow>().keywordBox()->isVisible());

    card.action(QStringLiteral("mnuZakladanieHasla"))->trigger();
    // The window serves more than one purpose, so being open is not enough: the command has to put
    // it in the mode for creating.
    QCOMPARE(program.window<Admin>().mode(), Admin::Mode::Creation);
    card.action(QStringLiteral("mnuUsuwanieHasla"))->trigger();
    QVERIFY(program.window<BazaHas>().isVisible());
    card.action(QStringLiteral("mnuPracownicy"))->trigger();
    QVERIFY(program.window<Pracownicy>().isVisible());
    card.action(QStringLiteral("mnuSiec"))->trigger();
    QVERIFY(program.window<Siec>().isVisible());
    // Opened from the menu, the window must not leave a restart of the start-up waiting.
    QVERIFY(!program.StartupRestartPending);
    card.action(QStringLiteral("mnuDzien"))->trigger();
    QVERIFY(program.window<Termin>().isVisible());

    card.action(QStringLiteral("mnuNotatki"))->trigger();
    QVERIFY(program.window<Memo>().isVisible());
    card.action(QStringLiteral("mnuStopka"))->trigger();
    QVERIFY(program.window<Stopka>().isVisible());
    card.action(QStringLiteral("mnuKartaSredni"))->trigger();
    // The level comes from the menu entry chosen, 2 here and 3 for the visit below, so the two
    // entries cannot be mixed up unnoticed.
    QCOMPARE(program.window<KonfPrint>().level(), 2);
    card.action(QStringLiteral("mnuWizytaPodstawowy"))->trigger();
    QCOMPARE(program.window<KonfPrintW>().level(), 3);
    // The two are separate windows: opening the second leaves the first open, each with its own
    // level.
    QVERIFY(program.window<KonfPrint>().isVisible() && program.window<KonfPrintW>().isVisible());
    card.action(QStringLiteral("mnuWojewodztwo"))->trigger();
    QVERIFY(program.window<Ustawienia>().isVisible());
}

void CardTest::screenshot()
{
    KURANDIS_SCREENSHOTS_WANTED();
    // Long names and Polish letters show at once in the picture whether a box is too narrow or a
    // font lacks a glyph. The age, 47, fits the birth year 1962 and the test clock's 2009.
    QVariantMap record = cardPatient(QStringLiteral("Kowalska-Żółkiewska"));
    record.insert(QStringLiteral("Imie"), QStringLiteral("Małgorzata"));
    record.insert(QStringLiteral("Adres"), QStringLiteral("ul. Źródlana 5"));
    record.insert(QStringLiteral("Miasto"), QStringLiteral("Łódź"));
    record.insert(QStringLiteral("Woj"), QStringLiteral("Łódzkie"));
    record.insert(QStringLiteral("WojKod"), QStringLiteral("47"));
    record.insert(QStringLiteral("Rur"), QStringLiteral("1962"));
    record.insert(QStringLiteral("Wiek"), QStringLiteral("47"));
    record.insert(QStringLiteral("K"), true);
    record.insert(QStringLiteral("Operacje"), QStringLiteral("Usunięcie wyrostka robaczkowego (1980)"));
    Card card({record});
    QVERIFY(card.foto);
    card.writeVisitList(1, {QStringLiteral("\"05.05.09\",\"Badanie\",1")});
    // Written after the card was loaded, so the list has to be read again to appear in the
    // picture.
    card.foto->readVisitList();
    card.login(QStringLiteral("Admin"), QStringLiteral("3"));
    QVERIFY(card.show());
    QVERIFY(Screenshots::save(*card.foto, QStringLiteral("foto")));
    // A reader sees every box read only.
    card.login(QStringLiteral("Czytelnik"), QStringLiteral("1"));
    QVERIFY(card.show());
    QVERIFY(Screenshots::save(*card.foto, QStringLiteral("foto-odczyt")));
}

// Supplies main(). The class with Q_OBJECT stands in a .cpp file, so its generated code has to be
// included in this same file, after the class.
QTEST_MAIN(CardTest)
#include "CardTest.moc"
