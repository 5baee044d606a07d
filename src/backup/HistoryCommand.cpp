/*
 * Checks the history chains of one installation from the command line. run() goes from the
 * arguments to the installation's paths, from there to its settings, and from those to the store
 * that is verified. Each step needs the one before it, and the first that fails ends the run with
 * its exit code.
 */
#include "backup/HistoryCommand.h"

#include "app/FileSystem.h"
#include "app/HistoryVerification.h"
#include "app/InstallationSettings.h"
#include "backup/BackupCommands.h"

#include <QTextStream>

namespace HistoryCommand {

namespace {

const char usageText[] =
    "Użycie: kurandis-history --verify [KATALOG_APLIKACJI]\n"
    "  --verify           sprawdza łańcuch historii każdej bazy danych i wskazuje pierwszy\n"
    "                     wiersz, który do niego nie pasuje (zmieniony lub usunięty)\n"
    "  KATALOG_APLIKACJI  katalog aplikacji instalacji; bez niego ten z pliku ścieżek\n"
    "  --help             pokazuje ten opis\n"
    "  --version          pokazuje wersję programu\n";

} // namespace

const char *usage()
{
    return usageText;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // value() gives an empty string for a missing argument, so a call without arguments fails the
    // first test, while "--verify" alone passes all three. "--verify --help" is refused because
    // the directory may not begin with "-".
    if (arguments.value(0) != QLatin1String("--verify") || arguments.size() > 2
        || arguments.value(1).startsWith(QLatin1Char('-'))) {
        err << usageText;
        return 2;
    }
    const std::optional<PathsFile::Paths> paths = BackupCommands::installationPaths(arguments.value(1), err);
    if (!paths)
        return 1;
    const std::optional<InstallationSettings> read = BackupCommands::installationSettings(paths->appDir, err);
    if (!read)
        return 1;
    const InstallationSettings &installation = *read;
    // The settings choose the engine; the data directory matters only for a store of files.
    const StoreLocation location = installation.databaseEngine == StoreLocation::Engine::Server
        ? StoreLocation::onServer(installation.databaseServer)
        : StoreLocation::files(withTrailingSeparator(paths->dataDir));
    const QList<HistoryVerification::Finding> findings =
        HistoryVerification::verify(location, installation.databasePassword);
    // One result decides both the stream and the exit code, so they cannot disagree.
    const bool fits = HistoryVerification::allFit(findings);
    (fits ? out : err) << HistoryVerification::report(findings) << "\n";
    return fits ? 0 : 1;
}

} // namespace HistoryCommand
