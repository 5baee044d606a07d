// The employee register driven as a user would: typing into its boxes,
// leaving them, paging and adding, then reading the table back.
#include "app/Amount.h"
#include "app/BoundForm.h"
#include "employees/PayRate.h"
#include "employees/Pracownicy.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/Screenshots.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

const QString table = QStringLiteral("Pracownicy");
// The telephone tests count messages equal to this whole text, so it has to match the register's
// wording letter for letter.
const QString telephoneWarning = QStringLiteral("UWAGA!!! Groźba usunięcia zdjęcia z bazy danych");

// Expected amounts are written with a point and turned into the separator that Amount reports:
// with a comma, "1500.00" becomes "1500,00". Every point is replaced, so pass only text in which a
// point is the decimal mark.
QString withSeparator(const QString &pointText)
{
    return QString(pointText).replace(QLatin1Char('.'), Amount::decimalSeparator());
}

} // namespace

// Runs the register window against an installation built afresh for each test or data row. A test
// seeds rows and sets the user level first, then calls openRegister(), and from there acts through
// the widgets. Results are checked on two sides: what the window shows, and what stored() reads
// from the table without going through the window. A value that is shown but was never saved
// therefore fails.
class EmployeesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a _data function before init() for its rows, so data functions can't use the
    // installation, the table or the window.
    void init();
    void cleanup();

    void openingShowsFirstEmployeeAndStatus();
    void navigatorStopsAtEndsAndSavesTicks();
    void typingSavesEveryCharacter();
    void ageFollowsBirthYear_data();
    void ageFollowsBirthYear();
    void payRateReformattedOnLeaving_data();
    void payRateReformattedOnLeaving();
    void payRateRule_data();
    void payRateRule();
    void dismissalDateChecked_data();
    void dismissalDateChecked();
    void addingNumbersAfterLargest_data();
    void addingNumbersAfterLargest();
    void readOnlyLevelSavesNothing();
    void missingDatabaseShowsNothing();
    void telephoneWarningOnlyAtReadWrite_data();
    void telephoneWarningOnlyAtReadWrite();
    void screenshot();

private:
    // These accessors dereference what init() builds, so they are valid only between init() and
    // cleanup().
    Program &program() { return m_installation->program(); }
    ScriptedDialogs &dialogs() { return m_installation->dialogs; }
    StoredTable &employees() { return *m_employees; }
    // Appends employees, each named "Pracownik <number>".
    void addEmployees(int count);
    // Removes employees as another tool would; the register never does.
    void removeEmployees(const QList<int> &numbers);
    void setStored(int number, const QString &field, const QVariant &value);
    // Reads the table directly and not the boxes, which is what lets a test tell a saved edit from
    // a displayed one.
    QVariant stored(int number, const QString &field) { return employees().value(number, field); }
    int storedCount() { return employees().count(); }
    Pracownicy &openRegister();
    QLineEdit *box(const QString &field) { return m_driver->box<QLineEdit>(field); }
    // Focus to `field`, then to another box, as a user moving on with Tab.
    void enterAndLeave(const QString &field, const QString &next = QStringLiteral("Nazwisko"));

    // Declared first because the table and the driver are built on parts of it. Members are
    // destroyed in reverse order, so it also goes last if cleanup() has not emptied them.
    std::unique_ptr<TestInstallation> m_installation;
    std::optional<StoredTable> m_employees;
    std::optional<WindowDriver> m_driver;
    // Not owned: it points at the window handed out by program(), and is null until openRegister()
    // has run.
    Pracownicy *m_window = nullptr;
};

void EmployeesTest::init()
{
    m_installation = std::make_unique<TestInstallation>();
    QVERIFY2(m_installation->isValid(), qPrintable(m_installation->error()));
    // The expected ages and the date panel all rest on this day: a birth year of 1960 gives 1998 -
    // 1960 = 38. Moving the clock means working out those values again.
    m_installation->clock.set(QDate(1998, 6, 1));
    m_employees.emplace(*m_installation, Schema::mainDatabase(), table);
    program().CurrentUser = QStringLiteral("Admin");
    // Tests start at level "3". One that needs another level sets it before openRegister(), so
    // that the window opens with it.
    program().CurrentLevel = QStringLiteral("3");
    m_window = nullptr;
}

