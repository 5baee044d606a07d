#pragma once

#include "app/InstallationSettings.h"

#include <QString>
#include <optional>

// What belongs to one workstation rather than to the practice: which printer
// its printouts go to. Every workstation shares the installation's
// "instalacja.ini" in the common application directory, so each keeps these
// in "kurandis-stanowisko.ini" in its user's configuration directory, with
// the keys of "instalacja.ini" ("printer/output", "printer/pdfFolder"); a
// value there wins over the installation's.
struct WorkstationSettings
{
    std::optional<InstallationSettings::PrinterOutput> printerOutput;
    std::optional<QString> pdfFolder;

    // Beside the paths file in the user's configuration directory (its
    // Windows place included: the paths file there is C:\lekovia.ini).
    static QString location();
    // A missing file is no settings at all; an unreadable one is false.
    bool read(const QString &path);
    // The installation's values with this workstation's in their place.
    void applyTo(InstallationSettings &installation) const;
};
