// The keys people press in the program's dialogs: Escape does what "Anuluj"
// does and saves nothing; Enter presses the focused button.
#include "app/AccessLevel.h"
#include "app/FormBoxes.h"
#include "app/HelpWindow.h"
#include "app/Siec.h"
#include "appointments/AppointmentJournal.h"
#include "appointments/DaneTer.h"
#include "appointments/Termin.h"
#include "appointments/UstDat.h"
#include "backup/KopiaZapasowa.h"
#include "dictionaries/BazaChor.h"
#include "dictionaries/BazaNazw.h"
#include "dictionaries/DictionaryOpeners.h"
#include "dictionaries/ULICA1.h"
#include "login/Admin.h"
#include "login/BazaHas.h"
#include "login/Haslo.h"
#include "login/UserTable.h"
#include "patients/DrukOpisu.h"
#include "patients/Foto.h"
#include "settings/DaneGabinetu.h"
#include "settings/PrintSelectionWindow.h"
#include "settings/Stopka.h"
#include "settings/Ustawienia.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/Screenshots.h"
#include "support/TestInstallation.h"
#include "support/WindowDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// Opens a dialog as its menu does, types into it as a user would, and
// returns it, shown and active.
using DialogOpener = std::function<QWidget *(TestInstallation &)>;

const QDate bookDay(2009, 6, 15);

// Returns null when the window does not come up, which the tests catch with QVERIFY(dialog) right
// after calling the opener.
QWidget *shown(QWidget &window)
{
    if (!WindowDriver(window).show())
        return nullptr;
    return &window;
}

// Focus goes to the box before the keys and stays there afterwards: pressOnFocus() sends the next
// key to whatever has the focus, so Escape arrives from inside the box the user was typing in.
void typeInto(QWidget &window, const QString &box, const QString &text)
{
    QLineEdit *line = WindowDriver(window).box<QLineEdit>(box);
    line->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(line, text);
}

// The clock is set before the book opens, so the day it stands at does not depend on when the test
// runs. Openers then call openSlot(5) on the returned book to reach the DaneTer dialog.
Termin &bookAt(TestInstallation &installation)
{
    installation.clock.set(bookDay);
    Termin &book = installation.program().window<Termin>();
    book.open();
    return book;
}

// Every file of the application directory by its contents, and every table of
// every database by its rows: equal before and after, nothing was saved.
// (The log is in the user's state folder, apart.)
QStringList practiceState(TestInstallation &installation)
{
    QStringList state;
    // A file's line is its path and the hash of its contents, so a file added, removed, renamed or
    // rewritten makes the two lists differ. Hidden files and subfolders count too.
    QDirIterator files(installation.appDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.startsWith(installation.dataDir()))
            continue; // a database file changes as it is read: its tables are compared below
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state << path + QStringLiteral(": unreadable");
        else
            state << path + QLatin1Char(' ') + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
    }
    // Each table adds one line of file name, table, row count and checksum. A database that does
    // not open, or whose sums fail, adds a single "unreadable" line and the loop goes on with the
    // next.
    for (const DatabaseDef &database : Schema::databases()) {
        const std::unique_ptr<Database> open = installation.openDatabase(database.fileName);
        const auto sums = open ? open->tableSums() : std::nullopt;
        if (!sums) {
            state << database.fileName + QStringLiteral(": unreadable");
            continue;
        }
        for (const StoreCopy::TableSum &sum : *sums)
            state << database.fileName + QLatin1Char(' ') + sum.table + QLatin1Char(' ') + QString::number(sum.rows)
                         + QLatin1Char(' ') + sum.checksum;
    }
    // QDirIterator promises no order, and the two lists are compared item by item. Sorting leaves
    // a difference in content as the sole cause of a mismatch.
    state.sort();
    return state;
}