// Takes things down in the reverse of the order they were built: the driver refers to the window
// and the dialogs, and both are reached through the installation, which has to go last.
void EmployeesTest::cleanup()
{
    m_window = nullptr;
    m_driver.reset();
    m_employees.reset();
    m_installation.reset();
}

// A failed QVERIFY in a helper marks the test as failed but returns only from the helper, so the
// calling test still runs on.
void EmployeesTest::addEmployees(int count)
{
    for (int i = 0; i < count; ++i) {
        const int number = employees().add({});
        QVERIFY(number > 0);
        // The name is built from the number the table gave, not from the loop counter, so name and
        // number still agree when rows already exist or some have been removed.
        QVERIFY(employees().set(number, QStringLiteral("Nazwisko"), QStringLiteral("Pracownik %1").arg(number)));
    }
}

void EmployeesTest::removeEmployees(const QList<int> &numbers)
{
    for (const int number : numbers)
        QVERIFY(employees().remove(number));
}

void EmployeesTest::setStored(int number, const QString &field, const QVariant &value)
{
    QVERIFY(employees().set(number, field, value));
}

Pracownicy &EmployeesTest::openRegister()
{
    // Rows have to be in place before this point, because the register reads the table when it
    // opens.
    m_window = &program().window<Pracownicy>();
    m_driver.emplace(*m_window, dialogs());
    m_window->open();
    // Inactive windows don't get the focus changes that the checks on entering and leaving a box
    // depend on. This only warns, so tests that need no focus can still pass.
    if (!QTest::qWaitForWindowActive(m_window))
        qWarning("the register did not become the active window");
    return *m_window;
}

// The two names must differ, otherwise the focus never leaves the box. With the default second
// name, that rules out "Nazwisko" as the first.
void EmployeesTest::enterAndLeave(const QString &field, const QString &next)
{
    m_driver->enter(field);
    m_driver->enter(next);
}

void EmployeesTest::openingShowsFirstEmployeeAndStatus()
{
    addEmployees(3);
    // Only the year is stored and "Wiek" is left unset, so the 38 expected below can come only
    // from the calculation: 1998 - 1960.
    setStored(1, QStringLiteral("Rur"), QStringLiteral("1960"));
    program().CurrentUser = QStringLiteral("Kasia");
    program().CurrentLevel = QStringLiteral("2");

    Pracownicy &window = openRegister();
    QCOMPARE(window.windowTitle(), QStringLiteral("Pracownicy"));
    QCOMPARE(box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Pracownik 1"));
    QCOMPARE(box(QStringLiteral("Id"))->text(), QStringLiteral("1"));
    QVERIFY(box(QStringLiteral("Id"))->isReadOnly());
    // The age follows the stored year as soon as the record is shown.
    QCOMPARE(box(QStringLiteral("Wiek"))->text(), QStringLiteral("38"));
    QCOMPARE(window.statusPanel(1)->text(), QStringLiteral("01.06.98"));
    QCOMPARE(window.statusPanel(2)->text(), QStringLiteral("10:30"));
    QCOMPARE(window.statusPanel(3)->text(), QStringLiteral("Użytkownik: Kasia"));
    QCOMPARE(window.statusPanel(4)->text(), QStringLiteral("Uprawnienia: Odczyt-Zapis"));
    QCOMPARE(window.statusPanel(5)->text(), QStringLiteral("Ilość pozycji:3"));
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:1"));
    // The window fits its boxes: the last row stands just above the status bar.
    QLineEdit *lastRow = box(QStringLiteral("DataZw"));
    // The bottom edge of the last row is mapped into window coordinates and taken from the top of
    // the status bar. A negative result means the bar covers the row, and more than 16 means too
    // much empty space.
    const int emptyBelow = window.statusBar()->geometry().top() - lastRow->mapTo(&window, QPoint(0, lastRow->height())).y();
    QVERIFY2(emptyBelow >= 0 && emptyBelow <= 16, qPrintable(QStringLiteral("%1 px empty below the boxes").arg(emptyBelow)));

    // Only adding works; every other item is there and disabled.
    int enabled = 0;
    // Two checks work together: an enabled item other than the add action fails inside the loop,
    // and the final count of 1 fails if nothing is enabled at all.
    for (QMenu *menu : window.menus()) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                ++enabled;
                QCOMPARE(action, window.addAction());
            }
        }
    }
    QCOMPARE(enabled, 1);
    QVERIFY(dialogs().messages().isEmpty());
}

