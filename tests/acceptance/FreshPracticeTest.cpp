/*
 * Works the program through its real windows by typing, clicking and triggering menu actions, then
 * compares what the windows show with what the database holds. One test makes a first launch and
 * two later ones over the same installation; users and a patient stored in one step are what the
 * next depends on, so its parts must stay in order. The other test opens a window from the card's
 * menu, presses F1 and checks that the help stands at the heading for that window.
 */
#include "app/HelpWindow.h"
#include "app/Program.h"
#include "login/Admin.h"
#include "login/Haslo.h"
#include "patients/Foto.h"
#include "store/Schema.h"
#include "support/Workstation.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QApplication>
#include <QTextBlock>
#include <QTextBrowser>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// A new practice from its first launch: the administrator's first password,
// two staff members with their levels, and each of them at the patient card.
class FreshPracticeTest : public QObject
{
    Q_OBJECT

private:
    template <class T>
    static T *child(QWidget &window, const char *name)
    {
        return WindowDriver(window).box<T>(QString::fromLatin1(name));
    }

    // Expects the login window to be up already. A failed QVERIFY leaves this helper but not the
    // test that called it, so each caller looks next at whether the patient card became visible.
    static void logIn(Program &program, const QString &user, const QString &password)
    {
        Haslo &login = program.window<Haslo>();
        QVERIFY(login.isVisible());
        typeText(child<QLineEdit>(login, "Text1"), user);
        typeText(child<QLineEdit>(login, "Text2"), password);
        QTest::mouseClick(child<QPushButton>(login, "OK"), Qt::LeftButton);
    }

    // Goes through the card's menu, so somebody allowed to manage users must be logged in at the
    // card. levelBox names the box to tick for a higher level; null ticks nothing, which leaves
    // the new user with reading alone, as Ola's login shows later. The window closing after OK is
    // the sign that the user was accepted.
    static void createUser(Program &program, const QString &user, const QString &password, const char *levelBox)
    {
        Foto &card = program.window<Foto>();
        child<QAction>(card, "mnuZakladanieHasla")->trigger();
        Admin &admin = program.window<Admin>();
        QVERIFY(admin.isVisible());
        typeText(child<QLineEdit>(admin, "Text1"), user);
        typeText(child<QLineEdit>(admin, "Text2"), password);
        typeText(child<QLineEdit>(admin, "Text3"), password);
        if (levelBox)
            QTest::mouseClick(child<QCheckBox>(admin, levelBox), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(admin, "OK"), Qt::LeftButton);
        QVERIFY(!admin.isVisible());
    }

    static QString panel(Foto &card, const char *name) { return child<QLabel>(card, name)->text(); }

    // Reads the Pacjenci table and not the card, so a comparison with it tells what was saved.
    QString storedSurname(TestInstallation &installation)
    {
        return StoredTable(installation, Schema::mainDatabase(), QStringLiteral("Pacjenci"))
            .value(1, QStringLiteral("Nazwisko"))
            .toString();
    }

    // Whether the heading (h2) `text` of the help shows in its window.
    static bool headingShown(HelpWindow &help, const QString &text)
    {
        QTextBrowser *page = help.page();
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
            // The same words may also stand in ordinary text, such as an entry in the contents, so
            // a block counts only if it has a heading level.
            if (block.text() != text || block.blockFormat().headingLevel() == 0)
                continue;
            // cursorRect() gives viewport coordinates, which move as the page is scrolled. The
            // heading shows when the top left corner of its line falls inside the viewport; one
            // scrolled out above has a negative y and gives false.
            const QRect at = page->cursorRect(QTextCursor(block));
            return page->viewport()->rect().contains(at.topLeft());
        }
        return false;
    }

