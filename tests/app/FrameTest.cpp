// The record-window frame as the patient card and the employee register both
// use it: one table runs each case through both windows.
#include "app/Program.h"
#include "app/SaveFailure.h"
#include "app/TelephoneWarning.h"
#include "employees/Pracownicy.h"
#include "app/AccessLevel.h"
#include "patients/Foto.h"
#include "store/Schema.h"
#include "support/LockHolder.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

namespace {

// The window of the row, on a record, at the level of the row.
QWidget *openWindow(TestInstallation &installation, const QString &window, const QString &level)
{
    // The record is stored before the window is shown to the test, so each window stands on
    // exactly one record: the status panels rely on this when they expect one item and position 1,
    // and the append test when it counts from 1 to 2. The returned pointer is borrowed from the
    // program, so the caller must not delete it and must keep the installation alive while using
    // it.
    Program &program = installation.program();
    if (window == QLatin1String("card")) {
        StoredTable(installation, Schema::mainDatabase(), QStringLiteral("Pacjenci"))
            .add({{QStringLiteral("Nazwisko"), QStringLiteral("Nowak")}, {QStringLiteral("User"), QStringLiteral("Admin")}});
        Foto &card = program.window<Foto>();
        program.completeLogin(QStringLiteral("Admin"), level);
        return &card;
    }
    StoredTable(installation, Schema::mainDatabase(), QStringLiteral("Pracownicy"))
        .add({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalska")}});
    // Unlike the card, which is asked for before the login, the register is opened after it and
    // needs its own open() call. Both orders belong to what the tests below see, so keep them
    // apart when changing one branch.
    program.completeLogin(QStringLiteral("Admin"), level);
    Pracownicy &employees = program.window<Pracownicy>();
    employees.open();
    return &employees;
}

} // namespace

// Each test that opens a window builds its own TestInstallation and goes through openWindow(), so
// nothing a row stores, locks or logs in carries over to the next row. WindowDriver finds boxes by
// object name and hands back the messages recorded in installation.dialogs.
class FrameTest : public QObject
{
    Q_OBJECT

private slots:
    void telephoneWarnsOncePerEntry_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("warnings");
        for (const char *window : {"card", "register"}) {
            // Returns the new row by reference so that the values can be streamed straight into
            // it, in the order the columns were added. Six cases for two windows make twelve rows,
            // named for example "card: tab into the box".
            const auto row = [window](const char *name) -> QTestData & { return QTest::addRow("%s: %s", window, name); };
            row("tab into the box") << window << AccessLevel::readWrite() << "tab" << 1;
            row("click into the box") << window << AccessLevel::readWrite() << "click" << 1;
            row("click into the box already in it") << window << AccessLevel::readWrite() << "click again" << 1;
            row("the window coming back to the box") << window << AccessLevel::readWrite() << "window back" << 0;
            // The same click that warns at the read-write level is expected to stay silent for an
            // administrator and for a reader, so these two rows tie the warning to the level and
            // not to the click alone.
            row("administrator clicks") << window << AccessLevel::administrator() << "click" << 0;
            row("reader clicks") << window << AccessLevel::readOnly() << "click" << 0;
        }
    }
    void telephoneWarnsOncePerEntry()
    {
        QFETCH(QString, window);
        QFETCH(QString, level);
        QFETCH(QString, entry);
        QFETCH(int, warnings);
        TestInstallation installation;
        QVERIFY2(installation.isValid(), qPrintable(installation.error()));
        WindowDriver driver(*openWindow(installation, window, level), installation.dialogs);
        QVERIFY(driver.show());
        // Focus is first put in another box, so that entering the telephone box afterwards is a
        // real change of focus.
        driver.enter(QStringLiteral("Nazwisko"));
        // These two rows need the focus in the telephone box before the action under test. The
        // warning this first entry brings up is dropped by the clear() below, so the count covers
        // the action alone: 1 for the second click, 0 for the window coming back.
        if (entry == QLatin1String("click again") || entry == QLatin1String("window back"))
            driver.enter(QStringLiteral("Telefon"));
        installation.dialogs.clear();

        if (entry == QLatin1String("tab")) {
            driver.enter(QStringLiteral("Telefon"));
        } else if (entry == QLatin1String("window back")) {
            // A second window takes the activation away and driver.show() brings it back. The
            // telephone box then regains the focus because its window became active, not because
            // the user entered it, and that must not warn. Waiting until the other window is
            // active matters: without it the focus might never have left.
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(driver.show());
            QVERIFY(driver.box(QStringLiteral("Telefon"))->hasFocus());
        } else {
            driver.click(QStringLiteral("Telefon"));
        }
        QVERIFY(driver.box(QStringLiteral("Telefon"))->hasFocus());
        // QStringList(warnings, text) is a list of that many copies: an empty list for 0, one text
        // for 1. The comparison therefore also fails on a second warning or on a different
        // message.
        QCOMPARE(driver.messages(), QStringList(warnings, TelephoneWarning::text()));
    }

    void statusPanelsFollowLoginAndClock_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("card") << "card";
        QTest::newRow("register") << "register";
    }
    void statusPanelsFollowLoginAndClock()
    {
        QFETCH(QString, window);
        TestInstallation installation;
        QVERIFY2(installation.isValid(), qPrintable(installation.error()));
        WindowDriver driver(*openWindow(installation, window, AccessLevel::readWrite()), installation.dialogs);
        QVERIFY(driver.show());
        // Looks the label up and reads its text at each call, so the same helper sees the panels
        // before and after the clock and the login change.
        const auto panel = [&](int number) { return driver.box<QLabel>(QStringLiteral("statusPanel%1").arg(number))->text(); };
        QCOMPARE(panel(3), QStringLiteral("Użytkownik: Admin"));
        QCOMPARE(panel(4), QStringLiteral("Uprawnienia: Odczyt-Zapis"));
        QCOMPARE(panel(5), QStringLiteral("Ilość pozycji:1"));
        QCOMPARE(panel(6), QStringLiteral("Bieżąca pozycja:1"));

        installation.clock.set(QDate(2009, 6, 16), QTime(8, 5));
        // The window picks the new time up by itself a little later, so the test polls for up to
        // 2.5 seconds. The date is compared once without waiting, which requires it to be in place
        // by the time panel 2 shows 08:05.
        QTRY_COMPARE_WITH_TIMEOUT(panel(2), QStringLiteral("08:05"), 2500);
        QCOMPARE(panel(1), QStringLiteral("16.06.09"));
        // A second login while the window stays open: the user and level panels must change within
        // this call, as the checks below do not wait.
        installation.program().completeLogin(QStringLiteral("Kasia"), AccessLevel::administrator());
        QCOMPARE(panel(3), QStringLiteral("Użytkownik: Kasia"));
        QCOMPARE(panel(4), QStringLiteral("Uprawnienia: Administrator"));
    }