void EmployeesTest::navigatorStopsAtEndsAndSavesTicks()
{
    addEmployees(3);
    Pracownicy &window = openRegister();
    auto *next = window.findChild<QToolButton *>(QStringLiteral("nextButton"));
    auto *previous = window.findChild<QToolButton *>(QStringLiteral("previousButton"));
    auto *first = window.findChild<QToolButton *>(QStringLiteral("firstButton"));
    auto *last = window.findChild<QToolButton *>(QStringLiteral("lastButton"));
    QVERIFY(next && previous && first && last);

    // A tick has no save of its own: it goes with the record when the navigator leaves it.
    QTest::mouseClick(window.findChild<QCheckBox *>(QStringLiteral("K")), Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(stored(1, QStringLiteral("K")).toBool(), true);
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:2"));
    // Record 2 was never ticked, so a tick here would mean the box had kept the state of record 1.
    QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("K"))->isChecked());

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:3"));
    QCOMPARE(box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Pracownik 3"));
    // A third step from the last record must neither wrap round to the first nor run on to an
    // empty position.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:3"));
    QCOMPARE(box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Pracownik 3"));

    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Pracownik 1"));
    // The tick comes back with record 1, so it was loaded again from the record and not merely
    // left in the box.
    QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("K"))->isChecked());
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:1"));
    QTest::mouseClick(last, Qt::LeftButton);
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:3"));

    // Closing keeps a tick that no save has taken yet.
    auto *dismissed = window.findChild<QCheckBox *>(QStringLiteral("Zw"));
    // Without a position the click would go to the centre of the widget, which in a wide check box
    // can lie beyond the label and miss. Eight pixels from the left edge lands on the tick square.
    QTest::mouseClick(dismissed, Qt::LeftButton, {}, QPoint(8, dismissed->height() / 2));
    QVERIFY(dismissed->isChecked());
    QVERIFY(window.close());
    QCOMPARE(stored(3, QStringLiteral("Zw")).toBool(), true);

    // Opened again after closing, the register is read anew: another workstation's employee counts.
    addEmployees(1);
    window.open();
    QVERIFY(window.isVisible());
    QCOMPARE(window.statusPanel(5)->text(), QStringLiteral("Ilość pozycji:4"));
    // Reopening starts at the first record, not at record 3, where the window was closed.
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:1"));
}

