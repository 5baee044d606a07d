/*
 * Takes the program through start-up by way of its real windows and checks what it shows, logs and
 * writes. A test that needs the program builds its own installation, may spoil one of its files,
 * and then calls startup().run(), which ends in the splash, the paths window or the end of the
 * program. A click on the splash leads on to the check of the databases and the login. Dialogs are
 * recorded in installation.dialogs, so a test interested in later messages clears them first. The
 * last tests leave this path for the help window, Polish texts and the print preview.
 */
#include "app/DataCheck.h"
#include "app/DirectoryPicker.h"
#include "app/HelpWindow.h"
#include "app/PathsFile.h"
#include "app/PolishQtTexts.h"
#include "app/Program.h"
#include "app/Siec.h"
#include "app/Start.h"
#include "app/Startup.h"
#include "app/TextFile.h"
#include "login/Admin.h"
#include "login/Haslo.h"
#include "patients/Foto.h"
#include "printing/PrinterSurface.h"
#include "printing/PrintLayout.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/TestInstallation.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>
#include <QTextBrowser>

#include <unistd.h>

// From launch to the login: the paths file, the settings file, the splash
// window, and the paths window that repairs them.
class StartupTest : public QObject
{
    Q_OBJECT

private:
    // Searches the window's children by object name and gives null when there is none, so the name
    // must match the one set on the button, not its caption.
    static QPushButton *button(QWidget *window, const QString &name)
    {
        return window->findChild<QPushButton *>(name);
    }

private slots:

    void goodInstallationShowsTheSplashAndTheClickHandsOver()
    {
        TestInstallation installation;
        QVERIFY2(installation.isValid(), qPrintable(installation.error()));
        Program &program = installation.program();
        // Emptied so that the comparison below proves that run() read the directory from the paths
        // file, and not that the test installation had set it beforehand.
        program.AppDir.clear();

        QCOMPARE(program.startup().run(), Startup::Outcome::SplashShown);
        QCOMPARE(program.AppDir, installation.appDir());
        QCOMPARE(program.DataDir, installation.dataDir());
        QCOMPARE(program.HelpFile, installation.appDir() + QStringLiteral("lekovia.hlp"));
        QCOMPARE(program.settings.value(QStringLiteral("CzasMon")), QStringLiteral("3"));
        Start *splash = program.startup().splash();
        QVERIFY(splash && splash->isVisible());
        QVERIFY(installation.dialogs.shown().isEmpty());

        // Watches for a request to end the program while the splash closes. The count must still
        // be 0 at the end of the test, as closing the splash hands over to the next window.
        QSignalSpy ended(&program, &Program::endRequested);
        QTest::mouseClick(splash, Qt::LeftButton);
        QVERIFY(!splash->isVisible());
        // A fresh installation: the first run asks for the administrator's password.
        QVERIFY(program.window<Admin>().isVisible());
        // Without an administrator's password the click leads to the Admin window in its first-run
        // mode, and the ordinary login stays hidden.
        QCOMPARE(program.window<Admin>().mode(), Admin::Mode::FirstRun);
        QVERIFY(!program.window<Haslo>().isVisible());
        QCOMPARE(installation.dialogs.messages(),
                 QStringList{QStringLiteral("Pierwsze uruchomienie programu\rWprowadź hasło administratora")});
        QCOMPARE(ended.count(), 0);
    }

