#pragma once

#include "app/Program.h"
#include "app/Start.h"
#include "app/Startup.h"
#include "printing/PrinterFactory.h"
#include "support/FixedClock.h"
#include "support/RecordingPrinterFactory.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QTemporaryDir>
#include <QTest>

// Another workstation on a test installation: a program of its own (dialogs,
// clock, printers, connections) that has taken over the installation's paths
// and settings as start-up does, and knows the paths file the installer wrote.
// launch() instead starts it as a person does, from that paths file: start-up
// up to the splash and its click, bringing up the login, the patient card and
// the visit window. Several launches one after another are several working days.
struct Workstation {
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingPrinterFactory printers;
    // True: printouts go where the installation says (a PDF folder, a printer),
    // as on a real workstation, instead of to the recording printers.
    bool systemPrinters = false;

private:
    class Printers final : public PrinterFactory
    {
    public:
        explicit Printers(Workstation &desk) : m_desk(desk) {}
        std::unique_ptr<PrinterSurface> open(const PrinterChoice &choice) override
        {
            if (m_desk.systemPrinters)
                return SystemPrinterFactory(m_desk.clock).open(choice);
            return m_desk.printers.open(choice);
        }

    private:
        Workstation &m_desk;
    };
    Printers m_printers{*this};

    // Its user's configuration directory, of its own.
    QTemporaryDir m_configDir;

public:
    Program program{dialogs, clock, m_printers};
    // This workstation's own settings file (none at first); takeOverPaths() reads it.
    QString workstationSettingsFile() const { return m_configDir.filePath(QStringLiteral("kurandis-stanowisko.ini")); }

    explicit Workstation(const TestInstallation &installation,
                         StartupWindows windows = TestInstallation::programWindows())
    {
        program.PathsFileName = installation.pathsFile();
        program.WorkstationSettingsFileName = workstationSettingsFile();
        program.setStartupWindows(std::move(windows));
        program.takeOverPaths({installation.appDir(), installation.dataDir()});
    }

    // The login's outcome for this workstation's program, as TestInstallation::logIn gives it.
    void logIn(const QString &level, const QString &user = QStringLiteral("Admin")) { program.completeLogin(user, level); }

    // Start-up from the paths file up to the splash, then its click: the login is next.
    bool launch()
    {
        if (program.startup().run() != Startup::Outcome::SplashShown)
            return false;
        QTest::mouseClick(program.startup().splash(), Qt::LeftButton);
        return true;
    }
};
