/*
 * Copies an installation's database files to a PostgreSQL server and then points its settings file
 * at that server. The command line is read into a DatabaseServer and two paths, the settings file
 * supplies the database password, and ServerSetUp does the copying. The settings are rewritten
 * only after a successful copy, so a failure before that leaves the installation on its files. The
 * exit code is 2 for a command line that cannot be used, 1 for a failed step and 0 for success.
 */
#include "app/InstallationSettings.h"
#include "app/ProgramInfo.h"
#include "store/ServerSetUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char usage[] =
    "Użycie: kurandis-migrate KATALOG_BAZ --installation-settings PLIK --server HOST[:PORT] --database NAZWA\n"
    "                         --role ROLA [--password-file PLIK] [--tls TRYB]\n"
    "Kopiuje bazy danych z KATALOG_BAZ do pustej bazy NAZWA na serwerze PostgreSQL, w jednej transakcji,\n"
    "i porównuje liczbę wierszy i sumę kontrolną każdej tabeli. PLIK to instalacja.ini instalacji, która\n"
    "utworzyła te dane (z niej hasło bazy danych); po udanym kopiowaniu zapisuje w nim serwer, więc\n"
    "stanowisko z tym plikiem pracuje odtąd na serwerze. Zamknij program na wszystkich stanowiskach przed\n"
    "kopiowaniem.\n"
    "  --help                    pokazuje ten opis\n"
    "  --version                 pokazuje wersję programu\n";

} // namespace

// kurandis-migrate DATADIR ...: an installation's data directory moved onto a server.
int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = ProgramInfo::answerInformationRequest(argc, argv, usage))
        return *answered;
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString dataDir;
    QString settingsFile;
    DatabaseServer server;
    // The first argument is the program's own name and is skipped.
    QStringList arguments = application.arguments().mid(1);
    bool understood = true;
    while (!arguments.isEmpty() && understood) {
        const QString argument = arguments.takeFirst();
        // Tested after the option itself was taken, so it says whether a value follows. A closing
        // "--role" without one matches no option branch, begins with a dash and ends as not
        // understood.
        const bool valued = !arguments.isEmpty();
        if (argument == QLatin1String("--installation-settings") && valued) {
            settingsFile = arguments.takeFirst();
        } else if (argument == QLatin1String("--server") && valued) {
            const QString address = arguments.takeFirst();
            // The last colon separates the port: "baza:5433" gives host "baza" and port 5433.
            // Without a colon, or with one in first place, the whole text is the host and the port
            // keeps its default.
            const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
            server.host = colon > 0 ? address.left(colon) : address;
            if (colon > 0)
                server.port = address.mid(colon + 1).toInt();
        } else if (argument == QLatin1String("--database") && valued) {
            server.database = arguments.takeFirst();
        } else if (argument == QLatin1String("--role") && valued) {
            server.role = arguments.takeFirst();
        } else if (argument == QLatin1String("--password-file") && valued) {
            // Made absolute because the path is saved in the settings file and has to hold when
            // the program runs from another directory.
            server.passwordFile = QFileInfo(arguments.takeFirst()).absoluteFilePath();
        } else if (argument == QLatin1String("--tls") && valued) {
            server.tls = arguments.takeFirst();
        } else if (!argument.startsWith(QLatin1Char('-')) && dataDir.isEmpty()) {
            // Only the first bare argument is the data directory; a second one makes the command
            // line not understood.
            dataDir = argument;
        } else {
            understood = false;
        }
    }
    if (!understood || dataDir.isEmpty() || settingsFile.isEmpty()) {
        err << usage;
        return 2;
    }
    if (const QString problem = server.problem(); !problem.isEmpty()) {
        err << "Serwer bazy danych: " << problem << "\n" << usage;
        return 2;
    }
    InstallationSettings installation;
    if (!installation.read(settingsFile)) {
        err << "Nie można odczytać hasła bazy danych z " << settingsFile << "\n";
        return 1;
    }
    // An installation already on a server is refused before anything is copied, so its server
    // entry is not replaced.
    if (installation.databaseEngine != StoreLocation::Engine::Files) {
        err << "Ta instalacja ma już bazy danych na serwerze " << installation.databaseServer.label() << "\n";
        return 1;
    }

    // The folder is passed on with a closing slash: "/srv/dane" becomes "/srv/dane/".
    const QString folder = QDir(dataDir).absolutePath() + QLatin1Char('/');
    const ServerSetUp::Migration migration = ServerSetUp::migrate(folder, installation.databasePassword, server);
    // The report is printed after a failed copy too, and flushed so that it comes before the error
    // text.
    for (const QString &line : migration.report)
        out << line << "\n";
    out.flush();
    if (!migration.ok) {
        err << "Kopiowanie nie powiodło się: " << migration.error << "\nPliki w " << folder
            << " pozostają bez zmian.\n";
        return 1;
    }
    // Changed in memory only now; until write() succeeds the file on disk still names the old
    // place.
    installation.databaseEngine = StoreLocation::Engine::Server;
    installation.databaseServer = server;
    // The copy is already complete at this point, so the message asks for the server to be entered
    // by hand instead of calling the copy failed.
    if (!installation.write(settingsFile)) {
        err << "Bazy danych są na serwerze, ale nie można zapisać " << settingsFile
            << "; wpisz serwer w jego grupie [database] ręcznie.\n";
        return 1;
    }
    out << "Skopiowano wszystkie tabele do bazy " << server.database << " na serwerze " << server.label()
        << "; sumy kontrolne są zgodne. " << settingsFile << " wskazuje teraz serwer.\n";
    return 0;
}
