/*
 * Carries out the two command-line tools: arguments come in as a list, results go to `out`, and
 * prompts and failures go to `err` in Polish. Both commands parse first and return 2 with the
 * usage text before any passphrase is asked for or file opened. backup() then either checks an
 * existing file, or goes from the directories to the installation's settings, settles key and
 * folder, and takes the backup. restore() fills one request and prints what came back. The history
 * line is written after the work has succeeded, so its failure is reported but leaves the exit
 * code at 0.
 */
#include "backup/BackupCommands.h"

#include "app/FileSystem.h"
#include "app/InstallationSettings.h"
#include "app/PathsFile.h"
#include "app/TerminalInput.h"
#include "backup/BackupCheck.h"
#include "backup/BackupHistory.h"
#include "backup/BackupKeys.h"
#include "backup/BackupRestore.h"
#include "backup/BackupRules.h"
#include "backup/BackupRun.h"
#include "backup/BackupSettings.h"
#include "installer/Installer.h"
#include "store/HistoryEvents.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <optional>

namespace BackupCommands {

namespace {

// --help and --version are described here, but parse() does not know them and would mark them as
// bad use, so a caller has to handle them before it calls backup() or restore().
const char backupUsageText[] =
    "Użycie: kurandis-backup [--to KATALOG] [--passphrase-file PLIK] [KATALOG_APLIKACJI]\n"
    "        kurandis-backup --verify KOPIA [--passphrase-file PLIK]\n"
    "  --to KATALOG            folder kopii (bez niego: folder ustawiony w oknie \"Kopia zapasowa...\")\n"
    "  --passphrase-file PLIK  hasło kopii zapasowych w pierwszym wierszu pliku; potrzebne tylko przy\n"
    "                          pierwszej kopii instalacji (tworzy jej klucz) i przy --verify (inaczej pytane)\n"
    "  --verify KOPIA          sprawdza plik kopii, niczego nie odtwarzając\n"
    "  KATALOG_APLIKACJI       katalog aplikacji instalacji; bez niego ten z pliku ścieżek\n"
    "  --help                  pokazuje ten opis\n"
    "  --version               pokazuje wersję programu\n";

const char restoreUsageText[] =
    "Użycie: kurandis-restore [--replace-paths] [--passphrase-file PLIK] KOPIA KATALOG\n"
    "  --replace-paths         zastępuje istniejący plik ścieżek odtworzoną instalacją\n"
    "  --passphrase-file PLIK  hasło kopii zapasowych w pierwszym wierszu pliku (inaczej pytane)\n"
    "  --help                  pokazuje ten opis\n"
    "  --version               pokazuje wersję programu\n";

// What parse() found. An option that was not given stays an empty string, which the commands read
// as absent. `bad` is never cleared again, so one wrong argument spoils the whole command line.
struct Arguments {
    QString to;
    QString passphraseFile;
    QString verify;
    bool replacePaths = false;
    QStringList positional;
    bool bad = false;
};

// Takes the arguments from the front, one at a time, so options and positional arguments may be
// mixed. `restore` picks the options that are known: --to given to the restore tool falls through
// to the '-' branch and is bad use. How many positional arguments are right is left to the caller.
// A path that begins with '-' has to be written as ./-name.
Arguments parse(QStringList arguments, bool restore)
{
    Arguments parsed;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        // Takes the next argument as the option's value whatever it looks like: `--to --verify`
        // makes "--verify" the folder. An option at the end of the line has no value left, and a
        // repeated one finds its field already filled; both are bad use.
        auto value = [&](QString &into) {
            if (arguments.isEmpty() || !into.isEmpty())
                parsed.bad = true;
            else
                into = arguments.takeFirst();
        };
        if (argument == QLatin1String("--passphrase-file"))
            value(parsed.passphraseFile);
        else if (!restore && argument == QLatin1String("--to"))
            value(parsed.to);
        else if (!restore && argument == QLatin1String("--verify"))
            value(parsed.verify);
        else if (restore && argument == QLatin1String("--replace-paths"))
            parsed.replacePaths = true;
        else if (argument.startsWith(QLatin1Char('-')))
            parsed.bad = true;
        else
            parsed.positional.append(argument);
    }
    return parsed;
}

// The passphrase from the file named, or typed at the terminal.
std::optional<QString> passphrase(const Arguments &arguments, QTextStream &err)
{
    // A file that was named but cannot be read ends the command; there is no falling back to the
    // prompt, which would leave an unattended run waiting.
    if (!arguments.passphraseFile.isEmpty()) {
        const std::optional<QString> read = TerminalInput::readSecretFile(arguments.passphraseFile);
        if (!read)
            err << "Nie można odczytać hasła z pliku " << arguments.passphraseFile << "\n";
        return read;
    }
    // The prompt goes to `err`, so `out` can be redirected and hold the result alone. No newline
    // ends it, hence the flush before the reading starts.
    err << "Hasło kopii zapasowych: " << Qt::flush;
    const QString typed = TerminalInput::readSecretLine();
    if (typed.isEmpty()) {
        err << "Nie podano hasła kopii zapasowych\n";
        return std::nullopt;
    }
    return typed;
}

// Compares canonical paths, so symbolic links and ".." make no difference. canonicalFilePath() is
// empty for a path that does not exist; without the first test two missing directories would count
// as the same one.
bool sameDirectory(const QString &a, const QString &b)
{
    const QString left = QFileInfo(a).canonicalFilePath();
    return !left.isEmpty() && left == QFileInfo(b).canonicalFilePath();
}

// value(0) is an empty string when no directory was typed, which makes the public function take
// both directories from the paths file.
std::optional<PathsFile::Paths> installationPaths(const Arguments &arguments, QTextStream &err)
{
    return BackupCommands::installationPaths(arguments.positional.value(0), err);
}

// The check gets a temporary directory to work in, which is deleted with its contents on every
// return from here.
int verify(const Arguments &arguments, QTextStream &out, QTextStream &err)
{
    const std::optional<QString> typed = passphrase(arguments, err);
    if (!typed)
        return 1;
    QTemporaryDir unpacked;
    if (!unpacked.isValid()) {
        err << "Nie można utworzyć folderu tymczasowego do sprawdzenia kopii\n";
        return 1;
    }
    const BackupCheck::Result check = BackupCheck::verifyWithPassphrase(arguments.verify, *typed, unpacked.path());
    if (!check.ok) {
        err << arguments.verify << ": " << check.problem << "\n";
        return 1;
    }
    // The manifest's members include the databases, so the files are the difference: 12 members
    // with 3 databases are reported as 9 files.
    out << "Kopia zapasowa sprawdzona: " << arguments.verify << " (z "
        << check.manifest.created.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << ", stanowisko "
        << check.manifest.workstation << ", " << check.manifest.databases.size() << " baz danych, "
        << check.manifest.members.size() - check.manifest.databases.size() << " plików)\n";
    return 0;
}

} // namespace