// The focused widget is asked of the whole application, so it may belong to another window or be
// null; the key then goes to the window itself. A key that a focused child does not handle is
// passed on by Qt to its parents, which is how Escape typed in a text box can reach the dialog.
void pressOnFocus(QWidget &window, Qt::Key key)
{
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &window ? focused : &window, key);
}

// Reads the user table through a database opened for this call, so the answer comes from what was
// stored and not from what the Admin window holds. If the records cannot be opened the loop never
// starts and the answer is false, the same as for a name not found.
bool userExists(TestInstallation &installation, const QString &name)
{
    const UserTable users(installation.openDatabase(Schema::userDatabase()));
    const std::unique_ptr<RecordSet> records = users.openRecords(RecordSet::Snapshot);
    for (bool more = records && records->moveFirst(); more; more = records->moveNext()) {
        if (records->text(QStringLiteral("user")) == name)
            return true;
    }
    return false;
}

// The administrator's first password is set: the login asks for a name.
void afterTheFirstRun(TestInstallation &installation)
{
    UserTable(installation.openDatabase(Schema::userDatabase())).setAdministratorPassword(QStringLiteral("tajne12"));
}

} // namespace

Q_DECLARE_METATYPE(DialogOpener)
Q_DECLARE_METATYPE(std::function<void(FormBoxes::ButtonRow &)>)

class DialogKeysTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a test with its table by name: the slot with _data appended runs first and fills
    // the rows. The two names must change together.
    void escapeCancelsAndSavesNothing_data();
    void escapeCancelsAndSavesNothing();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void escapeLeavesRecordWindowsAndOpenListsAlone();
    void buttonRowsStandInTheirOrder_data();
    void buttonRowsStandInTheirOrder();
    void pictures_data();
    void pictures();
};

