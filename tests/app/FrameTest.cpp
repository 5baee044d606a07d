// The record-window frame as the patient card and the employee register both
// use it: one table runs each case through both windows.
#include "app/Program.h"
#include "app/TelephoneWarning.h"
#include "employees/Pracownicy.h"
#include "app/AccessLevel.h"
#include "patients/Foto.h"
#include "store/Schema.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The window of the row, on a record, at the level of the row.
QWidget *openWindow(TestInstallation &installation, const QString &window, const QString &level)
{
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
    program.completeLogin(QStringLiteral("Admin"), level);
    Pracownicy &employees = program.window<Pracownicy>();
    employees.open();
    return &employees;
}

} // namespace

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
            const auto row = [window](const char *name) -> QTestData & { return QTest::addRow("%s: %s", window, name); };
            row("tab into the box") << window << AccessLevel::readWrite() << "tab" << 1;
            row("click into the box") << window << AccessLevel::readWrite() << "click" << 1;
            row("click into the box already in it") << window << AccessLevel::readWrite() << "click again" << 1;
            row("the window coming back to the box") << window << AccessLevel::readWrite() << "window back" << 0;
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
        driver.enter(QStringLiteral("Nazwisko"));
        if (entry == QLatin1String("click again") || entry == QLatin1String("window back"))
            driver.enter(QStringLiteral("Telefon"));
        installation.dialogs.clear();

        if (entry == QLatin1String("tab")) {
            driver.enter(QStringLiteral("Telefon"));
        } else if (entry == QLatin1String("window back")) {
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
        const auto panel = [&](int number) { return driver.box<QLabel>(QStringLiteral("statusPanel%1").arg(number))->text(); };
        QCOMPARE(panel(3), QStringLiteral("Użytkownik: Admin"));
        QCOMPARE(panel(4), QStringLiteral("Uprawnienia: Odczyt-Zapis"));
        QCOMPARE(panel(5), QStringLiteral("Ilość pozycji:1"));
        QCOMPARE(panel(6), QStringLiteral("Bieżąca pozycja:1"));

        installation.clock.set(QDate(2009, 6, 16), QTime(8, 5));
        QTRY_COMPARE_WITH_TIMEOUT(panel(2), QStringLiteral("08:05"), 2500);
        QCOMPARE(panel(1), QStringLiteral("16.06.09"));
        installation.program().completeLogin(QStringLiteral("Kasia"), AccessLevel::administrator());
        QCOMPARE(panel(3), QStringLiteral("Użytkownik: Kasia"));
        QCOMPARE(panel(4), QStringLiteral("Uprawnienia: Administrator"));
    }
};

QTEST_MAIN(FrameTest)
#include "FrameTest.moc"
