#pragma once

#include "app/Settings.h"
#include "printing/PrintLayout.h"
#include "support/FixedClock.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"

// One printout on the recording printer, with the settings of a small
// practice (its print font, name, town and footer) and a fixed clock.
struct RecordedPrintout {
    RecordingPrinter printer;
    Settings settings;
    ScriptedDialogs dialogs;
    FixedClock clock{QDate(2009, 6, 15), QTime(10, 30)};
    PrintLayout layout{printer, settings, dialogs, clock};

    RecordedPrintout()
    {
        settings.setValue(QStringLiteral("DrukFon"), QStringLiteral("Arial"));
        settings.setValue(QStringLiteral("Stopka1"), QStringLiteral("Gabinet czynny pn-pt 8-16"));
        settings.setValue(QStringLiteral("Miasto"), QStringLiteral("Łódź"));
        settings.setValue(QStringLiteral("Nazwa1"), QStringLiteral("Gabinet Lekarski"));
    }
};