private slots:
    // F1 in a window opens the help at that window's page, whichever window it is.
    void f1OpensTheHelpAtTheWindowsPage_data()
    {
        QTest::addColumn<QString>("menuItem"); // of the card; empty for the card itself
        QTest::addColumn<QString>("heading");
        QTest::newRow("patient card") << "" << "Karta pacjenta";
        QTest::newRow("appointment book") << "mnuDzien" << "Terminarz";
        QTest::newRow("letters") << "mnuEdytujMonity" << "Monity i życzenia";
        QTest::newRow("notes") << "mnuNotatki" << "Notatki";
        QTest::newRow("employees") << "mnuPracownicy" << "Pracownicy";
        QTest::newRow("settings") << "mnuUstawienia" << "Ustawienia i konfiguracja wydruków";
        QTest::newRow("footer") << "mnuStopka" << "Ustawienia i konfiguracja wydruków";
        QTest::newRow("users") << "mnuZakladanieHasla" << "Uprawnienia użytkowników";
        QTest::newRow("paths") << "mnuSiec" << "Ścieżki dostępu (okno Sieć)";
        QTest::newRow("search") << "mnuZaawansowane" << "Wyszukiwanie pacjentów";
    }
    void f1OpensTheHelpAtTheWindowsPage()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, heading);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        program.loadMainWindows();
        installation.logIn(QStringLiteral("3"));
        Foto &card = program.window<Foto>();
        QVERIFY(card.isVisible());
        QWidget *window = &card;
        if (!menuItem.isEmpty()) {
            // topLevelWidgets() includes hidden windows, so this list also holds those built
            // before the action but not yet shown. A visible window absent from it was created by
            // the action; menus are left out, since they are top-level widgets too.
            const QList<QWidget *> before = QApplication::topLevelWidgets();
            WindowDriver(card).box<QAction>(menuItem)->trigger();
            window = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && w->isWindow() && !w->inherits("QMenu"))
                    window = w;
            // Nothing new means the action showed a window that existed before, and that one is
            // taken to be the active window.
            if (!window)
                window = QApplication::activeWindow();
        }
        // The card itself is accepted in the row without a menu item. In the others it would mean
        // that the action opened nothing, and F1 would be tested on the wrong window.
        QVERIFY(window && (window != &card || menuItem.isEmpty()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));

        QTest::keyClick(window, Qt::Key_F1);
        HelpWindow &help = program.window<HelpWindow>();
        QVERIFY(help.isVisible());
        QVERIFY2(headingShown(help, heading), qPrintable(heading + QStringLiteral(" in ")
                                                         + QString::fromLatin1(window->metaObject()->className())));
        // The contents heading must be out of sight, which tells a help moved to the window's page
        // from one left at its beginning.
        QVERIFY(!headingShown(help, QStringLiteral("Spis treści")));
    }

    void firstRunThenStaffAtTheCard_data() { TestInstallation::addStorageRows(); }
    void firstRunThenStaffAtTheCard()
    {
        KURANDIS_FETCH_STORAGE(storage);
        TestInstallation installation(storage);
        QVERIFY2(installation.isValid(), qPrintable(installation.error()));

        // First launch: the administrator sets a password, then logs in with it.
        {
            // Each Workstation is one run of the program and lives in its own block, so it is gone
            // before the next starts. The installation outlives them and carries the users and the
            // patient from run to run.
            Workstation first(installation);
            QVERIFY(first.launch());
            QCOMPARE(first.dialogs.messages(),
                     QStringList{QStringLiteral("Pierwsze uruchomienie programu\rWprowadź hasło administratora")});
            Admin &admin = first.program.window<Admin>();
            QVERIFY(admin.isVisible());
            QCOMPARE(child<QLineEdit>(admin, "Text1")->text(), QStringLiteral("Admin"));
            typeText(child<QLineEdit>(admin, "Text2"), QStringLiteral("Żółw-7"));
            typeText(child<QLineEdit>(admin, "Text3"), QStringLiteral("Żółw-7"));
            QTest::mouseClick(child<QPushButton>(admin, "OK"), Qt::LeftButton);

            logIn(first.program, QStringLiteral("Admin"), QStringLiteral("Żółw-7"));
            Foto &card = first.program.window<Foto>();
            QVERIFY(card.isVisible());
            QCOMPARE(panel(card, "statusPanel3"), QStringLiteral("Użytkownik: Admin"));
            QCOMPARE(panel(card, "statusPanel4"), QStringLiteral("Uprawnienia: Administrator"));
            QVERIFY(child<QAction>(card, "mnuAdministrator")->isVisible());

            createUser(first.program, QStringLiteral("Ola"), QStringLiteral("o1"), nullptr);
            createUser(first.program, QStringLiteral("Jan"), QStringLiteral("j2"), "Check2");

            QTest::mouseClick(child<QToolButton>(card, "newPatientButton"), Qt::LeftButton);
            typeText(child<QLineEdit>(card, "Nazwisko"), QStringLiteral("Kowalska"));
            // No save button is pressed: the card writes the surname as it is typed, and the table
            // is read while the card is still open.
            QCOMPARE(storedSurname(installation), QStringLiteral("Kowalska"));
            // Still the one first-run message: creating the users and the patient showed nothing
            // more.
            QCOMPARE(first.dialogs.messages().size(), 1);
        }

        // A reader sees the card locked and cannot add.
        {
            Workstation reader(installation);
            QVERIFY(reader.launch());
            logIn(reader.program, QStringLiteral("Ola"), QStringLiteral("o1"));
            QVERIFY(reader.dialogs.messages().isEmpty());
            Foto &card = reader.program.window<Foto>();
            QVERIFY(card.isVisible());
            QCOMPARE(panel(card, "statusPanel3"), QStringLiteral("Użytkownik: Ola"));
            QCOMPARE(panel(card, "statusPanel4"), QStringLiteral("Uprawnienia: Odczyt"));
            QVERIFY(!child<QAction>(card, "mnuAdministrator")->isVisible());
            QVERIFY(!child<QToolButton>(card, "newPatientButton")->isEnabled());
            QVERIFY(!child<QAction>(card, "mnuDodaj")->isEnabled());
            QLineEdit *surname = child<QLineEdit>(card, "Nazwisko");
            QCOMPARE(surname->text(), QStringLiteral("Kowalska"));
            QVERIFY(surname->isReadOnly());
            // Typing into the locked box is tried all the same, and the table shows that no key
            // got through.
            typeText(surname, QStringLiteral("x"));
            QCOMPARE(storedSurname(installation), QStringLiteral("Kowalska"));
        }

        // A member of staff with read and write edits the card.
        {
            Workstation staff(installation);
            QVERIFY(staff.launch());
            logIn(staff.program, QStringLiteral("Jan"), QStringLiteral("j2"));
            Foto &card = staff.program.window<Foto>();
            QVERIFY(card.isVisible());
            QCOMPARE(panel(card, "statusPanel4"), QStringLiteral("Uprawnienia: Odczyt-Zapis"));
            QVERIFY(!child<QAction>(card, "mnuAdministrator")->isVisible());
            QVERIFY(child<QToolButton>(card, "newPatientButton")->isEnabled());
            QLineEdit *surname = child<QLineEdit>(card, "Nazwisko");
            surname->setFocus();
            // The cursor goes to the end with nothing selected, so the typed text is added:
            // "Kowalska" and "-Nowak" make "Kowalska-Nowak".
            surname->end(false);
            typeText(surname, QStringLiteral("-Nowak"));
            QCOMPARE(storedSurname(installation), QStringLiteral("Kowalska-Nowak"));
        }
    }
};

QTEST_MAIN(FreshPracticeTest)
#include "FreshPracticeTest.moc"