// These rows serve two tests: pictures_data() calls this function too, so a dialog added here is
// also pictured. Each opener runs after the login, if the row names a level, and must leave its
// dialog visible with anything typed still unsaved.
void DialogKeysTest::escapeCancelsAndSavesNothing_data()
{
    QTest::addColumn<QString>("level"); // who is logged in; empty: nobody yet
    QTest::addColumn<DialogOpener>("open");
    QTest::addColumn<bool>("programEnds"); // what that dialog's "Anuluj" does

    QTest::newRow("the first run, a password typed") << QString() << DialogOpener([](TestInstallation &i) {
        // The answer has to be waiting before open(), because the first-run question comes up
        // during that call.
        i.dialogs.answerConfirm(true); // "Pierwsze uruchomienie programu"
        i.program().window<Haslo>().open();
        Admin &admin = i.program().window<Admin>();
        typeInto(admin, QStringLiteral("Text2"), QStringLiteral("tajne12"));
        typeInto(admin, QStringLiteral("Text3"), QStringLiteral("tajne12"));
        // The first-run question has been recorded by now. Without this the test's final check for
        // zero dialogs would count it, though Escape did not cause it.
        i.dialogs.clear();
        return &admin;
    }) << true;
    QTest::newRow("the login, a name typed") << QString() << DialogOpener([](TestInstallation &i) {
        afterTheFirstRun(i);
        Haslo &login = i.program().window<Haslo>();
        login.open();
        typeInto(login, QStringLiteral("Text1"), QStringLiteral("Admin"));
        return &login;
    }) << true;
    // The same Admin window as in the first row, but opened by a logged-in administrator through
    // openForCreation(). Here cancelling just closes it, so the last column is false where the
    // first run has true.
    QTest::newRow("Administrator, a new user typed") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        Admin &admin = i.program().window<Admin>();
        admin.openForCreation();
        typeInto(admin, QStringLiteral("Text1"), QStringLiteral("Nowak"));
        typeInto(admin, QStringLiteral("Text2"), QStringLiteral("tajne12"));
        typeInto(admin, QStringLiteral("Text3"), QStringLiteral("tajne12"));
        return &admin;
    }) << false;
    QTest::newRow("Dane, the users") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        BazaHas &users = i.program().window<BazaHas>();
        users.open();
        return shown(users);
    }) << false;
    QTest::newRow("Podaj Dane, a name typed") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        bookAt(i).openSlot(5);
        DaneTer &entry = i.program().window<DaneTer>();
        typeInto(entry, QStringLiteral("Nazwisko"), QStringLiteral("Nowak"));
        return &entry;
    }) << false;
    QTest::newRow("Stopka, a footer typed") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        Stopka &footer = i.program().window<Stopka>();
        footer.open();
        typeInto(footer, QStringLiteral("Text1"), QStringLiteral("Inna stopka"));
        return &footer;
    }) << false;
    QTest::newRow("Dane gabinetu, a name typed") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        DaneGabinetu &practice = i.program().window<DaneGabinetu>();
        practice.open();
        typeInto(practice, QStringLiteral("Nazwa1"), QStringLiteral(" i Syn"));
        return &practice;
    }) << false;
    QTest::newRow("Ustawienia") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        Ustawienia &settings = i.program().window<Ustawienia>();
        settings.open();
        return shown(settings);
    }) << false;
    QTest::newRow("the paths") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        i.program().showPathsWindow(false);
        return shown(i.program().pathsWindow());
    }) << false;
    QTest::newRow("the help") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        i.program().showHelpContents(nullptr);
        return shown(i.program().window<HelpWindow>());
    }) << false;
    QTest::newRow("a dictionary, a search typed") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        DictionaryOpeners::openDrugs(i.program());
        BazaNazw &drugs = i.program().window<BazaNazw>();
        typeInto(drugs, QStringLiteral("firstBox"), QStringLiteral("Amo"));
        return shown(drugs);
    }) << false;
    QTest::newRow("the price list, without Anuluj") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        DictionaryOpeners::openPriceList(i.program(), 1);
        return shown(i.program().window<ULICA1>());
    }) << false;
    QTest::newRow("the card's printout choice") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        i.program().window<KonfPrint>().open(1);
        return shown(i.program().window<KonfPrint>());
    }) << false;
    QTest::newRow("Kopia zapasowa") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        i.program().window<KopiaZapasowa>().open();
        return shown(i.program().window<KopiaZapasowa>());
    }) << false;
}

void DialogKeysTest::escapeCancelsAndSavesNothing()
{
    QFETCH(QString, level);
    QFETCH(DialogOpener, open);
    QFETCH(bool, programEnds);

    TestInstallation installation;
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    if (!level.isEmpty())
        installation.logIn(level);
    QWidget *dialog = open(installation);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The application has a focus widget only while one of its windows is active. Without this
    // wait pressOnFocus() could find none and send Escape to the dialog itself, past the box the
    // row typed into.
    QVERIFY(dialog->isActiveWindow() || QTest::qWaitForWindowActive(dialog));
    // Taken after the opener has run, so anything written while logging in, opening or typing is
    // in both lists. What differs afterwards was written by Escape.
    const QStringList before = practiceState(installation);

    pressOnFocus(*dialog, Qt::Key_Escape);

    QVERIFY(!dialog->isVisible());
    // Cancelling the first run or the login leaves nobody logged in, so those two rows expect the
    // program to be asked to end; the others expect it to go on.
    QCOMPARE(installation.program().endWasRequested(), programEnds);
    QCOMPARE(practiceState(installation), before);
    // Escape must not ask for confirmation or report anything. The count runs from the start of
    // the installation, or from the opener's own clear(), so a message shown while opening would
    // fail the row as well.
    QCOMPARE(installation.dialogs.shown().size(), 0);
}

