/*
 * Reads the command line of the installer, turns it into Installer::Options and runs one of two
 * actions. With --join it calls Installer::join and returns early; otherwise it works out where
 * the data and its password come from and calls Installer::install. Settings read from an existing
 * installation can switch the run to that installation's server. Past the information requests,
 * the exit code is 0 for success, 1 for a failed step and 2 for wrong use.
 */
#include "app/InstallationSettings.h"
#include "app/PathsFile.h"
#include "app/TerminalInput.h"
#include "app/ProgramInfo.h"
#include "installer/Installer.h"

#include <QCoreApplication>
#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const char usage[] = "Użycie: kurandis-install [--replace-paths] [--data KATALOG_BAZ [--installation-settings PLIK]] "
                     "KATALOG\n"
                     "       kurandis-install --join KATALOG_APLIKACJI [--data KATALOG_BAZ] [--replace-paths]\n"
                     "Tworzy w KATALOGU nową instalację (katalog aplikacji i katalog baz danych KATALOG/dane)\n"
                     "oraz plik ścieżek, który na nią wskazuje. Istniejącej instalacji nie zmienia.\n"
                     "  --join KATALOG_APLIKACJI  kolejne stanowisko gabinetu: wspólny katalog aplikacji istniejącej\n"
                     "                            instalacji (na dysku sieciowym) i jej katalog baz danych (domyślnie\n"
                     "                            KATALOG_APLIKACJI/dane); zapisuje tylko plik ścieżek tego stanowiska\n"
                     "  --replace-paths           zastępuje istniejący plik ścieżek\n"
                     "  --practice-name TEKST, --practice-name2 TEKST, --practice-name3 TEKST,\n"
                     "  --practice-address TEKST, --practice-postcode NN-NNN, --practice-city TEKST,\n"
                     "  --practice-nip NIP        dane gabinetu na wydrukach (bez nich pyta o nie pierwsze\n"
                     "                            uruchomienie programu, po haśle administratora)\n"
                     "  --data KATALOG_BAZ        drugie stanowisko (lub odtworzona kopia): istniejący katalog baz\n"
                     "                            danych zamiast nowego\n"
                     "  --installation-settings PLIK\n"
                     "                            instalacja.ini instalacji, która utworzyła te dane (z niej hasło\n"
                     "                            bazy danych, a dla danych na serwerze także serwer: wtedy bez\n"
                     "                            --data); bez niego hasło jest pytane\n"
                     "  --server HOST[:PORT]      nowa instalacja z bazami w pustej bazie NAZWA na serwerze PostgreSQL\n"
                     "                            (port domyślnie 5432)\n"
                     "  --database NAZWA          baza danych na serwerze\n"
                     "  --role ROLA               rola, jako która program się łączy; hasło roli tylko w pliku haseł\n"
                     "                            biblioteki klienta (~/.pgpass) lub w zmiennej PGPASSWORD\n"
                     "  --password-file PLIK      inny plik haseł biblioteki klienta\n"
                     "  --tls TRYB                sslmode biblioteki klienta, np. require lub verify-full\n"
                     "                            (domyślnie TLS, gdy serwer go oferuje)\n"
                     "  --help                    pokazuje ten opis\n"
                     "  --version                 pokazuje wersję programu\n";

// The practice's header values, each under its settings key.
const QHash<QString, QString> &practiceOptions()
{
    // The map does double duty: the argument loop uses its keys to recognise the options and its
    // values as the settings keys to store. A new header option needs an entry here and a line in
    // the usage text.
    static const QHash<QString, QString> options = {
        {QStringLiteral("--practice-name"), QStringLiteral("Nazwa1")},
        {QStringLiteral("--practice-name2"), QStringLiteral("Nazwa2")},
        {QStringLiteral("--practice-name3"), QStringLiteral("Nazwa3")},
        {QStringLiteral("--practice-address"), QStringLiteral("Adres")},
        {QStringLiteral("--practice-postcode"), QStringLiteral("Kod")},
        {QStringLiteral("--practice-city"), QStringLiteral("Miasto")},
        {QStringLiteral("--practice-nip"), QStringLiteral("NIP")},
    };
    return options;
}

} // namespace