void EmployeesTest::typingSavesEveryCharacter()
{
    addEmployees(2);
    openRegister();
    QLineEdit *surname = box(QStringLiteral("Nazwisko"));
    // Starts from empty text, so the first stored value must be "Ż" and not "Pracownik 1Ż".
    surname->clear();
    QString typed;
    // The focus stays in the box throughout, so a save made on leaving it can't account for the
    // stored text. The letters outside ASCII also check that the text survives storage unchanged.
    for (const QChar letter : QStringLiteral("Żółć")) {
        typeText(surname, QString(letter));
        typed += letter;
        QCOMPARE(stored(1, QStringLiteral("Nazwisko")).toString(), typed);
    }
    QTest::keyClick(surname, Qt::Key_Backspace);
    QCOMPARE(stored(1, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Żół"));
    // The neighbouring record shows that the edits went to the current row alone.
    QCOMPARE(stored(2, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Pracownik 2"));
    QVERIFY(!m_window->form().editPending());
}

void EmployeesTest::ageFollowsBirthYear_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("age");
    // The record starts with the age 45 stored.
    QTest::newRow("four-digit year") << "1960" << "38";
    // With the clock in 1998, differences from 1 to 109 set the age, 0 and 110 leave it, and a
    // negative one empties it: 1998 - 2005 = -7. The year arrives key by key, and the partial
    // values "1", "19" and "196" are all 110 or more years back, so the old 45 stands until the
    // fourth digit.
    QTest::newRow("born last year") << "1997" << "1";
    QTest::newRow("109 years") << "1889" << "109";
    QTest::newRow("two-digit year leaves the age") << "60" << "45";
    QTest::newRow("110 years leaves the age") << "1888" << "45";
    QTest::newRow("this year leaves the age") << "1998" << "45";
    QTest::newRow("not a number leaves the age") << "brak" << "45";
    QTest::newRow("a later year empties the age") << "2005" << "";
}

void EmployeesTest::ageFollowsBirthYear()
{
    QFETCH(QString, year);
    QFETCH(QString, age);
    addEmployees(1);
    setStored(1, QStringLiteral("Wiek"), QStringLiteral("45"));
    openRegister();
    // No birth year is stored, so opening must leave the stored age as it is. This also fixes the
    // starting value that the "leaves the age" rows rely on.
    QCOMPARE(box(QStringLiteral("Wiek"))->text(), QStringLiteral("45"));

    typeText(box(QStringLiteral("Rur")), year);
    QCOMPARE(box(QStringLiteral("Wiek"))->text(), age);
    // The year and its age are stored by the same keystroke.
    QCOMPARE(stored(1, QStringLiteral("Rur")).toString(), year);
    QCOMPARE(stored(1, QStringLiteral("Wiek")).toString(), age);
}

void EmployeesTest::payRateReformattedOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole number") << "1500" << withSeparator(QStringLiteral("1500.00"));
    QTest::newRow("not a number") << "wg umowy" << "wg umowy";
}

void EmployeesTest::payRateReformattedOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    addEmployees(1);
    openRegister();
    box(QStringLiteral("Stawka"))->setFocus(Qt::TabFocusReason);
    typeText(box(QStringLiteral("Stawka")), typed);
    // Still exactly as typed: reformatting while the user types would disturb the rest of the
    // number, so it has to wait until the focus moves on.
    QCOMPARE(box(QStringLiteral("Stawka"))->text(), typed);
    box(QStringLiteral("Nazwisko"))->setFocus(Qt::TabFocusReason);

    QCOMPARE(box(QStringLiteral("Stawka"))->text(), shown);
    // The rewritten text must reach the table too, separator included, and not only the box.
    QCOMPARE(stored(1, QStringLiteral("Stawka")).toString(), shown);
    QVERIFY(dialogs().messages().isEmpty());
}

void EmployeesTest::payRateRule_data()
{
    // Numeric results are written with a point and adapted to the separator in the test body. Rows
    // whose two columns are equal stand for text that is left alone.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole number") << "1500" << "1500.00";
    QTest::newRow("decimal comma") << "12,5" << "12.50";
    QTest::newRow("decimal point") << "12.5" << "12.50";
    QTest::newRow("rounded to cents") << "7.126" << "7.13";
    QTest::newRow("no grouping") << "1234567" << "1234567.00";
    QTest::newRow("blanks around") << " 80 " << "80.00";
    QTest::newRow("empty stays empty") << "" << "";
    QTest::newRow("text stays") << "1500 zł" << "1500 zł";
    QTest::newRow("two separators stay") << "1.500,00" << "1.500,00";
}

void EmployeesTest::payRateRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // Text left alone must not go through withSeparator(): with a comma, "1.500,00" would turn
    // into "1,500,00" and the check would fail. A new numeric row therefore needs typed text that
    // differs from its result; "12.50" giving "12.50" would be taken for plain text.
    const bool isNumber = expected != typed;
    QCOMPARE(PayRate::reformatted(typed), isNumber ? withSeparator(expected) : expected);
}

void EmployeesTest::dismissalDateChecked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("no such day") << "31.02.98" << true;
    QTest::newRow("empty: still employed") << "" << false;
    // Blanks are not the same as empty: an empty box means no dismissal and passes, while two
    // spaces are refused like any other text that is no date.
    QTest::newRow("blanks only") << "  " << true;
    QTest::newRow("not a date") << "wczoraj" << true;
    QTest::newRow("valid day") << "15.05.98" << false;
}

void EmployeesTest::dismissalDateChecked()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    addEmployees(1);
    openRegister();
    QLineEdit *date = box(QStringLiteral("DataZw"));
    date->setFocus(Qt::TabFocusReason);
    typeText(date, typed);
    // The check runs when the box loses the focus, so this move is what triggers it.
    box(QStringLiteral("Nazwisko"))->setFocus(Qt::TabFocusReason);

    if (refused) {
        // Exactly one message is expected. Emptying the box after a refusal must not set off a
        // second check that warns again.
        QCOMPARE(dialogs().shown().size(), 1);
        QCOMPARE(dialogs().shown().first().text, QStringLiteral("Niewłaściwa data"));
        QCOMPARE(dialogs().shown().first().title, QStringLiteral("Pracownicy"));
        QCOMPARE(date->text(), QString());
        QCOMPARE(stored(1, QStringLiteral("DataZw")).toString(), QString());
    } else {
        QVERIFY(dialogs().shown().isEmpty());
        QCOMPARE(date->text(), typed);
        QCOMPARE(stored(1, QStringLiteral("DataZw")).toString(), typed);
    }
}

