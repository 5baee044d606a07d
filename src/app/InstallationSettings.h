#pragma once

#include "store/StoreLocation.h"

#include <QString>

// Settings of one installation that the practice never edits in the program:
// the database engine and password, the first administrator password and the
// printer. They live in "instalacja.ini" beside "ordanis.ini", whose format is
// fixed and holds only the practice's own values.
struct InstallationSettings
{
    // "system", "pdf" or "preview" (each printout first on screen, from where it goes to paper or a PDF).
    enum class PrinterOutput { SystemPrinter, PdfFolder, Preview };
    static PrinterOutput printerOutputFrom(const QString &value);

    // Where the databases are: files in the data directory, or a server.
    StoreLocation::Engine databaseEngine = StoreLocation::Engine::Files;
    DatabaseServer databaseServer; // with a server

    QString databasePassword;
    QString initialAdminPassword;
    PrinterOutput printerOutput = PrinterOutput::SystemPrinter;
    QString pdfFolder; // absolute, or relative to the application directory
    // A random name of this application directory, recorded in the main
    // database too: a workstation with an application directory of its own
    // would keep half of each patient's record (visit texts, letters, notes).
    // Empty in an installation made before it was kept.
    QString appDirIdentity;

    static QString fileName(const QString &appDir);
    // False when the file is missing, lacks the database password or names
    // an engine this program does not know.
    bool read(const QString &path);
    // A new file is readable by its owner only; an empty first administrator
    // password leaves its key out.
    bool write(const QString &path) const;
    // Once the first run has set a real password the first one is of no use,
    // and is taken out of the file at `path` (and out of these values).
    bool forgetInitialAdminPassword(const QString &path);
    // Keeps `identity` in the file at `path` (and in these values), nothing else changed.
    bool recordAppDirIdentity(const QString &path, const QString &identity);
    // The PDF folder as an absolute path.
    QString pdfFolderPath(const QString &appDir) const;
};
