/*
 * Carries start-up from the paths file to the login window, inside the event loop that
 * runProgram() starts. run() returns while the splash still waits; the splash's first paint and
 * its click drive the rest through signals. Unreadable configuration ends in the paths window, a
 * damaged installation in the program's end.
 */
#include "app/Startup.h"

#include "app/BusyPointer.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/PathsFile.h"
#include "app/PolishQtTexts.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "app/Start.h"
#include "app/WindowPlacement.h"
#include "printing/PrinterFactory.h"
#include "store/Database.h"

#include <QApplication>
#include <QTimer>

Startup::Startup(Program &program) : m_program(program) {}

// Defined here, where Start is a complete type: the header only declares it, and unique_ptr needs
// the whole type to delete it.
Startup::~Startup() = default;

Startup::Outcome Startup::run()
{
    const BusyPointer busy;
    m_program.StartupRestartPending = false;

    const std::optional<PathsFile::Paths> paths = PathsFile::read(m_program.PathsFileName);
    // A missing file and an incomplete one both give no value; the existence check only picks the
    // text.
    if (!paths) {
        const QString reason = FileExists(m_program.PathsFileName)
            ? QStringLiteral("Plik ścieżek %1 jest niepełny").arg(m_program.PathsFileName)
            : QStringLiteral("Brak pliku ścieżek %1").arg(m_program.PathsFileName);
        return failToPathsWindow(reason);
    }
    switch (m_program.takeOverPaths(*paths)) {
    case Program::TakeOver::Done:
        break;
    case Program::TakeOver::InstallationDamaged:
        // Without its own settings the installation is damaged: paths cannot mend that.
        m_program.logFailure(QStringLiteral("Naruszona integralność programu: brak pliku %1 albo nie można odczytać %2")
                                 .arg(SettingsFile::fileName(m_program.AppDir),
                                      InstallationSettings::fileName(m_program.AppDir)));
        m_program.dialogs().message(QStringLiteral("Naruszona integralność programu"));
        m_program.endProgram();
        return Outcome::ProgramEnded;
    case Program::TakeOver::SettingsUnreadable:
        return failToPathsWindow(
            QStringLiteral("Plik ustawień %1 jest niepełny").arg(SettingsFile::fileName(m_program.AppDir)));
    }

    auto splash = std::make_unique<Start>();
    const QString picture = m_program.appFile(QStringLiteral("intro.bmp"));
    // The splash stays local until its picture is read, so a failure here never leaves an unusable
    // window in m_splash.
    if (!splash->loadPicture(picture))
        return failToPathsWindow(QStringLiteral("Nie można odczytać obrazu %1").arg(picture));
    m_splash = std::move(splash);
    connect(m_splash.get(), &Start::clicked, this, &Startup::splashClicked);
    // Once the splash is on screen, while it waits for its click, the database
    // engine loads, the data is looked at and the login window is made: after
    // the click the login only shows. (Queued: the paint is finished first.)
    connect(
        m_splash.get(), &Start::firstPainted, this,
        [this] {
            Database::prepareEngine();
            // The click may be handled before this queued call: m_splash is then null and the
            // login is already on its way.
            if (m_splash)
                m_program.prepareLogin();
        },
        Qt::QueuedConnection);
    centreOnScreen(m_splash.get());
    m_splash->show();
    return Outcome::SplashShown;
}

Startup::Outcome Startup::failToPathsWindow(const QString &reason)
{
    m_program.logFailure(QStringLiteral("Start: ") + reason);
    m_program.showPathsWindow(true, reason);
    // run() sets m_splash after its last failure return, so a splash found here comes from an
    // earlier run.
    if (m_splash) {
        m_splash->close();
        m_splash.reset();
    }
    return Outcome::PathsWindow;
}

void Startup::splashClicked()
{
    m_splash->close();
    // Deleted later: this runs inside the splash window's own click handler.
    m_splash.release()->deleteLater();
    m_program.showLogin();
}

int runProgram(QApplication &application, const StartupWindows &windows)
{
    QApplication::setApplicationName(QStringLiteral("Kurandis"));
    // No window need be open between the splash and the login; the loop ends through endRequested
    // instead.
    application.setQuitOnLastWindowClosed(false);
    const PolishQtTexts polishQtTexts;
    WidgetDialogs dialogs;
    SystemClock clock;
    SystemPrinterFactory printers(clock);
    Program program(dialogs, clock, printers);
    program.setStartupWindows(windows);
    // Queued, so that the exit is called from the running loop: before exec() it would have no
    // effect.
    QObject::connect(&program, &Program::endRequested, &application, [] { QApplication::exit(0); },
                     Qt::QueuedConnection);
    // Fires once exec() handles events, after the windows and the end signal are set up.
    QTimer::singleShot(0, &program, &Program::runStartup);
    return application.exec();
}