// The button column holds an object name, not a caption: "saveButton" is the one captioned Zapisz.
// The key column varies between Qt::Key_Return, the main key, and Qt::Key_Enter, the keypad's. The
// done function must give false once the dialog is open and true after the key, since the test
// checks it at both points.
void DialogKeysTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<DialogOpener>("open");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<std::function<bool(TestInstallation &)>>("done");

    QTest::newRow("Administrator: OK adds the user") << DialogOpener([](TestInstallation &i) {
        Admin &admin = i.program().window<Admin>();
        admin.openForCreation();
        typeInto(admin, QStringLiteral("Text1"), QStringLiteral("Nowak"));
        typeInto(admin, QStringLiteral("Text2"), QStringLiteral("tajne12"));
        typeInto(admin, QStringLiteral("Text3"), QStringLiteral("tajne12"));
        return &admin;
    }) << "OK" << Qt::Key_Return << std::function<bool(TestInstallation &)>([](TestInstallation &i) {
        return userExists(i, QStringLiteral("Nowak"));
    });
    QTest::newRow("Stopka: Zapisz keeps the footer") << DialogOpener([](TestInstallation &i) {
        Stopka &footer = i.program().window<Stopka>();
        footer.open();
        WindowDriver(footer).box<QLineEdit>(QStringLiteral("Text1"))->clear();
        typeInto(footer, QStringLiteral("Text1"), QStringLiteral("Inna stopka"));
        return &footer;
    }) << "Zapisz" << Qt::Key_Enter << std::function<bool(TestInstallation &)>([](TestInstallation &i) {
        return i.program().settings.value(QStringLiteral("Stopka1")) == QStringLiteral("Inna stopka");
    });
    QTest::newRow("Podaj Dane: Zapisz keeps the slot") << DialogOpener([](TestInstallation &i) {
        // Saving asks whether to print for the patient; the refusal is queued here, before the key
        // is pressed.
        i.dialogs.answerConfirm(false); // "Czy drukować dla pacjenta?"
        bookAt(i).openSlot(5);
        DaneTer &entry = i.program().window<DaneTer>();
        typeInto(entry, QStringLiteral("Nazwisko"), QStringLiteral("Nowak"));
        return &entry;
    }) << "saveButton" << Qt::Key_Return << std::function<bool(TestInstallation &)>([](TestInstallation &i) {
        // Reads the day back through a database of its own, so the result does not depend on what
        // the book shows. Slots are counted from 1 and the list from 0: openSlot(5) fills
        // day->at(4). If the journal cannot be prepared or read, day is empty and the check is
        // false.
        const std::unique_ptr<Database> main = i.openDatabase(Schema::mainDatabase());
        AppointmentJournal journal(*main, bookDay);
        const auto day = journal.prepare() ? journal.readDay(bookDay) : std::nullopt;
        return day && day->at(4).appointment.surname == QStringLiteral("Nowak");
    });
    QTest::newRow("Podaj Dane: Anuluj keeps nothing") << DialogOpener([](TestInstallation &i) {
        bookAt(i).openSlot(5);
        DaneTer &entry = i.program().window<DaneTer>();
        typeInto(entry, QStringLiteral("Nazwisko"), QStringLiteral("Nowak"));
        return &entry;
    }) << "cancelButton" << Qt::Key_Return << std::function<bool(TestInstallation &)>([](TestInstallation &i) {
        const std::unique_ptr<Database> main = i.openDatabase(Schema::mainDatabase());
        AppointmentJournal journal(*main, bookDay);
        const auto day = journal.prepare() ? journal.readDay(bookDay) : std::nullopt;
        // The slot is empty before the key as well, so emptiness alone would already be true when
        // the test wants false. Asking that the dialog is gone makes the answer change with the
        // key.
        return day && day->at(4).appointment.isEmpty() && !i.program().window<DaneTer>().isVisible();
    });
    QTest::newRow("a dictionary: Anuluj closes it") << DialogOpener([](TestInstallation &i) {
        DictionaryOpeners::openDrugs(i.program());
        return shown(i.program().window<BazaNazw>());
    }) << "Anuluj" << Qt::Key_Enter << std::function<bool(TestInstallation &)>([](TestInstallation &i) {
        return !i.program().window<BazaNazw>().isVisible();
    });
}

