#pragma once

#include "app/Program.h"
#include "app/Start.h"
#include "app/Startup.h"
#include "support/FixedClock.h"
#include "support/RecordingPrinterFactory.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QTest>

// One launch of the program on a test installation, as a person starts it:
// a program of its own (dialogs, clock, printers) that reads the paths file
// the installer wrote and runs start-up, bringing up the login and the patient
// card and the visit window. Several launches one after another are several working days.
struct Launch {
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingPrinterFactory printers;
    Program program{dialogs, clock, printers};

    explicit Launch(const TestInstallation &installation,
                    StartupWindows windows = TestInstallation::programWindows())
    {
        program.PathsFileName = installation.pathsFile();
        program.setStartupWindows(std::move(windows));
    }

    // Start-up up to the splash, then its click: the login is next.
    bool clickSplash()
    {
        if (program.startup().run() != Startup::Outcome::SplashShown)
            return false;
        QTest::mouseClick(program.startup().splash(), Qt::LeftButton);
        return true;
    }
};