// kurandis-install DIR: a fresh installation under DIR, and the paths file pointing at it.
int main(int argc, char *argv[])
{
    // Answered before the application object is made, so these requests need no display or
    // platform plugin.
    if (const std::optional<int> answered = ProgramInfo::answerInformationRequest(argc, argv, usage))
        return *answered;
    // Pictures are drawn with fonts: a GUI application, on the offscreen platform
    // when no display is there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is constructed, so the environment variable has to
    // be set before this line.
    QGuiApplication application(argc, argv);
    QTextStream err(stderr);

    Installer::Options options{false, {}, {}, {}};
    QString directory;
    QString settingsOfTheData;
    QString joined;
    bool wrongUse = false;
    std::optional<DatabaseServer> server;
    // The first server option creates the server and the later ones fill in the same object, in
    // whatever order they come. One of them is therefore enough to make this a server
    // installation; whether the details are complete is judged later by problem().
    const auto serverOption = [&server]() -> DatabaseServer & {
        if (!server)
            server = DatabaseServer();
        return *server;
    };
    QStringList arguments = application.arguments().mid(1);
    // Options that need a value also test that an argument is left. When --data is the last word,
    // its branch does not match, the leading dash keeps it from being taken as the directory, and
    // it ends as wrong use.
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QLatin1String("--replace-paths")) {
            options.replacePaths = true;
        } else if (argument == QLatin1String("--data") && !arguments.isEmpty()) {
            options.existingDataDir = arguments.takeFirst();
        } else if (practiceOptions().contains(argument) && !arguments.isEmpty()) {
            // Stored under the settings key, not the option name: "--practice-city Kielce" becomes
            // the pair Miasto, Kielce.
            options.practiceDetails.append({practiceOptions().value(argument), arguments.takeFirst()});
        } else if (argument == QLatin1String("--join") && !arguments.isEmpty() && joined.isEmpty()) {
            // A second --join no longer matches this branch once a directory is held, and so
            // counts as wrong use.
            joined = arguments.takeFirst();
        } else if (argument == QLatin1String("--installation-settings") && !arguments.isEmpty()) {
            settingsOfTheData = arguments.takeFirst();
        } else if (argument == QLatin1String("--server") && !arguments.isEmpty()) {
            const QString address = arguments.takeFirst();
            // The last colon splits host and port: "baza:5433" gives host baza and port 5433.
            // Without a colon the whole text is the host and the port keeps its default.
            const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
            serverOption().host = colon > 0 ? address.left(colon) : address;
            if (colon > 0)
                serverOption().port = address.mid(colon + 1).toInt();
        } else if (argument == QLatin1String("--database") && !arguments.isEmpty()) {
            serverOption().database = arguments.takeFirst();
        } else if (argument == QLatin1String("--role") && !arguments.isEmpty()) {
            serverOption().role = arguments.takeFirst();
        } else if (argument == QLatin1String("--password-file") && !arguments.isEmpty()) {
            // Made absolute because the path goes into the installation's settings and must still
            // hold when the program starts from another working directory.
            serverOption().passwordFile = QFileInfo(arguments.takeFirst()).absoluteFilePath();
        } else if (argument == QLatin1String("--tls") && !arguments.isEmpty()) {
            serverOption().tls = arguments.takeFirst();
        } else if (!argument.startsWith(QLatin1Char('-')) && directory.isEmpty()) {
            // One bare word is accepted as the target directory; a second one falls through to
            // wrong use.
            directory = argument;
        } else {
            wrongUse = true;
            break;
        }
    }
    QTextStream out(stdout);
    if (!joined.isEmpty()) {
        // Joining takes its server and passwords from the existing installation, so options that
        // would set them, or a target directory, contradict it and are refused before anything is
        // touched.
        if (wrongUse || !directory.isEmpty() || !settingsOfTheData.isEmpty() || server
            || !options.practiceDetails.isEmpty()) {
            err << usage;
            return 2;
        }
        const Installer installer(Installer::defaultDataFolder(), PathsFile::location());
        const Installer::Result result = installer.join(joined, options.existingDataDir, options.replacePaths);
        if (!result.ok) {
            err << result.error << "\n";
            return 1;
        }
        out << "Katalog aplikacji: " << result.appDir << "\nKatalog baz danych: " << result.dataDir
            << "\nPlik ścieżek: " << PathsFile::location() << "\n";
        return 0;
    }
    // A server and an existing data folder are two different homes for the databases, so naming
    // both is refused.
    if (wrongUse || directory.isEmpty() || (server && !options.existingDataDir.isEmpty())) {
        err << usage;
        return 2;
    }
    // The settings of an installation on a server bring their server: this
    // workstation joins it.
    InstallationSettings existing;
    if (!settingsOfTheData.isEmpty()) {
        if (!existing.read(settingsOfTheData)) {
            err << "Nie można odczytać hasła bazy danych z " << settingsOfTheData << "\n";
            return 1;
        }
        // The settings file decides the kind of installation. One on a server supplies the server
        // itself, so neither server options nor --data may be given beside it.
        if (existing.databaseEngine == StoreLocation::Engine::Server) {
            if (server || !options.existingDataDir.isEmpty()) {
                err << usage;
                return 2;
            }
            server = existing.databaseServer;
            // Tells the installer to expect a server database that is already filled, so it checks
            // the tables and does not create them.
            options.joinServer = true;
            options.databasePassword = existing.databasePassword;
            options.initialAdminPassword = existing.initialAdminPassword;
        } else if (options.existingDataDir.isEmpty()) {
            // Settings of a file-based installation give the password but not the place of its
            // databases, so --data is needed too.
            err << usage;
            return 2;
        }
    }
    if (server) {
        // Checked here for both sources, the command line and the settings file, before the
        // installer tries to connect.
        if (const QString problem = server->problem(); !problem.isEmpty()) {
            err << "Serwer bazy danych: " << problem << "\n" << usage;
            return 2;
        }
        options.server = server;
    }

    if (!options.existingDataDir.isEmpty()) {
        // With a settings file both passwords come from it. Without one the database password is
        // asked for and the first administrator password stays empty, which the installer accepts
        // for existing data.
        if (!settingsOfTheData.isEmpty()) {
            options.databasePassword = existing.databasePassword;
            options.initialAdminPassword = existing.initialAdminPassword;
        } else {
            // The flush makes the question visible before the program waits for input. Written to
            // the error stream, it also stays out of redirected standard output.
            err << "Hasło bazy danych instalacji (z jej pliku instalacja.ini): " << Qt::flush;
            options.databasePassword = TerminalInput::readSecretLine();
        }
    }

    const Installer installer(Installer::defaultDataFolder(), PathsFile::location());
    const Installer::Result result = installer.install(directory, options);
    if (!result.ok) {
        err << result.error << "\n";
        return 1;
    }
    out << "Pliki instalacji z: " << QDir::toNativeSeparators(installer.dataFolder())
        << "\nKatalog aplikacji: " << result.appDir << "\n";
    // An installation on a server names the database and the server, because the data folder does
    // not hold its databases.
    if (server)
        out << "Bazy danych: " << server->database << " na serwerze " << server->label() << "\n";
    else
        out << "Katalog baz danych: " << result.dataDir << "\n";
    out << "Plik ścieżek: " << PathsFile::location() << "\n";
    // The database password is never shown; the first administrator password
    // is, once, for the first run that replaces it.
    InstallationSettings made;
    // Read back from the file just written, so what is shown is what was stored. Nothing is
    // printed when the file holds no first password, as can happen for a workstation that joins
    // existing data.
    if (made.read(InstallationSettings::fileName(result.appDir)) && !made.initialAdminPassword.isEmpty())
        out << "Pierwsze hasło administratora (użytkownik Admin): " << made.initialAdminPassword << "\n";
    return 0;
}