void DialogKeysTest::enterPressesTheFocusedButton()
{
    using Done = std::function<bool(TestInstallation &)>;
    QFETCH(DialogOpener, open);
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    QFETCH(Done, done);

    TestInstallation installation;
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    installation.logIn(AccessLevel::administrator());
    QWidget *dialog = open(installation);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *pushButton = WindowDriver(*dialog).box<QPushButton>(button);
    pushButton->setFocus(Qt::TabFocusReason);
    // If the button could not take the focus, the key would land elsewhere and the row would say
    // nothing about this button.
    QCOMPARE(QApplication::focusWidget(), pushButton);
    // Shows that the result is not there yet, so that the same check after the key speaks for what
    // the key did.
    QVERIFY(!done(installation));

    pressOnFocus(*dialog, key);

    QVERIFY(done(installation));
}

void DialogKeysTest::escapeLeavesRecordWindowsAndOpenListsAlone()
{
    TestInstallation installation;
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    installation.logIn(AccessLevel::administrator());
    Termin &book = bookAt(installation);
    QVERIFY(QTest::qWaitForWindowActive(&book));
    pressOnFocus(book, Qt::Key_Escape);
    QVERIFY(book.isVisible());

    // An open list takes the first Escape; the second reaches the dialog.
    Ustawienia &settings = installation.program().window<Ustawienia>();
    settings.open();
    QVERIFY(shown(settings));
    auto *list = settings.findChild<QComboBox *>();
    QVERIFY(list);
    list->showPopup();
    QWidget *popup = list->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // Sent straight to the list: pressOnFocus(settings) would pass over a focus that lies in the
    // popup's window and hand the key to the dialog.
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(settings.isVisible());
    pressOnFocus(settings, Qt::Key_Escape);
    QVERIFY(!settings.isVisible());
}

// The maker of the dialogs' button rows: the buttons in the order added, the
// gap where the place puts it, "name=caption" and "*" for the default.
void DialogKeysTest::buttonRowsStandInTheirOrder_data()
{
    using Place = FormBoxes::ButtonRow::Place;
    QTest::addColumn<Place>("place");
    QTest::addColumn<std::function<void(FormBoxes::ButtonRow &)>>("build");
    QTest::addColumn<QStringList>("row");
    using Build = std::function<void(FormBoxes::ButtonRow &)>;

    QTest::newRow("save and cancel at the end") << Place::End << Build([](FormBoxes::ButtonRow &row) {
        row.addSave();
        row.addCancel();
    }) << QStringList{"|", "Zapisz=Zapisz", "Anuluj=Anuluj"};
    // addCancel() takes an object name and keeps its own caption, so "cancelButton" stands as
    // "cancelButton=Anuluj". add() takes a caption, which serves as the name too when no other is
    // given: "Pomoc=Pomoc".
    QTest::newRow("a default first, names of their own") << Place::End << Build([](FormBoxes::ButtonRow &row) {
        row.addDefault(QStringLiteral("OK"));
        row.addCancel(QStringLiteral("cancelButton"));
        row.add(QStringLiteral("Pomoc"));
    }) << QStringList{"|", "OK=OK*", "cancelButton=Anuluj", "Pomoc=Pomoc"};
    // Buttons added apart gather on the far side of the gap in the order they were added, even
    // when others come between them. The calls run Zakończ, Zapisz, Pomoc, Anuluj; the row reads
    // Zakończ, Pomoc, gap, Zapisz, Anuluj.
    QTest::newRow("buttons apart before the gap, whenever added") << Place::End << Build([](FormBoxes::ButtonRow &row) {
        row.addApart(QStringLiteral("Zakończ"), QStringLiteral("Zakoncz"));
        row.addSave();
        row.addApart(QStringLiteral("Pomoc"));
        row.addCancel();
    }) << QStringList{"Zakoncz=Zakończ", "Pomoc=Pomoc", "|", "Zapisz=Zapisz", "Anuluj=Anuluj"};
    QTest::newRow("at the start") << Place::Start << Build([](FormBoxes::ButtonRow &row) {
        row.addSave(QStringLiteral("saveButton"));
        row.addCancel();
        row.addApart(QStringLiteral("Pomoc"));
    }) << QStringList{"saveButton=Zapisz", "Anuluj=Anuluj", "|", "Pomoc=Pomoc"};
    // Spread leaves no gap item of its own in the layout, so the expected row has no "|".
    QTest::newRow("spread over the row") << Place::Spread << Build([](FormBoxes::ButtonRow &row) {
        row.add(QStringLiteral("Drukuj"));
        row.addCancel();
    }) << QStringList{"Drukuj=Drukuj", "Anuluj=Anuluj"};
}