void EmployeesTest::addingNumbersAfterLargest_data()
{
    QTest::addColumn<int>("appended");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<int>("added");
    QTest::newRow("empty register") << 0 << QList<int>{} << 1;
    QTest::newRow("numbers 1 to 7") << 7 << QList<int>{} << 8;
    // Numbers 1, 2 and 7 are three rows, yet the next number is 8: it follows the largest number
    // and not the row count, which would give 4, and the gap from 3 to 6 is not filled.
    QTest::newRow("numbers 1, 2, 7") << 7 << QList<int>{3, 4, 5, 6} << 8;
    // With 7 gone the largest number is 6, so 7 is given out again.
    QTest::newRow("last number removed") << 7 << QList<int>{7} << 7;
}

void EmployeesTest::addingNumbersAfterLargest()
{
    QFETCH(int, appended);
    QFETCH(QList<int>, removed);
    QFETCH(int, added);
    addEmployees(appended);
    removeEmployees(removed);
    // The real row count, kept apart from the numbering. For 1, 2 and 7 it is 3, while the panel
    // shows 7 before adding and 8 after, so the panel figures follow the largest number.
    const int count = appended - int(removed.size());
    Pracownicy &window = openRegister();
    QCOMPARE(window.statusPanel(5)->text(), QStringLiteral("Ilość pozycji:%1").arg(added - 1));

    window.addAction()->trigger();
    const QString number = QString::number(added);
    QCOMPARE(window.statusPanel(5)->text(), QStringLiteral("Ilość pozycji:") + number);
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:") + number);
    QCOMPARE(box(QStringLiteral("Id"))->text(), number);
    QCOMPARE(box(QStringLiteral("Nazwisko"))->text(), QString());
    QCOMPARE(storedCount(), count + 1);

    // The new, empty record is the one the user goes on to fill.
    typeText(box(QStringLiteral("Nazwisko")), QStringLiteral("Nowak"));
    QCOMPARE(stored(added, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Nowak"));
    // Typing into the new record must not touch the one before it. In the data rows, the number
    // just below the new one still exists whenever the register isn't empty.
    if (count > 0)
        QCOMPARE(stored(added - 1, QStringLiteral("Nazwisko")).toString(), QStringLiteral("Pracownik %1").arg(added - 1));
}

void EmployeesTest::readOnlyLevelSavesNothing()
{
    addEmployees(1);
    setStored(1, QStringLiteral("Rur"), QStringLiteral("1950"));
    program().CurrentLevel = QStringLiteral("1");
    Pracownicy &window = openRegister();
    QCOMPARE(window.statusPanel(4)->text(), QStringLiteral("Uprawnienia: Odczyt"));
    QVERIFY(window.employees()->isReadOnly());

    QVERIFY(box(QStringLiteral("Nazwisko"))->isReadOnly());
    typeText(box(QStringLiteral("Nazwisko")), QStringLiteral("X"));
    QCOMPARE(box(QStringLiteral("Nazwisko"))->text(), QStringLiteral("Pracownik 1"));

    // Every bound box is locked, the birth date, its year and the dismissal date among them:
    // a reader's typing would be shown and never kept.
    for (const char *field : {"Nazwisko", "Imie", "Adres", "Miasto", "Telefon", "Dur", "Mur", "Rur", "Wiek", "Pesel",
                              "Zawod", "Stawka", "Praca", "rozp", "choroby", "DataZw"})
        QVERIFY2(box(QLatin1String(field))->isReadOnly(), field);
    for (const char *field : {"K", "M", "Zw"})
        QVERIFY2(!window.findChild<QCheckBox *>(QLatin1String(field))->isEnabled(), field);
    typeText(box(QStringLiteral("Rur")), QStringLiteral("1960"));
    QCOMPARE(box(QStringLiteral("Rur"))->text(), QStringLiteral("1950"));
    QVERIFY(!window.form().editPending());
    QCOMPARE(stored(1, QStringLiteral("Rur")).toString(), QStringLiteral("1950"));

    QVERIFY(!window.addAction()->isEnabled());
    // Called directly because the disabled action would never get this far: the method itself has
    // to refuse a reader, and the row count must stay at 1.
    window.addEmployee();
    QCOMPARE(storedCount(), 1);

    // Tries both triggers of the warning, gaining the focus and being clicked, since a reader must
    // see it for neither.
    enterAndLeave(QStringLiteral("Telefon"));
    QTest::mouseClick(box(QStringLiteral("Telefon")), Qt::LeftButton);
    QVERIFY(!dialogs().messages().contains(telephoneWarning));
}

void EmployeesTest::missingDatabaseShowsNothing()
{
    // The file has to go before the register opens. Checking the result proves that it was there
    // and that the path is right.
    QVERIFY(QFile::remove(m_installation->dataDir() + Schema::mainDatabase()));
    Pracownicy &window = openRegister();
    // The record set is null in this state, so code that uses employees() has to test it first.
    QVERIFY(!window.employees());
    QVERIFY(!window.addAction()->isEnabled());
    QCOMPARE(window.statusPanel(5)->text(), QStringLiteral("Ilość pozycji:0"));
    // With no record there is no position to show, so the label ends at the colon and not with a
    // zero.
    QCOMPARE(window.statusPanel(6)->text(), QStringLiteral("Bieżąca pozycja:"));

    // Nothing to save and nothing to move to: the window goes on without a word.
    typeText(box(QStringLiteral("Nazwisko")), QStringLiteral("Nowak"));
    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("nextButton")), Qt::LeftButton);
    window.addEmployee();
    QVERIFY(dialogs().shown().isEmpty());
    // Opening, typing, paging and adding must not leave a new, empty database file behind.
    QVERIFY(!QFile::exists(m_installation->dataDir() + Schema::mainDatabase()));
}