    // The installed bitmap, and a practice's own picture saved under its name
    // in another format, show whole.
    void splashShowsItsPictureWhateverItsFormat_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("the installed bitmap") << QByteArray();
        QTest::newRow("a PNG named intro.bmp") << QByteArray("png");
    }
    void splashShowsItsPictureWhateverItsFormat()
    {
        QFETCH(QByteArray, format);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        const QString path = installation.appDir() + QStringLiteral("intro.bmp");
        // An empty format keeps the bitmap that came with the installation. Otherwise the file is
        // replaced by a PNG of 200 by 120 pixels under the same name, so its suffix no longer
        // tells its format.
        if (!format.isEmpty()) {
            QImage own(200, 120, QImage::Format_RGB32);
            own.fill(QColor(0x12, 0x80, 0x40));
            QVERIFY(QFile::remove(path));
            // The format is given explicitly, since save() would otherwise choose it from the
            // suffix and write a bitmap after all.
            QVERIFY(own.save(path, format.constData()));
        }
        // The expected picture is read back from the file the program will use, so the same checks
        // serve both rows. Checking for null first keeps an unreadable picture from being compared
        // with nothing.
        const QImage expected(path);
        QVERIFY(!expected.isNull());

        Program &program = installation.program();
        QCOMPARE(program.startup().run(), Startup::Outcome::SplashShown);
        Start *splash = program.startup().splash();
        QCOMPARE(splash->size(), expected.size());
        const QImage shown = splash->grab().toImage();
        // The corner and a point inside are compared. For the 200 by 120 picture these are (0, 0)
        // and (66, 60), so a picture that is shifted or covered at either place is noticed.
        for (const QPoint at : {QPoint(0, 0), QPoint(expected.width() / 3, expected.height() / 2)})
            QCOMPARE(shown.pixel(at), expected.pixel(at));
    }

    // The printer is each workstation's own: its settings file wins over the
    // shared "instalacja.ini", which stays as it is.
    void theWorkstationsOwnPrinterWinsOverTheInstallations_data()
    {
        QTest::addColumn<QString>("workstationFile");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("pdfFolder");
        // An empty folder in a row means that the workstation names none, and the one from the
        // shared file is then expected. The first row also leaves the workstation's file out
        // altogether.
        QTest::newRow("no file of its own") << "" << int(InstallationSettings::PrinterOutput::Preview) << "";
        QTest::newRow("a PDF folder of its own")
            << "[printer]\noutput=pdf\npdfFolder=/tmp/druki\n" << int(InstallationSettings::PrinterOutput::PdfFolder)
            << "/tmp/druki";
        QTest::newRow("the system printer") << "[printer]\noutput=system\n"
                                            << int(InstallationSettings::PrinterOutput::SystemPrinter) << "";
    }
    void theWorkstationsOwnPrinterWinsOverTheInstallations()
    {
        QFETCH(QString, workstationFile);
        QFETCH(int, output);
        QFETCH(QString, pdfFolder);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        // The bytes of the shared file are kept to be compared at the end. If it cannot be opened
        // the array is empty, and the check for "output=preview" stops the test there.
        const QByteArray shared = [&] {
            QFile file(InstallationSettings::fileName(program.AppDir));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(shared.contains("output=preview"));
        if (!workstationFile.isEmpty()) {
            QFile file(installation.workstationSettingsFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(workstationFile.toUtf8());
        }
        // The settings are taken over after the workstation's file has been written, because this
        // call is what must bring both files together in program.installation.
        QCOMPARE(program.takeOverPaths({program.AppDir, program.DataDir}), Program::TakeOver::Done);
        QCOMPARE(int(program.installation.printerOutput), output);
        // A second settings object reads the shared file alone. It supplies the folder to expect
        // where the workstation names none, so the test does not repeat that value.
        InstallationSettings onlyShared;
        QVERIFY(onlyShared.read(InstallationSettings::fileName(program.AppDir)));
        QCOMPARE(program.installation.pdfFolder, pdfFolder.isEmpty() ? onlyShared.pdfFolder : pdfFolder);
        QFile file(InstallationSettings::fileName(program.AppDir));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), shared);
    }

    void missingPathsFileOpensThePathsWindowWithRestartPending()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        // Removed before run(), which then has no directories to work with and must offer the
        // paths window instead of the splash.
        QFile::remove(installation.pathsFile());

        QCOMPARE(program.startup().run(), Startup::Outcome::PathsWindow);
        QVERIFY(program.StartupRestartPending);
        QVERIFY(program.pathsWindow().isVisible());
        QCOMPARE(program.pathsWindow().windowTitle(), QStringLiteral("Sieć"));
        QCOMPARE(program.pathsWindow().reason(), QStringLiteral("Brak pliku ścieżek ") + installation.pathsFile());
        QVERIFY(!program.startup().splash());
        QVERIFY(installation.dialogs.shown().isEmpty());

        // The way out of a start-up that cannot go on: the program ends, nothing restarts.
        QSignalSpy ended(&program, &Program::endRequested);
        QPushButton *end = button(&program.pathsWindow(), QStringLiteral("Zakoncz"));
        QVERIFY(end && end->isVisible());
        QCOMPARE(end->text(), QStringLiteral("Zakończ"));
        QTest::mouseClick(end, Qt::LeftButton);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!program.pathsWindow().isVisible());
        // A restart would come through the event loop after the click, so the loop runs for a
        // moment before the test concludes that neither window came back.
        QTest::qWait(20);
        QVERIFY(!program.pathsWindow().isVisible());
        QVERIFY(!program.startup().splash());
    }

    void pathsWrittenByHandWithoutClosingSeparatorsStart()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        // cleanPath() takes the closing separator off, so the file holds a line such as "/x/app".
        // The directories compared below end in a separator, which start-up must therefore have
        // added: "/x/app/".
        QVERIFY(TextFile::writeLines(installation.pathsFile(),
                                     {QDir::cleanPath(installation.appDir()), QDir::cleanPath(installation.dataDir())}));
        Program &program = installation.program();
        QCOMPARE(program.startup().run(), Startup::Outcome::SplashShown);
        QCOMPARE(program.AppDir, installation.appDir());
        QCOMPARE(program.DataDir, installation.dataDir());
    }

    void damagedConfigurationOpensThePathsWindow_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason"); // the file named is under the application directory
        QTest::newRow("settings file cut after a key") << "truncate" << "Plik ustawień %1ordanis.ini jest niepełny";
        QTest::newRow("splash picture missing") << "picture" << "Nie można odczytać obrazu %1intro.bmp";
        QTest::newRow("splash picture unreadable") << "badpicture" << "Nie można odczytać obrazu %1intro.bmp";
    }
    void damagedConfigurationOpensThePathsWindow()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        const QString settingsFile = installation.appDir() + QStringLiteral("ordanis.ini");
        const QString picture = installation.appDir() + QStringLiteral("intro.bmp");
        if (damage == QLatin1String("truncate")) {
            // Dropping the last line keeps the file readable but incomplete, so start-up has to
            // notice the missing part and not just a missing file.
            QStringList lines = *TextFile::readLines(settingsFile);
            lines.removeLast();
            QVERIFY(TextFile::writeLines(settingsFile, lines));
        } else if (damage == QLatin1String("picture")) {
            QVERIFY(QFile::remove(picture));
        } else {
            // The file exists and can be opened but holds plain text. The row expects the same
            // reason as for a missing picture, so being present is not enough.
            QVERIFY(TextFile::writeText(picture, QStringLiteral("to nie jest obraz")));
        }
        QCOMPARE(installation.program().startup().run(), Startup::Outcome::PathsWindow);
        QVERIFY(installation.program().StartupRestartPending);
        QVERIFY(installation.program().pathsWindow().isVisible());
        QCOMPARE(installation.program().pathsWindow().reason(), reason.arg(installation.appDir()));
        // Exactly one line is expected in the log, the same reason that the paths window gives,
        // with "Start: " in front of it.
        QCOMPARE(installation.logLines(), QStringList{QStringLiteral("Start: ") + reason.arg(installation.appDir())});
    }

    // A data directory whose files are wrong is named at the login, before an
    // empty card could be taken for a practice without patients.
    void unusableDatabaseIsNamedAndOpensThePathsWindow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message"); // %1: the file's path
        QTest::addColumn<QString>("reason");
        // This text has no %1, so filling in the path later leaves it as it is. The user then
        // reads about a wrong path, while the log and the paths window name the file.
        const QString wrongPath = QStringLiteral("Zła ścieżka dostępu do baz danych");
        const QString missing = QStringLiteral("Brak pliku %1");
        const QString damaged = QStringLiteral("Plik %1 jest uszkodzony");
        const QString otherInstallation =
            QStringLiteral("Hasło bazy danych nie pasuje do pliku %1 (plik z innej instalacji?)");
        QTest::addColumn<bool>("prepared"); // looked at while the splash waited for its click
        // Adds each case twice, with and without the early look at the databases, and so turns
        // eight cases into sixteen rows. The expected messages are the same in both, which means
        // that looking early must not change what is said.
        const auto row = [](const char *name, const char *file, const char *damage, const QString &message,
                            const QString &reason) {
            for (const bool prepared : {false, true})
                QTest::addRow("%s%s", name, prepared ? ", looked at while the splash waits" : "")
                    << file << damage << message << reason << prepared;
        };
        row("main database missing", "lekovia.mdb", "missing", missing, missing);
        row("main database damaged", "lekovia.mdb", "garbage", damaged, damaged);
        row("main database cut short", "lekovia.mdb", "cut", damaged, damaged);
        row("main database of another installation", "lekovia.mdb", "foreign", otherInstallation, otherInstallation);
        row("dictionaries damaged", "f2.mdb", "garbage", damaged, damaged);
        // For the user database the message and the reason differ: the dialog speaks of a wrong
        // path, the log and the paths window tell whether the file is missing, damaged or from
        // elsewhere.
        row("user database missing: a wrong path", "pass.mdb", "missing", wrongPath, missing);
        row("user database of another installation", "pass.mdb", "foreign", wrongPath, otherInstallation);
        row("user database damaged", "pass.mdb", "garbage", wrongPath, damaged);
    }
    void unusableDatabaseIsNamedAndOpensThePathsWindow()
    {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        QFETCH(bool, prepared);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        const QString path = installation.dataDir() + file;
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(path));
        } else if (damage == QLatin1String("garbage")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write("to nie jest baza danych");
        } else if (damage == QLatin1String("cut")) {
            // Keeps the first 512 bytes as they were and drops the rest. Unlike the garbage case,
            // the file still begins like the real one, so a look at its start alone would not show
            // the damage.
            QFile out(path);
            QVERIFY(out.open(QIODevice::ReadWrite));
            QVERIFY(out.resize(512));
        } else {
            // The file of a second installation is intact but does not open with this
            // installation's password. QFile::copy() does not overwrite, hence the removal before
            // it.
            TestInstallation other;
            QVERIFY(other.isValid());
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::copy(other.dataDir() + file, path));
        }
        Program &program = installation.program();
        QCOMPARE(program.startup().run(), Startup::Outcome::SplashShown);
        if (prepared) {
            // Does the check ahead of the click, while the splash is still up. Whatever it finds
            // has to be held back until the click, as the next line checks.
            program.prepareLogin();
            QVERIFY(installation.dialogs.shown().isEmpty()); // said after the click, not before
        }
        QTest::mouseClick(program.startup().splash(), Qt::LeftButton);

        // A damaged file is to be restored from a backup; the log is named for whoever does it.
        const bool damaged = damage == QLatin1String("garbage") || damage == QLatin1String("cut");
        // Added to the dialog for a damaged file but not to the log line or the reason. A damaged
        // pass.mdb thus gives the wrong-path text followed by this advice, while a missing one
        // gives the wrong-path text alone.
        const QString advice = QLatin1Char('\r') + QStringLiteral("Przywróć kopię zapasową") + QLatin1Char('\r')
            + QStringLiteral("Dziennik: ") + QDir::toNativeSeparators(installation.logFile());
        QCOMPARE(installation.dialogs.messages(), QStringList{message.arg(path) + (damaged ? advice : QString())});
        QCOMPARE(installation.logLines(), QStringList{reason.arg(path)});
        QVERIFY(program.StartupRestartPending);
        QVERIFY(program.pathsWindow().isVisible());
        QCOMPARE(program.pathsWindow().reason(), reason.arg(path));
        QVERIFY(!program.window<Haslo>().isVisible());
        QVERIFY(!program.window<Admin>().isVisible());
    }

    void applicationDirectoryWithoutSettingsEndsTheProgram()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        const QString elsewhere = installation.root() + QStringLiteral("/pusty/");
        QVERIFY(QDir().mkpath(elsewhere));
        // The paths file is valid and its directory exists, but nothing has been put in it. This
        // is treated more severely than a missing paths file: the program ends and the paths
        // window is not offered.
        QVERIFY(PathsFile::write(installation.pathsFile(), {elsewhere, installation.dataDir()}));
        Program &program = installation.program();

        QCOMPARE(program.startup().run(), Startup::Outcome::ProgramEnded);
        QCOMPARE(installation.dialogs.messages(), QStringList{QStringLiteral("Naruszona integralność programu")});
        QCOMPARE(installation.dialogs.shown().first().title, QStringLiteral("Kurandis"));
        QVERIFY(program.endWasRequested());
        QVERIFY(!program.pathsWindow().isVisible());
    }

    // An archive of the data: readable, nothing may be written.
    void readOnlyDataDirectoryOpensReadOnly()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        // A fresh installation shows the first-run window here. The password is entered in both
        // boxes and accepted while the data can still be written, so that the administrator can
        // log in after the directory is made read-only.
        program.showLogin();
        Admin &admin = program.window<Admin>();
        for (const char *box : {"Text2", "Text3"})
            admin.findChild<QLineEdit *>(QString::fromLatin1(box))->setText(QStringLiteral("archiwum"));
        QTest::mouseClick(button(&admin, QStringLiteral("OK")), Qt::LeftButton);
        // Hidden again so that its being visible later proves that the second start-up opened it.
        program.window<Haslo>().hide();
        {
            // The block closes the record set and the database before the permissions change. The
            // chained calls stop at the first one that fails, and QVERIFY then ends the test.
            auto database = Database::open(installation.dataDir() + Schema::mainDatabase(),
                                           program.installation.databasePassword);
            auto patients = database->openRecordSet(QStringLiteral("Pacjenci"));
            QVERIFY(patients->addNew() && patients->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Kowalska"))
                    && patients->setValue(QStringLiteral("User"), QStringLiteral("Admin"))
                    && patients->setValue(QStringLiteral("DataUtw"), QStringLiteral("01.02.09")) && patients->update());
        }
        const QDir data(installation.dataDir());
        // The list is taken before the directory is closed to writing. It tells setWritable()
        // which files to change, and at the end it shows that opening and reading left no
        // additional file behind.
        const QStringList files = data.entryList(QDir::Files);
        const auto setWritable = [&](bool writable) {
            const QFile::Permissions read = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup;
            for (const QString &file : files)
                QFile::setPermissions(data.filePath(file), read | (writable ? QFile::WriteOwner | QFile::WriteUser
                                                                             : QFile::Permissions()));
            // A directory needs the execute bits as well, or the files in it could not be reached
            // even for reading. Taking its write bits away keeps new files from being created
            // beside the databases.
            QFile::setPermissions(data.path(), read | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup
                                                   | (writable ? QFile::WriteOwner | QFile::WriteUser
                                                               : QFile::Permissions()));
        };
        setWritable(false);
        // Gives the write permission back however the test is left, since a failed check returns
        // at once. Being declared after the installation, the guard runs before the installation
        // is destroyed.
        const auto restore = qScopeGuard([&] { setWritable(true); });
        // Drops the first-run messages, so that the read-only notice is expected as the single one
        // from here on.
        installation.dialogs.clear();

        QCOMPARE(program.startup().run(), Startup::Outcome::SplashShown);
        // The flag is already set when the splash appears, but the notice about it waits for the
        // click, as the next checks show.
        QVERIFY(program.DataReadOnly);
        QTest::mouseClick(program.startup().splash(), Qt::LeftButton);
        QCOMPARE(installation.dialogs.messages(), QStringList{QStringLiteral("Dane tylko do odczytu")});
        Haslo &login = program.window<Haslo>();
        QVERIFY(login.isVisible());
        login.userBox()->setText(QStringLiteral("Admin"));
        login.passwordBox()->setText(QStringLiteral("archiwum"));
        QTest::mouseClick(button(&login, QStringLiteral("OK")), Qt::LeftButton);

        // The administrator reads, as level "1" does: nothing looks saved that cannot be.
        QCOMPARE(program.CurrentUser, QStringLiteral("Admin"));
        QCOMPARE(program.CurrentLevel, QStringLiteral("1"));
        Foto &card = program.window<Foto>();
        QVERIFY(card.isVisible());
        auto *surname = card.findChild<QLineEdit *>(QStringLiteral("Nazwisko"));
        QCOMPARE(surname->text(), QStringLiteral("Kowalska"));
        QVERIFY(surname->isReadOnly());
        // Still the one notice about read-only data: neither the login nor the opening of the card
        // may add a message of its own.
        QCOMPARE(installation.dialogs.messages().size(), 1);
        QCOMPARE(data.entryList(QDir::Files), files);
    }

    // A WAL database on a medium nobody can write has no shared-memory file and
    // cannot get one; it opens all the same.
    void databaseOnAReadOnlyMediumOpens()
    {
        // Mounting needs root, so without it the test is skipped and not failed. Changed file
        // permissions would be no substitute, as the medium itself has to refuse writing here.
        if (geteuid() != 0)
            QSKIP("mounting a read-only medium needs root");
        TestInstallation installation;
        QVERIFY(installation.isValid());
        const QString medium = installation.root() + QStringLiteral("/plyta");
        QVERIFY(QDir().mkpath(medium));
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=8m"), QStringLiteral("none"), medium});
        // Covers both a mount command that did not start or finish and one that reported an error.
        // In either case there is nothing to test on.
        if (!mount.waitForFinished() || mount.exitCode() != 0)
            QSKIP("no tmpfs can be mounted here");
        // Set up as soon as the mount has succeeded, so the medium is released on each later way
        // out, and before the installation under whose root it lies is destroyed.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {medium}); });
        const QString copy = medium + QLatin1Char('/');
        // The copies are made while the medium can still be written, and the filter takes the
        // *.mdb files alone. Side files that an open database may have beside it stay behind,
        // which is the state the test needs.
        for (const QString &file : QDir(installation.dataDir()).entryList({QStringLiteral("*.mdb")}, QDir::Files))
            QVERIFY(QFile::copy(installation.dataDir() + file, copy + file));
        QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                   {QStringLiteral("-o"), QStringLiteral("remount,ro"), medium}),
                 0);

        QVERIFY(DataCheck::isReadOnly(copy));
        const QString password = installation.program().installation.databasePassword;
        QVERIFY(DataCheck::firstProblem(StoreLocation::files(copy), password, true).isNone());
        Database::Options readOnly;
        readOnly.readOnly = true;
        // Opened with the read-only option and then read through a snapshot: finding the user
        // "Admin" proves that records can be fetched, not just that the file opened.
        auto users = Database::open(copy + Schema::userDatabase(), password, nullptr, readOnly);
        QVERIFY(users);
        QCOMPARE(users->openRecordSet(QStringLiteral("pass"), RecordSet::Snapshot)->text(QStringLiteral("user")),
                 QStringLiteral("Admin"));
    }

    void savingPathsWritesBothDirectoriesAndRestarts()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        QFile::remove(installation.pathsFile());
        QCOMPARE(program.startup().run(), Startup::Outcome::PathsWindow);

        Siec &window = program.pathsWindow();
        // The pickers receive the directories without a closing separator, and the file is
        // expected to hold them with one: "/x/app" is chosen and "/x/app/" is written.
        const QString app = QDir::toNativeSeparators(QDir::cleanPath(installation.appDir()));
        const QString data = QDir::toNativeSeparators(QDir::cleanPath(installation.dataDir()));
        QVERIFY(window.applicationPicker()->setPath(app));
        QVERIFY(window.databasePicker()->setPath(data));
        QTest::mouseClick(button(&window, QStringLiteral("Zapisz")), Qt::LeftButton);

        const QStringList lines = *TextFile::readLines(installation.pathsFile());
        QCOMPARE(lines, (QStringList{app + QDir::separator(), data + QDir::separator()}));
        QVERIFY(!window.isVisible());
        // The restart reads the new file and shows the splash.
        QTRY_VERIFY(program.startup().splash() && program.startup().splash()->isVisible());
        QCOMPARE(program.AppDir, app + QDir::separator());
    }

    void rootDirectoryIsWrittenAsTheListGivesIt()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Siec &window = installation.program().pathsWindow();
        window.show();
        const QString root = QDir::toNativeSeparators(QDir::rootPath());
        QVERIFY(window.applicationPicker()->setPath(root));
        QTest::mouseClick(button(&window, QStringLiteral("Zapisz")), Qt::LeftButton);
        // The separator is added even where the directory already ends in one. On a system whose
        // root is "/" the saved line is therefore "//".
        QCOMPARE(TextFile::readLines(installation.pathsFile())->first(), root + QDir::separator());
    }

    void pathsWindowFromTheCardChangesNothingNow()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        const QString appDir = program.AppDir;
        // False opens the window without a restart to follow. What is saved then goes to the file,
        // and the running program keeps its present directories.
        program.showPathsWindow(false);
        Siec &window = program.pathsWindow();
        QVERIFY(window.databasePicker()->setPath(QDir::tempPath()));
        QTest::mouseClick(button(&window, QStringLiteral("Zapisz")), Qt::LeftButton);
        // Lets the event loop run for a moment, so that a restart set off by the click would have
        // shown its splash by the time of the check.
        QTest::qWait(20);
        QCOMPARE(program.AppDir, appDir);
        QVERIFY(!program.startup().splash()); // no restart
        // The second line of the paths file is the data directory, the first the application
        // directory.
        QCOMPARE(TextFile::readLines(installation.pathsFile())->at(1),
                 QDir::toNativeSeparators(QDir::tempPath()) + QDir::separator());
    }

    void pathsWindowShowsTheStoredPathsAndKeepsWhatItCannotShow()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        // A directory that does not exist cannot be selected in the picker, so the window has to
        // open with some other path there and still let the user cancel.
        program.DataDir = QStringLiteral("/nie/ma/takiego/katalogu/");
        program.showPathsWindow(false);
        Siec &window = program.pathsWindow();
        // path() gives the directory without its closing separator, which is added here to match
        // the stored form.
        QCOMPARE(window.applicationPicker()->path() + QDir::separator(), installation.appDir());
        const QString before = window.databasePicker()->path();
        QVERIFY(!before.startsWith(QStringLiteral("/nie")));
        QTest::mouseClick(button(&window, QStringLiteral("Anuluj")), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }

    void helpOpensAtContentsAndAtTheKeywordIndex()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        program.showHelpContents(nullptr);
        auto *help = QApplication::topLevelWidgets().value(0);
        // The help window is found by its type among the top-level windows. If there is none, the
        // fallback from the line above fails the cast and the check that follows stops the test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<HelpWindow *>(w))
                help = w;
        auto *window = qobject_cast<HelpWindow *>(help);
        QVERIFY(window && window->isVisible());
        QVERIFY(window->page()->toPlainText().contains(QStringLiteral("Spis treści")));

        program.showHelpIndex(nullptr);
        QCOMPARE(window->keywordBox()->text(), QString());
        QVERIFY(window->keywordList()->count() >= 10);
        // Typing "kop" in small letters must select "Kopia bazy danych", so the search goes by the
        // beginning of the keyword and ignores case.
        QTest::keyClicks(window->keywordBox(), QStringLiteral("kop"));
        QCOMPARE(window->keywordList()->currentItem()->text(), QStringLiteral("Kopia bazy danych"));
        // The index is in Polish order: "Ścieżki" after "Sieć", not after "Wyszukiwanie".
        QStringList listed;
        for (int i = 0; i < window->keywordList()->count(); ++i)
            listed << window->keywordList()->item(i)->text();
        const QStringList order = {QStringLiteral("Sieć"),        QStringLiteral("Słowniki"),
                                   QStringLiteral("Ścieżki dostępu"), QStringLiteral("Terminarz"),
                                   QStringLiteral("Uprawnienia"), QStringLiteral("Wyszukiwanie"),
                                   QStringLiteral("Życzenia")};
        // Compares neighbours by their place in the list, so other keywords may stand between
        // them. A missing keyword has index -1 and fails too: as the earlier one by the first
        // condition, as the later one by the second.
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(listed.indexOf(order.at(i - 1)) >= 0 && listed.indexOf(order.at(i - 1)) < listed.indexOf(order.at(i)),
                     qPrintable(listed.join(QStringLiteral(", "))));
    }

    void helpKeywordsSortInPolishOrder_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QStringList>("sorted");
        // Sorting by character codes would put "Ścieżki" at the end, after "Wyszukiwanie", because
        // Ś has a higher code than the plain letters.
        QTest::newRow("acute letters after their plain ones")
            << QStringList{"Wyszukiwanie", "Ścieżki", "Sieć", "Szablony", "Tabela"}
            << QStringList{"Sieć", "Szablony", "Ścieżki", "Tabela", "Wyszukiwanie"};
        // Here ź and ż count as letters of their own. If they were taken for a z with an accent,
        // the second letters would decide and give "Żaba", "Źródło", "Zupa".
        QTest::newRow("z, ź, ż") << QStringList{"Żaba", "Zupa", "Źródło"} << QStringList{"Zupa", "Źródło", "Żaba"};
        QTest::newRow("ł between l and m, case aside")
            << QStringList{"mama", "Łódź", "lekarz", "Lato"} << QStringList{"Lato", "lekarz", "Łódź", "mama"};
    }
    void helpKeywordsSortInPolishOrder()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QStringList, sorted);
        // Sorts the list in place. QFETCH has made a local copy, so the data of the row stays
        // unchanged.
        HelpWindow::sortKeywords(keywords);
        QCOMPARE(keywords, sorted);
    }

    void qtOwnTextsArePolish_data()
    {
        QTest::addColumn<bool>("qtTranslation");
        QTest::newRow("Qt's translation installed") << true;
        QTest::newRow("Qt's translation missing: the few words") << false;
    }
    void qtOwnTextsArePolish()
    {
        QFETCH(bool, qtTranslation);
        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Only the row that needs Qt's own file is skipped when it is not installed. The other row
        // still runs.
        if (qtTranslation && !QFileInfo::exists(qtFolder + QStringLiteral("/qtbase_pl.qm")))
            QSKIP("Qt's Polish translation is not installed");
        // Makes new widgets at each call, because the texts are looked up when a button box or a
        // menu is created. A menu text may carry its shortcut after a tab, so "&Cofnij\tCtrl+Z" is
        // reduced to "&Cofnij".
        const auto texts = [] {
            QStringList found;
            QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            for (QAbstractButton *button : buttons.buttons())
                found << button->text();
            QLineEdit box;
            std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
            for (QAction *action : menu->actions())
                if (!action->isSeparator())
                    found << action->text().section(QLatin1Char('\t'), 0, 0);
            return found;
        };
        QVERIFY(texts().contains(QStringLiteral("Cancel")));
        {
            // The translation is in force as long as this object lives. English texts before the
            // block and after it show that it is installed by the constructor and taken away again
            // by the destructor. A folder that does not exist forces the second row onto the
            // built-in words.
            const PolishQtTexts polish(qtTranslation ? qtFolder : QStringLiteral("/nie/ma/tlumaczen"));
            QCOMPARE(polish.hasQtTranslation(), qtTranslation);
            // Both rows expect the same nine texts, so the built-in words must agree with Qt's
            // translation, including the places of the & marks.
            QCOMPARE(texts(), (QStringList{"OK", "Anuluj", "&Cofnij", "&Przywróć", "W&ytnij", "S&kopiuj", "&Wklej",
                                           "Usuń", "Zaznacz wszystko"}));
        }
        QVERIFY(texts().contains(QStringLiteral("Cancel")));
    }

    void printoutsOfTheDemoInstallationOpenInThePreview()
    {
        TestInstallation installation(TestInstallation::Printers::Demo);
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        QString shownTitle;
        int shownPages = 0;
        // The preview is modal: it is looked at and closed as soon as it shows.
        QTimer closer;
        // A modal dialog runs an event loop of its own, and this timer fires inside it. Title and
        // page count are noted before reject() closes the preview, since afterwards it can no
        // longer be asked.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
                shownTitle = preview->windowTitle();
                if (auto *widget = preview->findChild<QPrintPreviewWidget *>())
                    shownPages = widget->pageCount();
                preview->reject();
            }
        });
        // Started before anything is printed, because the test itself stands still while the
        // preview is open. The timer repeats every 50 milliseconds, so it does not matter if the
        // preview is not up at the first tick.
        closer.start(50);
        {
            // The layout works on the printer by reference, so the printer is declared first and
            // outlives it. The checks on the preview come after the block, when both are gone.
            std::unique_ptr<PrinterSurface> printer = program.openPrinter({QStringLiteral("Próba")});
            PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
            layout.BeginPrintout();
            layout.PrintLine(QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("DejaVu Sans"), 12);
            // A single page break between two lines of text accounts for the two pages expected
            // below.
            layout.BreakPage();
            layout.PrintLine(QStringLiteral("Druga strona"), QStringLiteral("DejaVu Sans"), 12);
            layout.EndPrintout();
            QVERIFY(!layout.failed());
        }
        QCOMPARE(shownTitle, QStringLiteral("Podgląd wydruku"));
        QCOMPARE(shownPages, 2);
        QVERIFY(installation.dialogs.shown().isEmpty());
        // overrideCursor() is null when no override is in force, so a waiting cursor set during
        // printing must have been taken back by now.
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