void DialogKeysTest::buttonRowsStandInTheirOrder()
{
    using Build = std::function<void(FormBoxes::ButtonRow &)>;
    QFETCH(FormBoxes::ButtonRow::Place, place);
    QFETCH(Build, build);
    QFETCH(QStringList, row);

    QWidget window;
    FormBoxes::ButtonRow buttons(&window, place);
    build(buttons);
    window.setLayout(buttons.layout());
    QStringList stands;
    for (int at = 0; at < buttons.layout()->count(); ++at) {
        auto *button = qobject_cast<QPushButton *>(buttons.layout()->itemAt(at)->widget());
        // A layout item that is a stretch or spacer has no widget, so the cast gives null and the
        // item is written as "|".
        if (!button) {
            stands << QStringLiteral("|");
            continue;
        }
        QCOMPARE(button->parentWidget(), &window);
        stands << button->objectName() + QLatin1Char('=') + button->text()
                      + (button->isDefault() ? QStringLiteral("*") : QString());
    }
    QCOMPARE(stands, row);
}

// Every dialog of the tables above and the other dialogs with a row of
// buttons, as a person sees them.
void DialogKeysTest::pictures_data()
{
    // Takes over the columns and rows of the Escape test; the rows added below must fill the same
    // three columns, though pictures() does not read programEnds.
    escapeCancelsAndSavesNothing_data();
    QTest::newRow("Druk informacji o pacjencie")
        << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
               i.program().window<DrukOpisu>().open();
               return shown(i.program().window<DrukOpisu>());
           })
        << false;
    QTest::newRow("the diseases") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        DictionaryOpeners::openForCardField(i.program(), QStringLiteral("choroby"), i.program().window<Foto>());
        return shown(i.program().window<BazaChor>());
    }) << false;
    QTest::newRow("another day of the book") << AccessLevel::administrator() << DialogOpener([](TestInstallation &i) {
        bookAt(i);
        i.program().window<UstDat>().openFor(QStringLiteral("15.06.2009"));
        return shown(i.program().window<UstDat>());
    }) << false;
}

void DialogKeysTest::pictures()
{
    KURANDIS_SCREENSHOTS_WANTED();
    QFETCH(QString, level);
    QFETCH(DialogOpener, open);

    TestInstallation installation;
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    if (!level.isEmpty())
        installation.logIn(level);
    QWidget *dialog = open(installation);
    QVERIFY(dialog);
    QString name = QString::fromUtf8(QTest::currentDataTag());
    // Row names become file names: each run of other characters turns into one hyphen, so "Stopka,
    // a footer typed" gives "dialog-Stopka-a-footer-typed". Row names must still differ after
    // that, or two dialogs would share one picture name.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    QVERIFY(Screenshots::save(*dialog, QStringLiteral("dialog-") + name));
}

QTEST_MAIN(DialogKeysTest)
#include "DialogKeysTest.moc"