    // The program's notice (a stale backup) on its own line: the window grows
    // by it, the boxes keep their room, the panels their places and texts.
    // The login sets the first notice (no backup yet): before the register
    // opens, after the card opens.
    void statusNoticeHasALineOfItsOwn_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("card") << "card";
        QTest::newRow("register") << "register";
    }
    void statusNoticeHasALineOfItsOwn()
    {
        QFETCH(QString, window);
        TestInstallation installation;
        QVERIFY2(installation.isValid(), qPrintable(installation.error()));
        auto *shown = qobject_cast<QMainWindow *>(openWindow(installation, window, AccessLevel::administrator()));
        QVERIFY(shown);
        WindowDriver driver(*shown, installation.dialogs);
        QVERIFY(driver.show());
        auto *line = driver.box<QLabel>(QStringLiteral("statusNotice"));
        // A label counts as whole when its text, measured in its own font, is no wider than the
        // room inside its margins. Equal widths pass: 120 pixels of text fit in 120 but are cut in
        // 119.
        const auto whole = [](const QLabel *label) {
            return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
        };
        // Where panels 1 to 6 stand in the bar, and whether their texts are whole.
        const auto panels = [&] {
            // Puts text, position and width of the panels into strings, so that one list
            // comparison at the end shows a panel that moved, changed width, changed text or was
            // cut, and a failure prints which.
            QStringList places;
            for (int number = 1; number <= 6; ++number) {
                const QLabel *panel = driver.box<QLabel>(QStringLiteral("statusPanel%1").arg(number));
                places << QStringLiteral("%1 at %2, %3 wide%4")
                              .arg(panel->text())
                              .arg(panel->mapTo(shown->statusBar(), QPoint(0, 0)).x())
                              .arg(panel->width())
                              .arg(whole(panel) ? QString() : QStringLiteral(", cut"));
            }
            return places;
        };
        // The bar laid out again after the window's height changed.
        const auto barFits = [shown] {
            // QRect::bottom() is the last row inside the rectangle, hence the minus 1: in a window
            // 600 high the bar must end at row 599. The second condition rejects a bar that is
            // still squeezed or stretched from the former height.
            return shown->statusBar()->geometry().bottom() == shown->height() - 1
                   && shown->statusBar()->height() == shown->statusBar()->sizeHint().height();
        };
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("Nie ma jeszcze sprawdzonej kopii zapasowej"));
        const QString longer = QStringLiteral("Ostatnia sprawdzona kopia zapasowa: 1234 dni temu");
        installation.program().setStatusNotice(longer);
        QTRY_VERIFY(barFits());
        QCOMPARE(line->text(), longer);
        QVERIFY(whole(line));
        // The measurements are taken once barFits() holds with the longer notice shown. Taken
        // earlier, they could record a layout still in motion, and the comparison after the notice
        // goes would mean nothing.
        const int boxesHeight = shown->centralWidget()->height();
        const int height = shown->height();
        const QStringList warned = panels();
        QVERIFY2(!warned.join(QLatin1Char(' ')).contains(QStringLiteral("cut")), qPrintable(warned.join(QStringLiteral("; "))));
        QCOMPARE(driver.box<QLabel>(QStringLiteral("statusPanel4"))->text(), QStringLiteral("Uprawnienia: Administrator"));

        installation.program().setStatusNotice({});
        // The smaller height is part of the condition because barFits() may still be true of the
        // old layout just after the notice is emptied. Only when the window has shrunk are the
        // boxes and panels compared.
        QTRY_VERIFY(shown->height() < height && barFits());
        QVERIFY(line->isHidden());
        QCOMPARE(shown->centralWidget()->height(), boxesHeight);
        QCOMPARE(panels(), warned);
    }

    // "Dodaj nową pozycję" while another workstation holds the file: the
    // user is told, no record is half made, and the level stays as it was.
    void refusedAppendIsSaid_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("card") << "card";
        QTest::newRow("register") << "register";
    }
    void refusedAppendIsSaid()
    {
        QFETCH(QString, window);
        TestInstallation installation;
        QVERIFY2(installation.isValid(), qPrintable(installation.error()));
        // Shortens the wait for a busy file to 300 milliseconds, so the refused append gives up
        // soon instead of holding the test.
        installation.program().StoreBusyTimeoutMs = 300;
        QWidget *shown = openWindow(installation, window, AccessLevel::readWrite());
        WindowDriver driver(*shown, installation.dialogs);
        QVERIFY(driver.show());
        const QString table = window == QLatin1String("card") ? QStringLiteral("Pacjenci") : QStringLiteral("Pracownicy");
        StoredTable stored(installation, Schema::mainDatabase(), table);
        const auto add = [&] {
            if (auto *card = qobject_cast<Foto *>(shown))
                card->addPatient();
            else
                qobject_cast<Pracownicy *>(shown)->addEmployee();
        };
        {
            // The lock lasts to the end of this block. It has to be gone before the stored records
            // are counted and before the second add(), which is expected to succeed.
            LockHolder lock(installation.dataDir() + Schema::mainDatabase());
            QVERIFY(lock.isHeld());
            add();
        }
        QCOMPARE(driver.messages(),
                 QStringList{QStringLiteral("Nie udało się zapisać zmian: baza danych jest zajęta przez inne stanowisko "
                                            "lub program.\rNowa pozycja nie została dodana.")});
        QCOMPARE(installation.program().CurrentLevel, AccessLevel::readWrite());
        QCOMPARE(stored.count(), 1);
        // The window must still show the record it stood on, not an emptied form for a record that
        // does not exist.
        QCOMPARE(driver.box<QLineEdit>(QStringLiteral("Nazwisko"))->text(),
                 window == QLatin1String("card") ? QStringLiteral("Nowak") : QStringLiteral("Kowalska"));

        // Once the file is free the same command adds the record and shows it.
        installation.dialogs.clear();
        add();
        QVERIFY(driver.messages().isEmpty());
        QCOMPARE(stored.count(), 2);
        // The empty surname together with position 2 shows that the window moved to the new record
        // instead of staying on the first.
        QCOMPARE(driver.box<QLineEdit>(QStringLiteral("Nazwisko"))->text(), QString());
        QCOMPARE(driver.box<QLabel>(QStringLiteral("statusPanel6"))->text(), QStringLiteral("Bieżąca pozycja:2"));
    }

    // The texts a receptionist reads when the store refuses, character for character.
    void saveFailureTexts_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        // This one reason is also passed to the message, question and append rows below, so those
        // rows check how the reason is built into a whole sentence and how the three endings
        // differ.
        const QString busy = SaveFailure::reason(StoreFailure::Busy, {});
        QTest::newRow("busy") << busy << "baza danych jest zajęta przez inne stanowisko lub program";
        QTest::newRow("disk full") << SaveFailure::reason(StoreFailure::DiskFull, {}) << "na dysku brakuje wolnego miejsca";
        QTest::newRow("read only") << SaveFailure::reason(StoreFailure::ReadOnly, {})
                                   << "plik bazy danych jest tylko do odczytu";
        QTest::newRow("disk error") << SaveFailure::reason(StoreFailure::DiskError, {})
                                    << "dysk zgłosił błąd odczytu lub zapisu";
        QTest::newRow("record gone") << SaveFailure::reason(StoreFailure::RecordGone, {})
                                     << "tej pozycji nie ma już w bazie danych";
        QTest::newRow("closed") << SaveFailure::reason(StoreFailure::Closed, {}) << "baza danych jest zamknięta";
        // For this kind of failure the store's own text matters: without one the reason is a
        // general phrase, with "disk I/O" it is quoted in brackets.
        QTest::newRow("other, no text") << SaveFailure::reason(StoreFailure::Other, {}) << "nieznany błąd bazy danych";
        QTest::newRow("other, store text") << SaveFailure::reason(StoreFailure::Other, QStringLiteral("disk I/O"))
                                           << "błąd bazy danych (disk I/O)";
        QTest::newRow("message") << SaveFailure::message(busy)
                                 << "Nie udało się zapisać zmian: baza danych jest zajęta przez inne stanowisko lub "
                                    "program.\rZmiany pozostają na ekranie i zostaną zapisane, gdy tylko będzie to możliwe.";
        QTest::newRow("question") << SaveFailure::question(busy)
                                  << "Nie udało się zapisać zmian: baza danych jest zajęta przez inne stanowisko lub "
                                     "program.\rSpróbować ponownie? (Anuluj porzuca zmiany)";
        QTest::newRow("append") << SaveFailure::appendMessage(busy)
                                << "Nie udało się zapisać zmian: baza danych jest zajęta przez inne stanowisko lub "
                                   "program.\rNowa pozycja nie została dodana.";
    }
    void saveFailureTexts()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }
};

QTEST_MAIN(FrameTest)
#include "FrameTest.moc"