// The installation's directories: APPDIR with the data directory the paths
// file names for it (else its own "dane"), or both from the paths file.
std::optional<PathsFile::Paths> installationPaths(const QString &appDirGiven, QTextStream &err)
{
    // Read even when a directory was given, since the paths file may name a data directory that
    // lies outside it.
    const std::optional<PathsFile::Paths> named = PathsFile::read(PathsFile::location());
    if (appDirGiven.isEmpty()) {
        if (!named) {
            err << "Nie podano katalogu aplikacji, a plik ścieżek " << PathsFile::location()
                << " nie istnieje lub nie daje się odczytać\n";
            return std::nullopt;
        }
        return named;
    }
    const QString appDir = withTrailingSeparator(QDir(appDirGiven).absolutePath());
    // The data directory in the paths file belongs to the installation named there. Used for
    // another one, it would pair this application directory with somebody else's databases.
    if (named && sameDirectory(named->appDir, appDir))
        return PathsFile::Paths{appDir, named->dataDir};
    const QString ownData = Installer::dataDirOf(appDir);
    // For an installation the paths file does not name, the data directory is derived from the
    // application directory and accepted only if it exists.
    if (!QFileInfo(ownData).isDir()) {
        err << "Nie wiadomo, gdzie jest katalog baz danych instalacji " << appDir
            << " (plik ścieżek wskazuje inną instalację, a katalogu " << ownData << " nie ma)\n";
        return std::nullopt;
    }
    return PathsFile::Paths{appDir, ownData};
}

