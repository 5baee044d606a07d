#pragma once

#include <QObject>
#include <memory>

class Program;
struct StartupWindows;
class QApplication;
class Start;

// Brings the program from launch to the login: reads the paths and settings
// files, shows the splash window and hands over on its click.
class Startup : public QObject
{
    Q_OBJECT

public:
    explicit Startup(Program &program);
    ~Startup() override;

    enum class Outcome {
        SplashShown,   // waiting for the click
        PathsWindow,   // configuration could not be read: "Sieć" is open
        ProgramEnded,  // the installation is damaged
    };
    Outcome run();

    // The splash window while it is shown, else nullptr.
    Start *splash() const { return m_splash.get(); }

private:
    // `reason`: which file is wrong, shown in the paths window.
    Outcome failToPathsWindow(const QString &reason);
    void splashClicked();

    Program &m_program;
    std::unique_ptr<Start> m_splash;
};

// The whole program for main(): real dialogs, clock and printers, start-up
// bringing up `windows`, the event loop.
int runProgram(QApplication &application, const StartupWindows &windows);
