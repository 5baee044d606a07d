#include "app/Admin.h"
#include "app/DirectoryPicker.h"
#include "app/Haslo.h"
#include "app/HelpWindow.h"
#include "app/PathsFile.h"
#include "app/Program.h"
#include "app/Siec.h"
#include "app/Start.h"
#include "app/Startup.h"
#include "app/TextFile.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

// From launch to the login: the paths file, the settings file, the splash
// window, and the paths window that repairs them.
class StartupTest : public QObject
{
    Q_OBJECT

private:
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
        program.AppDir.clear();

        QCOMPARE(program.startup().run(), Startup::Outcome::SplashShown);
        QCOMPARE(program.AppDir, installation.appDir());
        QCOMPARE(program.DataDir, installation.dataDir());
        QCOMPARE(program.HelpFile, installation.appDir() + QStringLiteral("lekovia.hlp"));
        QCOMPARE(program.settings.value(QStringLiteral("CzasMon")), QStringLiteral("3"));
        Start *splash = program.startup().splash();
        QVERIFY(splash && splash->isVisible());
        QVERIFY(installation.dialogs.shown().isEmpty());

        QSignalSpy ended(&program, &Program::endRequested);
        QTest::mouseClick(splash, Qt::LeftButton);
        QVERIFY(!splash->isVisible());
        // A fresh installation: the first run asks for the administrator's password.
        QVERIFY(program.window<Admin>().isVisible());
        QCOMPARE(program.window<Admin>().mode(), Admin::Mode::FirstRun);
        QVERIFY(!program.window<Haslo>().isVisible());
        QCOMPARE(installation.dialogs.messages(),
                 QStringList{QStringLiteral("Pierwsze uruchomienie programu\rWprowadź hasło administratora")});
        QCOMPARE(ended.count(), 0);
    }

    void missingPathsFileOpensThePathsWindowWithRestartPending()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        QFile::remove(installation.pathsFile());

        QCOMPARE(program.startup().run(), Startup::Outcome::PathsWindow);
        QVERIFY(program.StartupRestartPending);
        QVERIFY(program.pathsWindow().isVisible());
        QCOMPARE(program.pathsWindow().windowTitle(), QStringLiteral("Sieć"));
        QVERIFY(!program.startup().splash());
        QVERIFY(installation.dialogs.shown().isEmpty());
    }

    void damagedConfigurationOpensThePathsWindow_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("settings file cut after a key") << "truncate";
        QTest::newRow("splash picture missing") << "picture";
        QTest::newRow("splash picture unreadable") << "badpicture";
    }
    void damagedConfigurationOpensThePathsWindow()
    {
        QFETCH(QString, damage);
        TestInstallation installation;
        QVERIFY(installation.isValid());
        const QString settingsFile = installation.appDir() + QStringLiteral("ordanis.ini");
        const QString picture = installation.appDir() + QStringLiteral("intro.bmp");
        if (damage == QLatin1String("truncate")) {
            QStringList lines = *TextFile::readLines(settingsFile);
            lines.removeLast();
            QVERIFY(TextFile::writeLines(settingsFile, lines));
        } else if (damage == QLatin1String("picture")) {
            QVERIFY(QFile::remove(picture));
        } else {
            QVERIFY(TextFile::writeText(picture, QStringLiteral("to nie jest obraz")));
        }
        QCOMPARE(installation.program().startup().run(), Startup::Outcome::PathsWindow);
        QVERIFY(installation.program().StartupRestartPending);
        QVERIFY(installation.program().pathsWindow().isVisible());
    }

    void applicationDirectoryWithoutSettingsEndsTheProgram()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        const QString elsewhere = installation.root() + QStringLiteral("/pusty/");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(PathsFile::write(installation.pathsFile(), {elsewhere, installation.dataDir()}));
        Program &program = installation.program();

        QCOMPARE(program.startup().run(), Startup::Outcome::ProgramEnded);
        QCOMPARE(installation.dialogs.messages(), QStringList{QStringLiteral("Naruszona integralność programu")});
        QCOMPARE(installation.dialogs.shown().first().title, QStringLiteral("Kurandis"));
        QVERIFY(program.endWasRequested());
        QVERIFY(!program.pathsWindow().isVisible());
    }

    void savingPathsWritesBothDirectoriesAndRestarts()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        QFile::remove(installation.pathsFile());
        QCOMPARE(program.startup().run(), Startup::Outcome::PathsWindow);

        Siec &window = program.pathsWindow();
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
        QCOMPARE(TextFile::readLines(installation.pathsFile())->first(), root + QDir::separator());
    }

    void pathsWindowFromTheCardChangesNothingNow()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        const QString appDir = program.AppDir;
        program.showPathsWindow(false);
        Siec &window = program.pathsWindow();
        QVERIFY(window.databasePicker()->setPath(QDir::tempPath()));
        QTest::mouseClick(button(&window, QStringLiteral("Zapisz")), Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(program.AppDir, appDir);
        QVERIFY(!program.startup().splash()); // no restart
        QCOMPARE(TextFile::readLines(installation.pathsFile())->at(1),
                 QDir::toNativeSeparators(QDir::tempPath()) + QDir::separator());
    }

    void pathsWindowShowsTheStoredPathsAndKeepsWhatItCannotShow()
    {
        TestInstallation installation;
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        program.DataDir = QStringLiteral("/nie/ma/takiego/katalogu/");
        program.showPathsWindow(false);
        Siec &window = program.pathsWindow();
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
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<HelpWindow *>(w))
                help = w;
        auto *window = qobject_cast<HelpWindow *>(help);
        QVERIFY(window && window->isVisible());
        QVERIFY(window->page()->toPlainText().contains(QStringLiteral("Spis treści")));

        program.showHelpIndex(nullptr);
        QCOMPARE(window->keywordBox()->text(), QString());
        QVERIFY(window->keywordList()->count() >= 10);
        QTest::keyClicks(window->keywordBox(), QStringLiteral("kop"));
        QCOMPARE(window->keywordList()->currentItem()->text(), QStringLiteral("Kopia bazy danych"));
    }

    void printoutsOfTheDemoInstallationBecomePdfFiles()
    {
        TestInstallation installation(TestInstallation::Printers::System);
        QVERIFY(installation.isValid());
        Program &program = installation.program();
        const QDir folder(program.installation.pdfFolderPath(program.AppDir));
        QVERIFY(folder.entryList({QStringLiteral("*.pdf")}).isEmpty());
        {
            std::unique_ptr<PrinterSurface> printer = program.openPrinter();
            PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
            layout.BeginPrintout();
            layout.PrintLine(QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("DejaVu Sans"), 12);
            layout.EndPrintout();
            QVERIFY(!layout.failed());
        }
        QCOMPARE(folder.entryList({QStringLiteral("*.pdf")}).size(), 1);
        QVERIFY(installation.dialogs.shown().isEmpty());
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