std::optional<InstallationSettings> installationSettings(const QString &appDir, QTextStream &err)
{
    InstallationSettings installation;
    if (!installation.read(InstallationSettings::fileName(appDir))) {
        err << "Nie można odczytać pliku " << InstallationSettings::fileName(appDir) << "\n";
        return std::nullopt;
    }
    return installation;
}

const char *backupUsage()
{
    return backupUsageText;
}

const char *restoreUsage()
{
    return restoreUsageText;
}

int backup(const QStringList &argumentList, QTextStream &out, QTextStream &err)
{
    const Arguments arguments = parse(argumentList, false);
    const bool verifying = !arguments.verify.isEmpty();
    // --verify concerns one file and no installation, so neither a directory nor --to may stand
    // beside it: `--verify a --to b` ends here with 2.
    if (arguments.bad || arguments.positional.size() > 1
        || (verifying && (!arguments.positional.isEmpty() || !arguments.to.isEmpty()))) {
        err << backupUsageText;
        return 2;
    }
    if (verifying)
        return verify(arguments, out, err);

    const std::optional<PathsFile::Paths> paths = installationPaths(arguments, err);
    if (!paths)
        return 1;
    const std::optional<InstallationSettings> read = installationSettings(paths->appDir, err);
    if (!read)
        return 1;
    const InstallationSettings &installation = *read;
    const QString dataDir = withTrailingSeparator(paths->dataDir);
    // The data directory is handed over for both engines; the location is what tells whether the
    // databases are on a server or are files in that directory.
    const BackupRun::Installation where{paths->appDir, dataDir, installation.databasePassword,
                                        installation.databaseEngine == StoreLocation::Engine::Server
                                            ? StoreLocation::onServer(installation.databaseServer)
                                            : StoreLocation::files(dataDir)};
    BackupSettings settings = BackupSettings::read(paths->appDir);
    // The passphrase is optional once the installation has a key. Given with a key, it is tested
    // against it; given without one, it creates the key.
    if (!arguments.passphraseFile.isEmpty()) {
        const std::optional<QString> typed = passphrase(arguments, err);
        if (!typed)
            return 1;
        if (settings.hasKey()) {
            // The installation has its key: the passphrase given must be its own.
            if (!BackupKeys::unlock(settings.lockedSecretKey, *typed)) {
                err << "Hasło z pliku " << arguments.passphraseFile
                    << " nie jest hasłem kopii zapasowych tej instalacji\n";
                return 1;
            }
        } else if (const QString problem = BackupRun::createKey(where, settings, *typed); !problem.isEmpty()) {
            // createKey() answers with a text, and an empty one means success.
            err << problem << "\n";
            return 1;
        }
    } else if (!settings.hasKey()) {
        // Nothing is prompted for when a backup is taken: without a key and without a file the
        // command ends, so a scheduled run does not hang at the terminal.
        err << "Instalacja nie ma jeszcze klucza kopii zapasowych: podaj --passphrase-file z nowym hasłem "
               "(co najmniej "
            << BackupKeys::minimumPassphraseLength << " znaków) albo ustaw je w oknie \"Kopia zapasowa...\"\n";
        return 1;
    }
    // --to goes before the folder in the settings, and that before the default. A relative folder
    // is resolved against the current directory.
    if (!arguments.to.isEmpty())
        settings.folder = QDir(arguments.to).absolutePath();
    else if (settings.folder.isEmpty())
        settings.folder = BackupRules::defaultFolder(where.appDir, where.dataDir);

    const BackupRun::Outcome outcome = BackupRun::take(where, settings, QDateTime::currentDateTime());
    if (!outcome.ok) {
        err << "Kopia zapasowa nie powiodła się: " << outcome.message << "\n";
        return 1;
    }
    out << outcome.message << "\n";
    QString problem;
    // The backup is finished by now. A missing history line gives a message but no failure code,
    // or a script would take a good backup for a failed one.
    if (!BackupHistory::append(where.appDir, where.dataDir, QStringLiteral("kurandis-backup"), HistoryEvent::BackupMade,
                               outcome.file, &problem))
        err << "Kopii zapasowej nie zapisano w historii: " << problem << "\n";
    return 0;
}

