/*
 * Simulated typing and clicks drive the login, the first-run and user-creation window and the user
 * list, and the "pass" table is then read back to see what they stored. Each test builds its own
 * TestInstallation and the class has no data members, so tests share no state through it. Tests of
 * the ordinary login call finishFirstRun() before Program::showLogin(), because a record that
 * still holds the initial password makes showLogin() open the first-run window instead. Added
 * users follow the administrator in the table, and the checks by index depend on that order.
 */
#include "app/HelpWindow.h"
#include "app/InstallationSettings.h"
#include "app/Program.h"
#include "app/Siec.h"
#include "login/Admin.h"
#include "login/BazaHas.h"
#include "login/Haslo.h"
#include "login/PasswordHash.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

// One row of the table, each column as text. The password is either plain or an Argon2id hash,
// depending on whether that user has already logged in or been given a password through the
// windows.
struct UserRecord
{
    QString user;
    QString pass;
    QString level;
};

// Has to keep its capital letter: a login row types "tajne1" and expects a refusal, which shows
// that letter case counts in passwords.
QString administratorPassword() { return QStringLiteral("Tajne1"); }

} // namespace

// The login, the first run, creating users and the user list, driven through
// their windows and checked in "pass.mdb".
class LoginTest : public QObject
{
    Q_OBJECT

private:
    // The table object is built anew for each call and not held between steps, so a check made
    // after a click does not depend on an object created before it.
    static StoredTable users(TestInstallation &installation)
    {
        return StoredTable(installation, Schema::userDatabase(), QStringLiteral("pass"));
    }

    // Joins the three columns by position and keeps the order of the table, so index 0 is the
    // administrator and index 1 the first user a test added.
    static QList<UserRecord> records(TestInstallation &installation)
    {
        const StoredTable pass = users(installation);
        const QStringList names = pass.texts(QStringLiteral("user"));
        const QStringList passwords = pass.texts(QStringLiteral("pass"));
        const QStringList levels = pass.texts(QStringLiteral("level"));
        QList<UserRecord> found;
        // Stops at the shortest column: lengths of 2, 2 and 1 would give one record and no read
        // past an end. The tests that compare the number of records would then notice the missing
        // row.
        for (qsizetype i = 0; i < names.size() && i < passwords.size() && i < levels.size(); ++i)
            found << UserRecord{names[i], passwords[i], levels[i]};
        return found;
    }

    // The order is kept, so comparing with an expected list checks both who is left and in which
    // place.
    static QStringList names(TestInstallation &installation)
    {
        QStringList found;
        for (const UserRecord &record : records(installation))
            found << record.user;
        return found;
    }

    // A user appended as a shipped database holds it: the password in plain form.
    static void addUser(TestInstallation &installation, const QString &name, const QString &password,
                        const QString &level)
    {
        // A QVERIFY that fails inside a helper returns from the helper only. The calling test is
        // marked as failed but runs on, so a later failure may have its cause here.
        QVERIFY(users(installation).add({{QStringLiteral("user"), name},
                                         {QStringLiteral("pass"), password},
                                         {QStringLiteral("level"), level}}));
    }

    // An installation past its first run, the administrator's password hashed.
    static void finishFirstRun(TestInstallation &installation)
    {
        // The record set is declared after its database and is therefore destroyed first. Both are
        // gone when the helper returns, before the caller goes on to add users or show a window.
        const std::unique_ptr<Database> database = installation.openDatabase(Schema::userDatabase());
        const std::unique_ptr<RecordSet> pass = database->openRecordSet(QStringLiteral("pass"));
        // The first record is the administrator's, the one record a new installation holds. The
        // new value is set between edit() and update().
        QVERIFY(pass->moveFirst() && pass->edit());
        // A hash in place of the plain initial password is what makes the next showLogin() offer
        // the login. The level is left alone, and the login rows expect it to be "3".
        QVERIFY(pass->setValue(QStringLiteral("pass"), PasswordHash::hash(administratorPassword())));
        QVERIFY(pass->update());
    }

    // Sends a mouse click to the button itself, so the window's own signal connections are tested
    // and not a slot called past them.
    static void click(QWidget *window, const QString &button)
    {
        QTest::mouseClick(WindowDriver(*window).box<QPushButton>(button), Qt::LeftButton);
    }
    // The same names stand for different fields in different windows. In Admin, Text1 to Text3 are
    // the user, the password and its repetition; in BazaHas, Text1 searches by name, Text2 by
    // level, and Text3 shows the level of the selected user.
    static QLineEdit *box(QWidget *window, const QString &name) { return WindowDriver(*window).box<QLineEdit>(name); }
    // In the Admin window Check1 to Check3 stand for the levels 1 to 3.
    static QCheckBox *check(QWidget *window, const QString &name) { return WindowDriver(*window).box<QCheckBox>(name); }

    // Fills both boxes and submits, either with the button or with Enter in the password box. It
    // checks no outcome, so it serves accepted and refused logins alike.
    static void logIn(Haslo &login, const QString &user, const QString &password, bool byEnter = false)
    {
        typeText(login.userBox(), user);
        typeText(login.passwordBox(), password);
        if (byEnter)
            QTest::keyClick(login.passwordBox(), Qt::Key_Return);
        else
            click(&login, QStringLiteral("OK"));
    }

