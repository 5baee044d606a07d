#include "app/Program.h"

#include "app/HelpWindow.h"
#include "app/PathsFile.h"
#include "app/Siec.h"
#include "app/Startup.h"
#include "store/Database.h"

Program::Program(Dialogs &dialogs, Clock &clock, QObject *parent)
    : QObject(parent), PathsFileName(PathsFile::location()), m_dialogs(dialogs), m_clock(clock)
{
}

Program::~Program() = default;

std::unique_ptr<Database> Program::openDatabase(const QString &fileName) const
{
    return Database::open(dataFile(fileName), installation.databasePassword);
}

bool Program::WriteSettingsFile() const
{
    return SettingsFile::write(SettingsFile::fileName(AppDir), settings);
}

void Program::showHelpContents(QWidget *owner)
{
    if (!m_helpWindow)
        m_helpWindow = std::make_unique<HelpWindow>();
    m_helpWindow->showContents(HelpFile, owner);
}

void Program::showHelpIndex(QWidget *owner)
{
    if (!m_helpWindow)
        m_helpWindow = std::make_unique<HelpWindow>();
    m_helpWindow->showIndex(HelpFile, owner);
}

Startup &Program::startup()
{
    if (!m_startup)
        m_startup = std::make_unique<Startup>(*this);
    return *m_startup;
}

void Program::runStartup()
{
    startup().run();
}

Siec &Program::pathsWindow()
{
    if (!m_pathsWindow) {
        m_pathsWindow = std::make_unique<Siec>(*this);
        connect(m_pathsWindow.get(), &Siec::restartRequested, this, &Program::runStartup);
    }
    return *m_pathsWindow;
}

void Program::showPathsWindow(bool restartPending)
{
    if (restartPending)
        StartupRestartPending = true;
    pathsWindow().show();
    pathsWindow().raise();
}

void Program::showLogin()
{
    // The login window is not part of the program yet: the click ends the run.
    endProgram();
}

void Program::endProgram()
{
    m_endRequested = true;
    emit endRequested();
}