int restore(const QStringList &argumentList, QTextStream &out, QTextStream &err)
{
    const Arguments arguments = parse(argumentList, true);
    // The backup file and the target directory are both required, in this order.
    if (arguments.bad || arguments.positional.size() != 2) {
        err << restoreUsageText;
        return 2;
    }
    const std::optional<QString> typed = passphrase(arguments, err);
    if (!typed)
        return 1;
    BackupRestore::Request request;
    request.file = arguments.positional.at(0);
    request.directory = arguments.positional.at(1);
    request.passphrase = *typed;
    request.pathsFile = PathsFile::location();
    request.installationData = Installer::defaultDataFolder();
    request.replacePaths = arguments.replacePaths;
    const BackupRestore::Result result = BackupRestore::restore(request);
    if (!result.ok) {
        err << "Nie odtworzono kopii zapasowej: " << result.problem << "\n";
        return 1;
    }
    QString problem;
    // The line goes into the installation just restored, whose directories come from the result,
    // not into the one the paths file may still name.
    if (!BackupHistory::append(result.appDir, result.dataDir, QStringLiteral("kurandis-restore"), HistoryEvent::Restored,
                               request.file, &problem))
        err << "Odtworzenia nie zapisano w historii: " << problem << "\n";
    const BackupManifest &manifest = result.manifest;
    out << "Odtworzono kopię zapasową z " << manifest.created.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        << " (stanowisko " << manifest.workstation << ", program " << manifest.programVersion << ")\n"
        << "Katalog aplikacji: " << result.appDir << "\nKatalog baz danych: " << result.dataDir << "\n";
    for (const BackupManifest::Database &database : manifest.databases) {
        qint64 rows = 0;
        // Tables with these two prefixes are left out of the sum: 40 rows in an ordinary table and
        // 3 in a `kurandis_` table are reported as 40.
        for (const auto &[table, count] : database.rowCounts)
            if (!table.startsWith(QLatin1String("kurandis_")) && !table.startsWith(QLatin1String("sqlite_")))
                rows += count;
        out << "  " << QFileInfo(database.path).fileName() << ": " << rows << " rekordów\n";
    }
    out << "Plików programu i praktyki: " << manifest.members.size() - manifest.databases.size() << "\n";
    // The printed migration command joins `result.appDir` and the file name with nothing between
    // them, so it relies on that directory ending in a separator.
    if (!result.server.isEmpty())
        out << "Kopia pochodzi z instalacji na serwerze " << result.server
            << "; odtworzona instalacja trzyma bazy w plikach katalogu baz danych. Aby wrócić na serwer, "
               "przenieś je do pustej bazy: kurandis-migrate "
            << result.dataDir << " --installation-settings " << result.appDir
            << "instalacja.ini --server HOST[:PORT] --database NAZWA --role ROLA\n";
    // When the paths file was left alone, the user has to be told, because the program would go on
    // opening the installation named there.
    if (result.pathsLeft)
        out << "Plik ścieżek " << PathsFile::location()
            << " nie został zmieniony; aby program otwierał odtworzoną instalację, podaj --replace-paths\n";
    else
        out << "Plik ścieżek: " << PathsFile::location() << "\n";
    return 0;
}

} // namespace BackupCommands