    // First-run callers pass an empty user, because that box is read-only and already holds
    // "Admin". That text has to survive the call, since the record is expected to keep that name.
    static void fillAdmin(Admin &admin, const QString &user, const QString &password, const QString &repeated)
    {
        typeText(box(&admin, QStringLiteral("Text1")), user);
        typeText(box(&admin, QStringLiteral("Text2")), password);
        typeText(box(&admin, QStringLiteral("Text3")), repeated);
    }

private slots:
    // Follows the first run from end to end: showLogin() brings up Admin instead of Haslo, a
    // password is chosen, the record and the settings file are rewritten, and the login then
    // accepts the new password.
    void firstRunAsksForTheAdministratorPassword()
    {
        TestInstallation installation;
        QVERIFY2(installation.isValid(), qPrintable(installation.error()));
        Program &program = installation.program();
        program.showLogin();

        Admin &admin = program.window<Admin>();
        QVERIFY(admin.isVisible());
        // Asking the program for a window does not show it, so the login can be fetched here just
        // to see that it is still hidden.
        QVERIFY(!program.window<Haslo>().isVisible());
        QCOMPARE(admin.mode(), Admin::Mode::FirstRun);
        // The whole list is compared, so a second message would fail the test as well as a wrong
        // text.
        QCOMPARE(installation.dialogs.messages(),
                 QStringList{QStringLiteral("Pierwsze uruchomienie programu\rWprowadź hasło administratora")});
        QLineEdit *user = box(&admin, QStringLiteral("Text1"));
        QCOMPARE(user->text(), QStringLiteral("Admin"));
        QVERIFY(user->isReadOnly());
        // The first run opens with the administrator's level checked, whereas creation opens with
        // Check1.
        QVERIFY(!check(&admin, QStringLiteral("Check1"))->isChecked());
        QVERIFY(check(&admin, QStringLiteral("Check3"))->isChecked());
        QLineEdit *password = box(&admin, QStringLiteral("Text2"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(box(&admin, QStringLiteral("Text3"))->echoMode(), QLineEdit::Password);
        // Focus arrives while events are processed, after the window is shown, so the check polls
        // for it instead of looking once.
        QTRY_VERIFY(password->hasFocus());

        // The space and the Polish letter make sure that such characters survive typing, hashing
        // and the later login.
        fillAdmin(admin, {}, QStringLiteral("Nowe hasło"), QStringLiteral("Nowe hasło"));
        click(&admin, QStringLiteral("OK"));
        QVERIFY(!admin.isVisible());
        QVERIFY(program.window<Haslo>().isVisible());
        const QList<UserRecord> stored = records(installation);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().user, QStringLiteral("Admin"));
        QCOMPARE(stored.first().level, QStringLiteral("3"));
        // The text of the hash is not known ahead, so the prefix shows which form was stored and
        // matches() shows that it belongs to the password typed.
        QVERIFY(stored.first().pass.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(PasswordHash::matches(stored.first().pass, QStringLiteral("Nowe hasło")));
        // The first password has done its work: out of the installation's settings, which stay the owner's.
        const QString settingsFile = InstallationSettings::fileName(installation.appDir());
        // The raw bytes are searched for the name of the key. Reading the parsed settings could
        // not tell a removed key from one left behind with an empty value.
        QFile settings(settingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(!settings.readAll().contains("initialAdminPassword"));
        // The mask keeps just the read bits of group and others. A file open to its owner alone
        // gives an empty set here, whatever the owner's own bits are.
        QCOMPARE(QFile::permissions(settingsFile) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // The file is parsed again to show that removing one setting kept the others: without the
        // database password the next start could not open the data.
        InstallationSettings reread;
        QVERIFY(reread.read(settingsFile));
        QCOMPARE(reread.databasePassword, program.installation.databasePassword);
        QVERIFY(program.installation.initialAdminPassword.isEmpty());

        // The next start offers the login, and the new password opens it.
        logIn(program.window<Haslo>(), QStringLiteral("Admin"), QStringLiteral("Nowe hasło"));
        QCOMPARE(program.CurrentUser, QStringLiteral("Admin"));
        QCOMPARE(program.CurrentLevel, QStringLiteral("3"));
        // Still the one message from the first run: neither saving the password nor logging in
        // added another.
        QCOMPARE(installation.dialogs.messages().size(), 1);
    }

    // The hard case of the first run is an administrator who picks the initial password again. The
    // plain text is the same as before, so the stored form has to show that the choice was made.
    void initialPasswordChosenAgainEndsTheFirstRun()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        // Copied before the window is used, because finishing the first run empties this setting
        // and the login at the end still needs the value.
        const QString initial = program.installation.initialAdminPassword;
        program.showLogin();
        fillAdmin(program.window<Admin>(), {}, initial, initial);
        click(&program.window<Admin>(), QStringLiteral("OK"));

        // Stored as a hash, the same password no longer looks like the shipped record.
        QVERIFY(PasswordHash::isHashed(records(installation).first().pass));
        // Drops the first-run message, so that the check for no dialogs below speaks of the second
        // showLogin() alone.
        installation.dialogs.clear();
        // Finishing the first run has already shown the login. It is hidden here so that its being
        // visible afterwards can be credited to the second showLogin().
        program.window<Haslo>().hide();
        program.showLogin();
        QVERIFY(program.window<Haslo>().isVisible());
        QVERIFY(!program.window<Admin>().isVisible());
        QVERIFY(installation.dialogs.shown().isEmpty());
        logIn(program.window<Haslo>(), QStringLiteral("Admin"), initial);
        QCOMPARE(program.CurrentLevel, QStringLiteral("3"));
    }

    // Qt Test runs a test once for each row of the function with the same name and "_data" at the
    // end. The first row matters most: two empty passwords are equal, yet they have to be refused.
    void firstRunRefusesBadData_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::newRow("no password") << QString() << QString();
        QTest::newRow("passwords differ") << "abc" << "abd";
        QTest::newRow("repetition missing") << "abc" << QString();
    }
    // A refusal must leave the first run exactly where it was: the window open, its mode unchanged
    // and the record untouched.
    void firstRunRefusesBadData()
    {
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        program.showLogin();
        Admin &admin = program.window<Admin>();

        fillAdmin(admin, {}, password, repeated);
        click(&admin, QStringLiteral("OK"));
        QCOMPARE(installation.dialogs.lastMessage(), QStringLiteral("Złe dane"));
        QVERIFY(admin.isVisible());
        QCOMPARE(admin.mode(), Admin::Mode::FirstRun);
        // The record still equals the plain initial password, so the first run is not over and a
        // later start would ask again.
        QCOMPARE(records(installation).first().pass, program.installation.initialAdminPassword);
    }

    // In this mode "Anuluj" ends the program, since there is no password to log in with yet; in
    // creation the same button just closes the window. Nothing is written, so the initial password
    // stays in the record.
    void cancellingTheFirstRunEndsTheProgram()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        program.showLogin();
        click(&program.window<Admin>(), QStringLiteral("Anuluj"));
        QVERIFY(program.endWasRequested());
        QVERIFY(!program.window<Admin>().isVisible());
        QCOMPARE(records(installation).first().pass, program.installation.initialAdminPassword);
    }

    void loginFindsTheUserByNameAndPassword_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("level");
        QTest::newRow("administrator") << "Admin" << administratorPassword() << false << true << "3";
        QTest::newRow("Enter in the password box") << "Admin" << administratorPassword() << true << true << "3";
        // Names are compared without regard to letter case, while the next row shows that
        // passwords are compared exactly.
        QTest::newRow("name in other letter case") << "aDMIN" << administratorPassword() << false << true << "3";
        QTest::newRow("password in other letter case") << "Admin" << "tajne1" << false << false << "";
        QTest::newRow("unknown user") << "Ewa" << administratorPassword() << false << false << "";
        // Two empty boxes are a refused login like any other and get the same message, here
        // submitted with Enter.
        QTest::newRow("nothing typed") << "" << "" << true << false << "";
        // The quote belongs to a stored name and has to be found as it is; in the next row the
        // same character must not turn the name into a condition that fits other records.
        QTest::newRow("quote in the name is a letter") << "Ol'ga" << "kot" << false << true << "2";
        QTest::newRow("quote cannot widen the search")
            << "x' or 'a'='a" << administratorPassword() << false << false << "";
        // As a wildcard, % would fit "Admin", and the password given is the right one for that
        // record. The refusal therefore shows that the name is not used as a pattern.
        QTest::newRow("pattern letters are letters") << "%" << administratorPassword() << false << false << "";
        // The stored name is "Łukasz". Its first letter is a capital in both spellings, so the
        // folding here concerns the remaining letters, and the Polish letters of the password are
        // matched as typed.
        QTest::newRow("Polish letters, case folded") << "ŁUKASZ" << "żółw" << true << true << "1";
        // An empty level does not mean a refusal, which is why the rows carry "accepted"
        // separately from "level".
        QTest::newRow("user without a level") << "Bez" << "nic" << false << true << "";
    }
    void loginFindsTheUserByNameAndPassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, byEnter);
        QFETCH(bool, accepted);
        QFETCH(QString, level);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        addUser(installation, QStringLiteral("Ol'ga"), QStringLiteral("kot"), QStringLiteral("2"));
        addUser(installation, QStringLiteral("Łukasz"), QStringLiteral("żółw"), QStringLiteral("1"));
        addUser(installation, QStringLiteral("Bez"), QStringLiteral("nic"), QString());
        Program &program = installation.program();
        // The spy is set up before the login is shown, so an emission at any later point is
        // counted, including one that comes too early.
        QSignalSpy loggedIn(&program, &Program::loggedIn);
        program.showLogin();
        Haslo &login = program.window<Haslo>();
        QVERIFY(login.isVisible());
        QCOMPARE(login.passwordBox()->echoMode(), QLineEdit::Password);

        logIn(login, user, password, byEnter);
        if (!accepted) {
            QCOMPARE(installation.dialogs.messages(), QStringList{QStringLiteral("Złe hasło")});
            QVERIFY(login.isVisible());
            // After a refusal both boxes are emptied and the cursor returns to the name, so the
            // next attempt starts from nothing.
            QVERIFY(login.userBox()->text().isEmpty());
            QVERIFY(login.passwordBox()->text().isEmpty());
            QTRY_VERIFY(login.userBox()->hasFocus());
            QCOMPARE(loggedIn.count(), 0);
            QVERIFY(program.CurrentUser.isEmpty());
            return;
        }
        QVERIFY(installation.dialogs.shown().isEmpty());
        QVERIFY(!login.isVisible());
        QCOMPARE(loggedIn.count(), 1);
        // The current user is the name as typed, not as stored: logging in as "aDMIN" gives
        // "aDMIN", although the record says "Admin".
        QCOMPARE(program.CurrentUser, user);
        QCOMPARE(program.CurrentLevel, level);
    }

    // A plain password is replaced by its hash at the first login that succeeds, and not before.
    // The test makes two refused attempts and then a good one, looking at the record and the log
    // around them.
    void plainPasswordIsHashedAfterTheFirstLogin()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        addUser(installation, QStringLiteral("Ewa"), QStringLiteral("Kot1"), QStringLiteral("1"));
        Program &program = installation.program();
        program.showLogin();
        Haslo &login = program.window<Haslo>();

        // A refused login leaves the plain value as it was.
        logIn(login, QStringLiteral("Ewa"), QStringLiteral("kot1"));
        QCOMPARE(installation.dialogs.lastMessage(), QStringLiteral("Złe hasło"));
        QCOMPARE(records(installation).at(1).pass, QStringLiteral("Kot1"));
        // This is why the log must not hold typed names: with the boxes mixed up, the name box
        // contains the password. It is also the second refusal in a row.
        logIn(login, QStringLiteral("Kot1"), QStringLiteral("Ewa")); // the boxes mixed up

        logIn(login, QStringLiteral("ewa"), QStringLiteral("Kot1"));
        QCOMPARE(program.CurrentLevel, QStringLiteral("1"));
        // The log counts the refusals; neither a typed name nor a password is in it.
        QCOMPARE(installation.logLines(), (QStringList{QStringLiteral("Nieudane logowanie (1. z rzędu)"),
                                                       QStringLiteral("Nieudane logowanie (2. z rzędu)"),
                                                       QStringLiteral("Logowanie po 2 nieudanych próbach")}));
        // Compared without regard to letter case, so one search covers both the real password
        // "Kot1" and the mistyped "kot1".
        const QString log = installation.logLines(false).join(QLatin1Char('\n'));
        QVERIFY2(!log.contains(QStringLiteral("kot1"), Qt::CaseInsensitive), qPrintable(log));
        const QString stored = records(installation).at(1).pass;
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("Kot1")));
        // Hashing must not loosen the comparison: the other letter case is still refused.
        QVERIFY(!PasswordHash::matches(stored, QStringLiteral("kot1")));
    }

    // Both names are equal once folded, so the search cannot stop at the first name that fits.
    // "drugie" does not match the record "Jan", and the login has to go on to "JAN", whose level 2
    // proves which record was used.
    void sameNameTwiceLogsInByThePasswordThatMatches()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        addUser(installation, QStringLiteral("Jan"), QStringLiteral("pierwsze"), QStringLiteral("1"));
        addUser(installation, QStringLiteral("JAN"), QStringLiteral("drugie"), QStringLiteral("2"));
        Program &program = installation.program();
        program.showLogin();

        logIn(program.window<Haslo>(), QStringLiteral("jan"), QStringLiteral("drugie"));
        QCOMPARE(program.CurrentUser, QStringLiteral("jan"));
        QCOMPARE(program.CurrentLevel, QStringLiteral("2"));
        // Only the record that matched had its plain value replaced.
        QCOMPARE(records(installation).at(1).pass, QStringLiteral("pierwsze"));
        QVERIFY(PasswordHash::isHashed(records(installation).at(2).pass));
    }

    void unusableUserDatabaseOpensThePathsWindow_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("file missing") << "missing";
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("database password does not fit") << "password";
    }
    void unusableUserDatabaseOpensThePathsWindow()
    {
        QFETCH(QString, damage);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        // The two parts are joined without a separator, so the data directory has to end with one.
        const QString file = installation.dataDir() + Schema::userDatabase();
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(file));
        } else if (damage == QLatin1String("garbage")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write("to nie jest baza danych");
        } else {
            // Changes the password held in memory after the installation was made with the right
            // one. The database file itself stays intact.
            program.installation.databasePassword += QStringLiteral("x");
        }

        program.showLogin();
        // The beginning of the message is compared, so text after it may differ from case to case.
        // All three kinds of damage must give this one message and lead to the same window.
        QVERIFY(installation.dialogs.lastMessage().startsWith(QStringLiteral("Zła ścieżka dostępu do baz danych")));
        QCOMPARE(installation.dialogs.messages().size(), 1);
        QVERIFY(program.StartupRestartPending);
        QVERIFY(program.pathsWindow().isVisible());
        QVERIFY(!program.window<Haslo>().isVisible());
        QVERIFY(!program.window<Admin>().isVisible());
    }

    // The application directory must be the one the data was made with: one
    // of its own would show half of each record. An installation made before
    // the identity was kept opens, and is given one on both sides.
    void anotherApplicationDirectoryIsRefusedAtTheLogin_data()
    {
        // "own" changes nothing, "old" removes the identity on both sides, "foreign" gives the
        // directory a different one, and "foreign, none" leaves the directory without one while
        // the data keeps its own.
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<bool>("prepared"); // the data opened while the splash waited
        // Each call adds two rows, one for each value of "prepared", so the four calls below make
        // eight rows.
        const auto row = [](const char *name, const char *appDir) {
            for (const bool prepared : {false, true})
                QTest::addRow("%s%s", name, prepared ? ", opened while the splash waits" : "") << appDir << prepared;
        };
        row("the installation's own", "own");
        row("made before identities were kept", "old");
        row("one of its own, made beside the data", "foreign");
        row("one of its own, older than the data's identity", "foreign, none");
    }
    void anotherApplicationDirectoryIsRefusedAtTheLogin()
    {
        QFETCH(QString, appDir);
        QFETCH(bool, prepared);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        Program &program = installation.program();
        const QString iniFile = InstallationSettings::fileName(program.AppDir);
        // Opens the main database anew at each call and closes it on return, so it gives what is
        // stored at that moment. A missing property and an empty one both come back as an empty
        // string.
        const auto recorded = [&] {
            const std::unique_ptr<Database> main = installation.openDatabase(Schema::mainDatabase());
            return main->property(QStringLiteral("appDirIdentity")).value_or(QString());
        };
        const QString madeWith = program.installation.appDirIdentity;
        // Starting point for the rows: a new installation has an identity and the same one is
        // recorded on both sides. Without this the later comparisons could hold between two empty
        // strings.
        QVERIFY(!madeWith.isEmpty());
        QCOMPARE(recorded(), madeWith);
        if (appDir == QLatin1String("old")) {
            // The temporary QSettings is destroyed at the end of the statement, which writes the
            // removal to the file. The read() below has to come after that to bring the program's
            // copy into line.
            QSettings(iniFile, QSettings::IniFormat).remove(QStringLiteral("installation/identity"));
            QVERIFY(installation.openDatabase(Schema::mainDatabase())->setProperty(QStringLiteral("appDirIdentity"), QStringLiteral("")));
            QVERIFY(program.installation.read(iniFile));
        } else if (appDir.startsWith(QLatin1String("foreign"))) {
            // Only the program's copy in memory is changed. The prefix test above takes both
            // foreign rows, and the full comparison here separates "inny" from the empty identity.
            program.installation.appDirIdentity = appDir == QLatin1String("foreign") ? QStringLiteral("inny") : QString();
        }

        if (prepared) {
            program.prepareLogin();
            // Compared and said after the click, as without the wait.
            QVERIFY(installation.dialogs.shown().isEmpty());
            // Preparing must not give out an identity either: for "old" the data still has none at
            // this point, and it gets one in showLogin().
            QCOMPARE(recorded(), appDir == QLatin1String("old") ? QString() : madeWith);
        }
        program.showLogin();
        if (appDir.startsWith(QLatin1String("foreign"))) {
            QCOMPARE(installation.dialogs.messages().size(), 1);
            // The message has to name the application directory, so the user can see which one was
            // refused.
            QVERIFY2(installation.dialogs.lastMessage().startsWith(
                         QStringLiteral("Ten katalog aplikacji nie należy do tej bazy danych: ") + program.AppDir),
                     qPrintable(installation.dialogs.lastMessage()));
            QVERIFY(program.pathsWindow().isVisible());
            QVERIFY(!program.window<Haslo>().isVisible());
            // A refusal must not adopt the foreign identity. If it overwrote the recorded one, the
            // next start would accept the wrong directory.
            QCOMPARE(recorded(), madeWith);
            QVERIFY(installation.logLines().join(QLatin1Char('\n')).contains(QStringLiteral("nie należy do tej bazy")));
            return;
        }
        QVERIFY(installation.dialogs.messages().isEmpty());
        QVERIFY(program.window<Haslo>().isVisible());
        // Read from the file and not from the program's memory, because a new identity has to last
        // until the next start in both places.
        InstallationSettings onDisk;
        QVERIFY(onDisk.read(iniFile));
        QVERIFY(!onDisk.appDirIdentity.isEmpty());
        QCOMPARE(recorded(), onDisk.appDirIdentity);
        // A matching identity is kept and not replaced. For "old" the new value cannot be known
        // ahead, so the test asks just that it exists and is equal on both sides.
        if (appDir == QLatin1String("own"))
            QCOMPARE(onDisk.appDirIdentity, madeWith);
    }

    // The paths window and the help open beside the login, which stays usable; "Anuluj" alone
    // closes it and ends the program.
    void pathsMenuAndHelpKeepTheLoginAndCancelEnds()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        Program &program = installation.program();
        program.showLogin();
        Haslo &login = program.window<Haslo>();

        QAction *paths = login.findChild<QAction *>(QStringLiteral("mnuSciezki"));
        QVERIFY(paths);
        QCOMPARE(paths->text(), QStringLiteral("Ścieżki"));
        // Triggers the action directly, with the same effect as choosing it, so the menu need not
        // be opened.
        paths->trigger();
        QVERIFY(program.pathsWindow().isVisible());
        QVERIFY(program.StartupRestartPending);
        QVERIFY(login.isVisible());
        QVERIFY(!program.endWasRequested());

        click(&login, QStringLiteral("Pomoc"));
        QVERIFY(program.window<HelpWindow>().isVisible());
        QVERIFY(login.isVisible());

        click(&login, QStringLiteral("Anuluj"));
        QVERIFY(program.endWasRequested());
        QVERIFY(!login.isVisible());
        QVERIFY(program.CurrentUser.isEmpty());
    }

    void creationStoresTheHighestCheckedLevel_data()
    {
        QTest::addColumn<QList<bool>>("checks"); // as the user leaves the three boxes
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("byEnter"); // Enter in the last password box instead of "OK"
        QTest::newRow("as the window opens") << QList<bool>{true, false, false} << "1" << false;
        QTest::newRow("read and write") << QList<bool>{false, true, false} << "2" << false;
        QTest::newRow("all three") << QList<bool>{true, true, true} << "3" << false;
        // Levels are neither added nor counted: boxes 1 and 3 would give 4 as a sum and 2 as a
        // count, but "3" is stored.
        QTest::newRow("read only and administrator") << QList<bool>{true, false, true} << "3" << false;
        // With nothing checked the user is still created, and the level is stored as empty text
        // and not as "0".
        QTest::newRow("none: no level") << QList<bool>{false, false, false} << "" << false;
        QTest::newRow("Enter presses OK") << QList<bool>{false, true, false} << "2" << true;
    }
    void creationStoresTheHighestCheckedLevel()
    {
        QFETCH(QList<bool>, checks);
        QFETCH(QString, level);
        QFETCH(bool, byEnter);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        Program &program = installation.program();
        Admin &admin = program.window<Admin>();
        // Creation is opened directly, with nobody logged in, so the test depends on the window
        // alone.
        admin.openForCreation();
        QCOMPARE(admin.mode(), Admin::Mode::Creation);
        QVERIFY(box(&admin, QStringLiteral("Text1"))->text().isEmpty());
        QVERIFY(check(&admin, QStringLiteral("Check1"))->isChecked());

        fillAdmin(admin, QStringLiteral("Zoś'ka"), QStringLiteral("hasło"), QStringLiteral("hasło"));
        for (int i = 0; i < 3; ++i) {
            QCheckBox *levelBox = check(&admin, QStringLiteral("Check%1").arg(i + 1));
            // A click toggles the box, so it is sent only where the state differs. For {false,
            // true, false} the window opens with Check1 on: the first box is clicked off, the
            // second on, and the third is left.
            if (levelBox->isChecked() != checks.at(i))
                QTest::mouseClick(levelBox, Qt::LeftButton);
        }
        if (byEnter)
            QTest::keyClick(box(&admin, QStringLiteral("Text3")), Qt::Key_Return);
        else
            click(&admin, QStringLiteral("OK"));
        QVERIFY(installation.dialogs.shown().isEmpty());
        QVERIFY(!admin.isVisible());
        QCOMPARE(admin.mode(), Admin::Mode::Closed);
        const QList<UserRecord> stored = records(installation);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.last().user, QStringLiteral("Zoś'ka"));
        QCOMPARE(stored.last().level, level);
        QVERIFY(stored.last().pass.startsWith(QLatin1String("$argon2id$")));

        program.showLogin();
        // The name was stored as "Zoś'ka", so this login needs Ś and ś to be treated as equal and
        // the quote to be taken literally.
        logIn(program.window<Haslo>(), QStringLiteral("ZOŚ'KA"), QStringLiteral("hasło"));
        QCOMPARE(program.CurrentLevel, level);
    }

    void creationRefusesBadData_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("message");
        // Tells whether the refusal empties the window or leaves what was typed for correction.
        QTest::addColumn<bool>("cleared");
        QTest::newRow("passwords differ") << "Ewa" << "abc" << "abC" << "Popraw Hasło" << true;
        // Two things are wrong here, and the message shows the order of the checks: differing
        // passwords are noticed before the empty name.
        QTest::newRow("differ, name empty") << "" << "abc" << "" << "Popraw Hasło" << true;
        QTest::newRow("no name") << "" << "abc" << "abc" << "Złe dane" << false;
        QTest::newRow("no password") << "Ewa" << "" << "" << "Złe dane" << false;
        // The built-in administrator's rules, not the creation's, for its name.
        QTest::newRow("Admin, passwords differ") << "Admin" << "abc" << "abd" << "Złe dane" << false;
        // The store takes names of up to 255 letters; a longer one is refused whole.
        QTest::newRow("name too long to store") << QString(300, QLatin1Char('x')) << "abc" << "abc"
                                                << "Nie udało się zapisać użytkownika" << false;
    }
    void creationRefusesBadData()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        // Kept for the comparison after the refusal, since the administrator's hash must come
        // through unchanged, above all in the row that types "Admin".
        const QString adminBefore = records(installation).first().pass;
        Program &program = installation.program();
        Admin &admin = program.window<Admin>();
        admin.openForCreation();
        // Check1 is already on, so after this click two boxes are checked, and the test can see
        // whether a refusal clears them.
        QTest::mouseClick(check(&admin, QStringLiteral("Check2")), Qt::LeftButton);

        fillAdmin(admin, user, password, repeated);
        click(&admin, QStringLiteral("OK"));
        QCOMPARE(installation.dialogs.messages(), QStringList{message});
        QVERIFY(admin.isVisible());
        const QList<UserRecord> stored = records(installation);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().pass, adminBefore);
        // A box is empty either because the refusal cleared it or because nothing was typed. In
        // the row "no name" Text1 is empty for the second reason, while Text2 still holds "abc".
        QCOMPARE(box(&admin, QStringLiteral("Text1"))->text().isEmpty(), cleared || user.isEmpty());
        QCOMPARE(box(&admin, QStringLiteral("Text2"))->text().isEmpty(), cleared || password.isEmpty());
        // Clearing takes away the default check as well: Check1 ends up off, unlike in a freshly
        // opened window.
        for (const QString &name : {QStringLiteral("Check1"), QStringLiteral("Check2")})
            QCOMPARE(check(&admin, name)->isChecked(), !cleared);
    }

    // The name "Admin" in the creation window means the existing record: its password is replaced
    // and no second one is added. The level stays "3" although the window opened with Check1, and
    // the login comes up afterwards.
    void creatingAdminChangesItsPasswordAndBringsUpTheLogin()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        Program &program = installation.program();
        Admin &admin = program.window<Admin>();
        admin.openForCreation();

        fillAdmin(admin, QStringLiteral("Admin"), QStringLiteral("inne"), QStringLiteral("inne"));
        click(&admin, QStringLiteral("OK"));
        QVERIFY(installation.dialogs.shown().isEmpty());
        QVERIFY(!admin.isVisible());
        QVERIFY(program.window<Haslo>().isVisible());
        QVERIFY(!program.endWasRequested());
        const QList<UserRecord> stored = records(installation);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().level, QStringLiteral("3"));
        QVERIFY(PasswordHash::matches(stored.first().pass, QStringLiteral("inne")));
    }

    // Cancelling here closes the window without ending the program, and what was typed is neither
    // stored nor shown again.
    void cancellingCreationChangesNothing()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        Program &program = installation.program();
        Admin &admin = program.window<Admin>();
        admin.openForCreation();
        fillAdmin(admin, QStringLiteral("Ewa"), QStringLiteral("abc"), QStringLiteral("abc"));
        click(&admin, QStringLiteral("Anuluj"));
        QVERIFY(!admin.isVisible());
        QCOMPARE(admin.mode(), Admin::Mode::Closed);
        QVERIFY(!program.endWasRequested());
        QCOMPARE(names(installation), QStringList{QStringLiteral("Admin")});

        // Opened again, the window starts empty.
        admin.openForCreation();
        QVERIFY(box(&admin, QStringLiteral("Text1"))->text().isEmpty());
        QVERIFY(box(&admin, QStringLiteral("Text2"))->text().isEmpty());
    }

    void userListShowsNamesAndLevelsAndFindsByPrefix()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        addUser(installation, QStringLiteral("Łucja"), QStringLiteral("a"), QStringLiteral("1"));
        addUser(installation, QStringLiteral("Jan"), QStringLiteral("b"), QStringLiteral("2"));
        // No description exists for level 7, which lets the test see how the list shows such a
        // value.
        addUser(installation, QStringLiteral("Inny"), QStringLiteral("c"), QStringLiteral("7"));
        BazaHas &list = installation.program().window<BazaHas>();
        list.open();
        QVERIFY(list.isVisible());
        QCOMPARE(list.windowTitle(), QStringLiteral("Dane"));

        QTableWidget *grid = list.grid();
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(grid->columnWidth(0), 333);
        QCOMPARE(grid->columnWidth(1), 153);
        // The height is read from row 0, so the grid has to hold at least one user; the
        // administrator is always there.
        QCOMPARE(grid->rowHeight(0), 22);
        QStringList shown;
        for (int row = 0; row < grid->rowCount(); ++row)
            shown << grid->item(row, 0)->text() + QLatin1Char('|') + grid->item(row, 1)->text();
        // The rows follow the table and are not sorted by name: "Łucja" comes before "Jan".
        QCOMPARE(shown, (QStringList{"Admin|3", "Łucja|1", "Jan|2", "Inny|7"}));

        QLineEdit *levelLine = box(&list, QStringLiteral("Text3"));
        QLabel *caption = list.findChild<QLabel *>(QStringLiteral("navigatorCaption"));
        // Right after opening, the first row is already the current one, and the caption and the
        // level line describe it.
        QCOMPARE(levelLine->text(), QStringLiteral("3 - Administrator"));
        QCOMPARE(caption->text(), QStringLiteral("Admin"));

        // A small "ł" finds "Łucja", so the prefix search folds letters outside ASCII too. The
        // grid, the caption and the level line all have to move with it.
        typeText(box(&list, QStringLiteral("Text1")), QStringLiteral("ł"));
        QCOMPARE(list.selectedName(), QStringLiteral("Łucja"));
        QCOMPARE(caption->text(), QStringLiteral("Łucja"));
        QCOMPARE(levelLine->text(), QStringLiteral("1 - Odczyt"));
        QCOMPARE(grid->currentRow(), 1);
        typeText(box(&list, QStringLiteral("Text1")), QStringLiteral("x"));
        QCOMPARE(list.selectedName(), QStringLiteral("Łucja")); // no match: stays

        // The level is searched through its own box, and the "x" still standing in the name box
        // does not hinder it.
        typeText(box(&list, QStringLiteral("Text2")), QStringLiteral("2"));
        QCOMPARE(list.selectedName(), QStringLiteral("Jan"));
        QCOMPARE(levelLine->text(), QStringLiteral("2 - Odczyt-Zapis"));

        grid->setCurrentCell(3, 0);
        QCOMPARE(list.selectedName(), QStringLiteral("Inny"));
        // A level without a description is shown as the bare value, with no dash after it.
        QCOMPARE(levelLine->text(), QStringLiteral("7"));
        // Steps back from row 3 to row 2, which shows that the button starts from the cell chosen
        // in the grid and not from the last search.
        QTest::mouseClick(list.findChild<QWidget *>(QStringLiteral("previousButton")), Qt::LeftButton);
        QCOMPARE(list.selectedName(), QStringLiteral("Jan"));
        QCOMPARE(grid->currentRow(), 2);
        QVERIFY(installation.dialogs.shown().isEmpty());
    }

    void userListRemovesAndRenames_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("action"); // "Usuń", "Enter" or "Zmień"
        QTest::addColumn<QString>("answer"); // the new name; "yes" or "no" to Enter's question
        QTest::addColumn<QStringList>("after");
        const QStringList all{"Admin", "Jan", "Ewa", "JAN"};
        // "Usuń" deletes at once. Enter in the name box does the same job but asks first, hence
        // the two rows after this one.
        QTest::newRow("Usuń") << "Ew" << "Usuń" << "" << QStringList{"Admin", "Jan", "JAN"};
        QTest::newRow("Enter in the name box, deletion confirmed") << "Ew" << "Enter" << "yes"
                                                                   << QStringList{"Admin", "Jan", "JAN"};
        QTest::newRow("Enter in the name box, deletion refused") << "Ew" << "Enter" << "no" << all;
        QTest::newRow("Zmień") << "Ew" << "Zmień" << "Ewelina" << QStringList{"Admin", "Jan", "Ewelina", "JAN"};
        // An empty answer drops the change, so a user can never be left without a name this way.
        QTest::newRow("Zmień, empty answer") << "Ew" << "Zmień" << "" << all;
        QTest::newRow("Admin kept by Usuń") << "Adm" << "Usuń" << "" << all;
        QTest::newRow("Admin kept by Enter") << "Adm" << "Enter" << "" << all;
        // The question for a new name does appear for Admin, but the answer is not applied.
        QTest::newRow("Admin kept by Zmień") << "Adm" << "Zmień" << "Szef" << all;
        // "JAN" is shown, but the first name equal when upper-cased is "Jan".
        QTest::newRow("case twins, Usuń") << "JAN" << "Usuń" << "" << QStringList{"Admin", "Ewa", "JAN"};
        QTest::newRow("case twins, Zmień") << "JAN" << "Zmień" << "Janek"
                                           << QStringList{"Admin", "Janek", "Ewa", "JAN"};
    }
    void userListRemovesAndRenames()
    {
        QFETCH(QString, search);
        QFETCH(QString, action);
        QFETCH(QString, answer);
        QFETCH(QStringList, after);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        addUser(installation, QStringLiteral("Jan"), QStringLiteral("a"), QStringLiteral("1"));
        addUser(installation, QStringLiteral("Ewa"), QStringLiteral("b"), QStringLiteral("2"));
        addUser(installation, QStringLiteral("JAN"), QStringLiteral("c"), QStringLiteral("3"));
        BazaHas &list = installation.program().window<BazaHas>();
        list.open();

        QLineEdit *nameSearch = box(&list, QStringLiteral("Text1"));
        if (search == QLatin1String("JAN"))
            list.grid()->setCurrentCell(3, 0); // the search would stop at "Jan"
        else
            typeText(nameSearch, search);
        const QString selected = list.selectedName();
        // Guards the rest of the test: if the search had stopped at another user, the wrong record
        // would be deleted or renamed.
        QVERIFY(selected.startsWith(search, Qt::CaseInsensitive));

        if (action == QLatin1String("Enter")) {
            // The built-in administrator is never deleted, so nothing is asked.
            const bool asks = search != QLatin1String("Adm");
            // The answer has to be in place before the key press, because the question comes up
            // while that key is being handled.
            if (asks)
                installation.dialogs.answerConfirm(answer == QLatin1String("yes"));
            QTest::keyClick(nameSearch, Qt::Key_Return);
            // One beep is expected in all the Enter rows, whether the question is confirmed,
            // refused or, for Admin, not asked at all.
            QCOMPARE(installation.dialogs.beeps(), 1);
            QCOMPARE(installation.dialogs.messages(),
                     asks ? QStringList{QStringLiteral("Usunąć użytkownika %1?").arg(selected)} : QStringList{});
            // Removes the question already checked, so that the test for no messages below can be
            // shared by the three actions.
            installation.dialogs.clear();
        } else if (action == QStringLiteral("Zmień")) {
            installation.dialogs.answerText(answer);
            click(&list, action);
            const ScriptedDialogs::Shown asked = installation.dialogs.shown().last();
            QCOMPARE(asked.kind, ScriptedDialogs::Kind::Input);
            QCOMPARE(asked.text, QStringLiteral("Podaj nową wartość"));
            QCOMPARE(asked.title, QStringLiteral("Zmiana"));
            // The request for a new name carries the present name of the selected user.
            QCOMPARE(asked.extra, selected);
        } else {
            click(&list, action);
        }
        // An input request does not count as a message, so this holds after "Zmień" too. For
        // "Usuń" it shows that nothing was asked or reported.
        QVERIFY(installation.dialogs.messages().isEmpty());
        QCOMPARE(names(installation), after);
        // The grid is read again.
        QCOMPARE(list.grid()->rowCount(), after.size());
        // The last row is compared as well as the count: after a deletion three names are left, so
        // row 2 must hold the last of them.
        QCOMPARE(list.grid()->item(after.size() - 1, 0)->text(), after.last());
        QVERIFY(list.isVisible());
    }

    // Covers both stored forms: the administrator's password is a hash, recognised by its "$", and
    // Ewa's is the plain "jawne". Neither may appear in a text box or in a cell of the grid.
    void userListNeverShowsPasswords()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        finishFirstRun(installation);
        addUser(installation, QStringLiteral("Ewa"), QStringLiteral("jawne"), QStringLiteral("2"));
        BazaHas &list = installation.program().window<BazaHas>();
        list.open();
        for (QLineEdit *line : list.findChildren<QLineEdit *>())
            QVERIFY(!line->text().contains(QLatin1String("jawne")) && !line->text().contains(QLatin1Char('$')));
        for (int row = 0; row < list.grid()->rowCount(); ++row)
            for (int column = 0; column < list.grid()->columnCount(); ++column) {
                const QString cell = list.grid()->item(row, column)->text();
                QVERIFY(!cell.contains(QLatin1String("jawne")) && !cell.contains(QLatin1Char('$')));
            }
        click(&list, QStringLiteral("Anuluj"));
        QVERIFY(!list.isVisible());
    }
};

// QTEST_MAIN supplies main() and the QApplication that the windows need. The moc file is included
// below because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(LoginTest)
#include "LoginTest.moc"
