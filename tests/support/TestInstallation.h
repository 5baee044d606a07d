#pragma once

#include "app/Program.h"
#include "printing/PrinterFactory.h"
#include "support/FixedClock.h"
#include "support/RecordingPrinterFactory.h"
#include "store/Database.h"
#include "support/ScriptedDialogs.h"
#include "support/TestServer.h"

#include <QTemporaryDir>
#include <memory>

// A fresh installation in a temporary folder, made by the real installer, and
// a Program set up on it as start-up would leave it (paths, settings read).
class TestInstallation
{
public:
    // Printouts are recorded line by line; or become PDF files in the
    // installation's PDF folder, for the tests of a printout that read the PDF;
    // or go where the demo installation says (its print preview).
    enum class Printers { Recording, System, Demo };
    // Where the installation keeps its databases: the data directory, or a
    // new database of the executable's throwaway server (TestServer).
    enum class Storage { DataDirectory, Server };
    explicit TestInstallation(Printers printers = Printers::Recording, Storage storage = Storage::DataDirectory);
    explicit TestInstallation(Storage storage) : TestInstallation(Printers::Recording, storage) {}

    // The column "storage" of a _data() table: one row per Storage, named
    // `name` and where it keeps the databases. A test fetches it with
    // KURANDIS_FETCH_STORAGE, so one test runs on both.
    static void addStorageRows(const char *name = "");

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString root() const { return m_dir.path(); }
    QString appDir() const { return m_appDir; }
    QString dataDir() const { return m_dataDir; }
    QString pathsFile() const { return m_pathsFile; }
    // This workstation's own settings file, beside the paths file (none at first).
    QString workstationSettingsFile() const { return m_dir.filePath(QStringLiteral("config/kurandis-stanowisko.ini")); }
    // The program's log, in the test's own folder.
    QString logFile() const { return m_stateDir.filePath(QStringLiteral("kurandis/kurandis.log")); }
    // The lines of the log so far, each without its time, user and workstation
    // columns when `messagesOnly`.
    QStringList logLines(bool messagesOnly = true) const;

    // A database of the installation through a connection of the test's own.
    std::unique_ptr<Database> openDatabase(const QString &fileName) const;

    ScriptedDialogs dialogs;
    FixedClock clock;
    // What each printout printed (with Printers::Recording).
    RecordingPrinterFactory printers;
    // Paths and settings taken over as start-up takes them (Program::takeOverPaths),
    // nobody logged in yet. Its start-up brings up programWindows(); a test that
    // wants others hands in its own (Program::setStartupWindows).
    Program &program() { return *m_program; }
    // The login, and the patient card and the visit window loaded at start-up,
    // as the program itself brings them up.
    static StartupWindows programWindows();

    // What a successful login leaves behind: `user` at `level`, every window
    // told (Program::loggedIn).
    void logIn(const QString &level, const QString &user = QStringLiteral("Admin"));

private:
    QTemporaryDir m_dir;
    Storage m_storage = Storage::DataDirectory;
    // Beside the installation, as the user's state directory is.
    QTemporaryDir m_stateDir;
    QString m_appDir;
    QString m_dataDir;
    QString m_pathsFile;
    QString m_error;
    bool m_valid = false;
    SystemPrinterFactory m_systemPrinters{clock};
    std::unique_ptr<Program> m_program;
};

Q_DECLARE_METATYPE(TestInstallation::Storage)

// Fetches the column "storage" (TestInstallation::addStorageRows); a row on
// the server fails without one, or is skipped when KURANDIS_NO_SERVER=1.
#define KURANDIS_FETCH_STORAGE(variable)                                                                            \
    QFETCH(TestInstallation::Storage, variable);                                                                    \
    if (variable == TestInstallation::Storage::Server)                                                              \
        KURANDIS_REQUIRE_SERVER();