void EmployeesTest::telephoneWarningOnlyAtReadWrite_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("warned");
    QTest::newRow("read and write") << "2" << true;
    QTest::newRow("administrator") << "3" << false;
    QTest::newRow("read only") << "1" << false;
}

void EmployeesTest::telephoneWarningOnlyAtReadWrite()
{
    QFETCH(QString, level);
    QFETCH(bool, warned);
    addEmployees(1);
    program().CurrentLevel = level;
    openRegister();
    QLineEdit *telephone = box(QStringLiteral("Telefon"));
    // Counts every such message since the test began, so the expected totals climb 1, 2, 3 with
    // each step and are not reset in between.
    const auto warnings = [this] { return int(dialogs().messages().count(telephoneWarning)); };

    telephone->setFocus(Qt::TabFocusReason);
    QCOMPARE(warnings(), warned ? 1 : 0);
    // The box already has the focus here, so this second warning comes from the click alone.
    QTest::mouseClick(telephone, Qt::LeftButton);
    QCOMPARE(warnings(), warned ? 2 : 0);

    // A click that gives the box the focus warns once, not once for the focus and once for the click.
    box(QStringLiteral("Nazwisko"))->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(telephone, Qt::LeftButton);
    QVERIFY(telephone->hasFocus());
    QCOMPARE(warnings(), warned ? 3 : 0);
    // At the other levels no dialog was shown, and last() must not be called on an empty list.
    if (warned)
        QCOMPARE(dialogs().shown().last().title, Dialogs::programTitle());
}

void EmployeesTest::screenshot()
{
    KURANDIS_SCREENSHOTS_WANTED();
    // The stored age agrees with the test clock, 1998 - 1962 = 36, so the picture shows a
    // consistent record. It is the only row, so the register opens on it.
    const int number = employees().add({{QStringLiteral("Nazwisko"), QStringLiteral("Wiśniewska-Żółkiewska")},
                                        {QStringLiteral("Imie"), QStringLiteral("Małgorzata")},
                                        {QStringLiteral("Miasto"), QStringLiteral("90-001 Łódź")},
                                        {QStringLiteral("Rur"), QStringLiteral("1962")},
                                        {QStringLiteral("Wiek"), QStringLiteral("36")},
                                        {QStringLiteral("K"), true},
                                        {QStringLiteral("Zawod"), QStringLiteral("pielęgniarka")}});
    QVERIFY(number > 0);
    QVERIFY(Screenshots::save(openRegister(), QStringLiteral("pracownicy")));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(EmployeesTest)
#include "EmployeesTest.moc"
