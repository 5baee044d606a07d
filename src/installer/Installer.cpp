/*
 * Creates an installation or points a workstation at an existing one. install first runs its
 * checks, then makes folders, writes settings, pictures and templates, creates and fills the
 * databases when the data is new, and writes the paths file last. join checks an existing
 * installation and writes just the paths file. The private steps pass their results through files:
 * createDatabases reads back the passwords and identity that writeInstallationSettings stored, so
 * that order must stay. Methods report failure as text in an error string, and the first failure
 * ends the run.
 */
#include "installer/Installer.h"

#include "app/AppDirIdentity.h"
#include "app/DataCheck.h"
#include "app/FileSystem.h"
#include "app/InstallationSettings.h"
#include "app/PathsFile.h"
#include "app/PracticeDetails.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "installer/Pictures.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/ServerSetUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sodium.h>

namespace {

// Folders the program writes into, under the application directory.
const QStringList programFolders = {
    QStringLiteral("wizyty"),          QStringLiteral("wizyty/baddod"),  QStringLiteral("skierowania"),
    QStringLiteral("monity"),          QStringLiteral("memo"),           QStringLiteral("szablony"),
    QStringLiteral("szablony/baddod"), QStringLiteral("wizyty/zdjecia"),
};

// Plain files copied as they are from the installation data.
const QStringList templateFolders = {QStringLiteral("szablony"), QStringLiteral("monity")};

// Gives 24 characters: 18 bytes are a multiple of three, so base64 turns them into 24 signs
// without padding. The URL alphabet keeps "+" and "/" out of the password. sodium_init must have
// succeeded before this runs; install sees to that.
QString randomPassword()
{
    unsigned char bytes[18];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toBase64(
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The execute right is what lets the owner enter the folder; other accounts get no rights on it.
constexpr QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// Database files need no execute right, so theirs is left out.
constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// Sets the text and returns false in one expression, so a step can end with a single return
// statement.
bool fail(QString &error, const QString &text)
{
    error = text;
    return false;
}

} // namespace

Installer::Installer(QString dataFolder, QString pathsFile)
    : m_dataFolder(std::move(dataFolder)), m_pathsFile(std::move(pathsFile))
{
}

QString Installer::defaultDataFolder()
{
    // Installed: share/kurandis beside bin/ (cmake/Install.cmake); run from a
    // build: the source tree it was built from.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kurandis");
    // The default settings file serves as the sign that the folder really holds installation data;
    // install looks for the same file before it writes anything.
    if (QFileInfo::exists(beside + QStringLiteral("/ustawienia.txt")))
        return QDir::cleanPath(beside);
    return QStringLiteral(KURANDIS_INSTALLATION_DATA);
}

QString Installer::appDirOf(const QString &directory)
{
    return withTrailingSeparator(QDir(directory).absolutePath());
}

// The databases go into "dane" under the given directory: "/srv/gabinet" gives
// "/srv/gabinet/dane/". The separator at the end matters because callers append file and folder
// names directly.
QString Installer::dataDirOf(const QString &directory)
{
    return withTrailingSeparator(QDir(directory).absoluteFilePath(QStringLiteral("dane")));
}

Installer::Result Installer::install(const QString &directory) const
{
    return install(directory, Options{false, {}, {}, {}});
}

// The existing installation is only read here. The checks run from cheap to costly: the files are
// there, the data folder is there, the databases pass DataCheck, and the data belongs to this
// application directory. Just the paths file is written, after they have passed, so the messages
// can say that nothing was changed.
Installer::Result Installer::join(const QString &appDir, const QString &dataDir, bool replacePaths) const
{
    Result result;
    if (appDir.trimmed().isEmpty()) {
        result.error = QStringLiteral("Nie podano katalogu aplikacji.");
        return result;
    }
    result.appDir = appDirOf(appDir);
    // An empty data directory means the usual place, "dane" under the application directory.
    result.dataDir = dataDir.isEmpty() ? dataDirOf(appDir) : withTrailingSeparator(QDir(dataDir).absolutePath());
    InstallationSettings installation;
    // Both files are required. Reading the second one also loads the database engine, server,
    // password and identity that the checks below work with.
    if (!QFileInfo::exists(SettingsFile::fileName(result.appDir))
        || !installation.read(InstallationSettings::fileName(result.appDir))) {
        result.error = QStringLiteral("Katalog %1 nie zawiera instalacji (brak pliku %2 albo %3); nic nie zostało "
                                      "zmienione.")
                           .arg(result.appDir, SettingsFile::fileName(result.appDir),
                                InstallationSettings::fileName(result.appDir));
        return result;
    }
    // This holds for an installation on a server as well, since install creates the folder there
    // too and the paths file names it.
    if (!QFileInfo(result.dataDir).isDir()) {
        result.error = QStringLiteral("Brak katalogu baz danych %1. Nic nie zostało zmienione.").arg(result.dataDir);
        return result;
    }
    const StoreLocation location = installation.databaseEngine == StoreLocation::Engine::Server
        ? StoreLocation::onServer(installation.databaseServer)
        : StoreLocation::files(result.dataDir);
    // A read-only state is looked for just in a data folder; for a server the check is told that
    // writing is expected.
    const bool readOnly = !location.isServer() && DataCheck::isReadOnly(result.dataDir);
    const DataCheck::Problem problem = DataCheck::firstProblem(location, installation.databasePassword, readOnly);
    if (!problem.isNone()) {
        result.error = problem.text() + QStringLiteral(". Nic nie zostało zmienione.");
        return result;
    }
    {
        // Only compared: the first start records an identity still missing.
        Database::Options options;
        options.readOnly = true;
        const std::unique_ptr<Database> main =
            Database::open(location, Schema::mainDatabase(), installation.databasePassword, nullptr, options);
        const QString recorded = main ? AppDirIdentity::recorded(*main) : QString();
        // The main database records which application directory it belongs to. A different
        // identity means that the two folders come from different installations, so joining them
        // is refused. An empty record passes, because there is nothing to compare yet.
        if (!recorded.isEmpty() && recorded != installation.appDirIdentity) {
            result.error = AppDirIdentity::foreignText(result.appDir, result.dataDir)
                + QStringLiteral(" Nic nie zostało zmienione.");
            return result;
        }
    }
    // This comes after the other checks, so a damaged or foreign installation is reported before
    // the question of replacing the paths file.
    if (!replacePaths) {
        result.error = pathsFileInTheWay();
        if (!result.error.isEmpty())
            return result;
    }
    if (!PathsFile::write(m_pathsFile, {result.appDir, result.dataDir})) {
        result.error = QStringLiteral("Nie można zapisać pliku ścieżek %1.").arg(m_pathsFile);
        return result;
    }
    result.ok = true;
    return result;
}

// An empty result means that the way is free. Otherwise the text says where the present file
// points, or that it cannot be read, so the user can decide whether to replace it. Both install
// and join use it as their error.
QString Installer::pathsFileInTheWay() const
{
    if (!QFileInfo::exists(m_pathsFile))
        return {};
    const std::optional<PathsFile::Paths> paths = PathsFile::read(m_pathsFile);
    const QString pointsAt = paths ? QStringLiteral(" i wskazuje na katalog aplikacji %1 oraz katalog baz danych %2")
                                         .arg(paths->appDir, paths->dataDir)
                                   : QStringLiteral(" (nie można go odczytać)");
    return QStringLiteral("Plik ścieżek %1 już istnieje%2. Nic nie zostało zmienione; aby go zastąpić, "
                          "podaj --replace-paths.")
        .arg(m_pathsFile, pointsAt);
}

// Everything down to sodium_init only checks; the first change on disk is the creation of the
// program folders. A new check belongs above that point, because its message may promise that
// nothing was changed. Three cases run through the method: new data in files, new or joined data
// on a server, and an existing data folder.
Installer::Result Installer::install(const QString &directory, const Options &options) const
{
    Result result;
    if (directory.trimmed().isEmpty()) {
        result.error = QStringLiteral("Nie podano katalogu instalacji.");
        return result;
    }
    const bool onServer = options.server.has_value();
    const bool joinsServer = onServer && options.joinServer;
    const bool existingData = !options.existingDataDir.isEmpty();
    // The default location stands for file storage and is not used then: those branches build
    // their own from the data folder.
    const StoreLocation location = onServer ? StoreLocation::onServer(*options.server) : StoreLocation();
    result.appDir = appDirOf(directory);
    result.dataDir = existingData ? withTrailingSeparator(QDir(options.existingDataDir).absolutePath())
                                  : dataDirOf(directory);

    // Either settings file marks the directory as taken. Database files count just when new data
    // is to be made, since an existing data folder is expected to hold them.
    if (QFileInfo::exists(SettingsFile::fileName(result.appDir))
        || QFileInfo::exists(InstallationSettings::fileName(result.appDir))
        || (!existingData && !QDir(result.dataDir).entryList({QStringLiteral("*.mdb")}, QDir::Files).isEmpty())) {
        result.error = QStringLiteral("Katalog %1 zawiera już instalację; nic nie zostało zmienione.").arg(directory);
        return result;
    }
    // With leavePathsFile a present paths file is neither an error nor replaced. The flag is kept
    // in the result, where it also stops the write at the end.
    result.pathsLeft = !options.replacePaths && options.leavePathsFile && QFileInfo::exists(m_pathsFile);
    if (!options.replacePaths && !result.pathsLeft) {
        result.error = pathsFileInTheWay();
        if (!result.error.isEmpty())
            return result;
    }
    if (onServer) {
        QString detail;
        // Joining skips the emptiness check, because tables are expected there. DataCheck then
        // opens the same server with the given password and reports problems.
        const ServerSetUp::State state = joinsServer ? ServerSetUp::State::HoldsTables
                                                     : ServerSetUp::check(*options.server, &detail);
        if (state == ServerSetUp::State::Unreachable) {
            result.error = QStringLiteral("Nie można połączyć się z serwerem bazy danych %1 (%2). Nic nie zostało "
                                          "zmienione.")
                               .arg(options.server->label(), detail.trimmed());
            return result;
        }
        // New databases go just into an empty server database, so tables already in it cannot mix
        // with the ones made here.
        if (!joinsServer && state == ServerSetUp::State::HoldsTables) {
            result.error = QStringLiteral("Baza danych %1 na serwerze %2 nie jest pusta (%3). Nic nie zostało zmienione.")
                               .arg(options.server->database, options.server->label(), detail);
            return result;
        }
        if (joinsServer) {
            const DataCheck::Problem problem = DataCheck::firstProblem(location, options.databasePassword, false);
            if (!problem.isNone()) {
                result.error = problem.text() + QStringLiteral(". Nic nie zostało zmienione.");
                return result;
            }
        }
    }
    if (existingData) {
        if (!QFileInfo(result.dataDir).isDir()) {
            result.error = QStringLiteral("Brak katalogu baz danych %1.").arg(result.dataDir);
            return result;
        }
        // The existing databases are checked with the given password before the first folder is
        // made, so a problem found here leaves the target untouched.
        const DataCheck::Problem problem = DataCheck::firstProblem(
            StoreLocation::files(result.dataDir), options.databasePassword, DataCheck::isReadOnly(result.dataDir));
        if (!problem.isNone()) {
            result.error = problem.text() + QStringLiteral(". Nic nie zostało zmienione.");
            return result;
        }
    }
    if (const QString wrong = PracticeDetails::problem(options.practiceDetails); !wrong.isEmpty()) {
        result.error = wrong + QStringLiteral(". Nic nie zostało zmienione.");
        return result;
    }
    if (!QFileInfo::exists(m_dataFolder + QStringLiteral("/ustawienia.txt"))) {
        result.error = QStringLiteral("Brak danych instalacji w %1.").arg(m_dataFolder);
        return result;
    }
    // Needed before randomPassword draws its bytes. A negative result is the failure; the library
    // returns 1 when it was already initialised, which is fine here.
    if (sodium_init() < 0) {
        result.error = QStringLiteral("Nie można zainicjować biblioteki kryptograficznej.");
        return result;
    }

    QDir root;
    // mkpath also succeeds for a folder that is already there, so overlapping entries such as
    // "wizyty" and "wizyty/baddod" do no harm.
    for (const QString &folder : programFolders) {
        if (!root.mkpath(result.appDir + folder)) {
            result.error = QStringLiteral("Nie można utworzyć katalogu %1.").arg(result.appDir + folder);
            return result;
        }
    }
    // The rights are narrowed just for a data folder made here; an existing one, perhaps shared
    // between workstations, keeps its own.
    if (!existingData
        && (!root.mkpath(result.dataDir) || !QFile::setPermissions(result.dataDir, ownerOnlyFolder))) {
        result.error = QStringLiteral("Nie można utworzyć katalogu %1.").arg(result.dataDir);
        return result;
    }

    QString &error = result.error;
    // The steps run from left to right and stop at the first that fails, with its text already in
    // the result through the reference. The installation settings must come before the databases,
    // which are created with the password stored there. Databases are made just for new data, so
    // joining leaves the data as it is.
    if (!writeSettings(result.appDir, options, error) || !writeInstallationSettings(result.appDir, options, error)
        || !writePictures(result.appDir, error) || !copyTemplates(result.appDir, error)
        || (!existingData && !joinsServer
            && !createDatabases(result.appDir, onServer ? location : StoreLocation::files(result.dataDir), error)))
        return result;

    // Written last, so that a run which failed earlier does not leave the workstation pointing at
    // an unfinished installation.
    if (!result.pathsLeft && !PathsFile::write(m_pathsFile, {result.appDir, result.dataDir})) {
        result.error = QStringLiteral("Nie można zapisać pliku ścieżek %1.").arg(m_pathsFile);
        return result;
    }
    result.ok = true;
    return result;
}

// Starts from the shipped defaults, puts the practice's details over them and writes the result as
// the installation's settings file. The help text is written in the same step.
bool Installer::writeSettings(const QString &appDir, const Options &options, QString &error) const
{
    QFile defaults(m_dataFolder + QStringLiteral("/ustawienia.txt"));
    if (!defaults.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Brak pliku %1.").arg(defaults.fileName()));
    Settings settings;
    for (const QString &line : QString::fromUtf8(defaults.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The first equals sign separates key and value, so "Opis=a=b" gives the key Opis and the
        // value "a=b". A line without a sign, or with nothing before it, is skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            settings.setValue(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    // These follow the defaults so that a value given for the practice wins over the shipped one.
    for (const auto &[key, value] : options.practiceDetails)
        settings.setValue(key, value);
    if (!SettingsFile::write(SettingsFile::fileName(appDir), settings))
        return fail(error, QStringLiteral("Nie można zapisać pliku ustawień."));

    const std::optional<QString> help = [this]() -> std::optional<QString> {
        QFile file(m_dataFolder + QStringLiteral("/lekovia.hlp"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(file.readAll());
    }();
    // The help goes through TextFile and is not copied byte for byte: it is read as UTF-8 and
    // written as the program's text files are. An unreadable source and a failed write give the
    // same message.
    if (!help || !TextFile::writeText(appDir + QStringLiteral("lekovia.hlp"), *help))
        return fail(error, QStringLiteral("Nie można zapisać pliku pomocy."));
    return true;
}

// Combines the shipped defaults with what belongs to this installation: its passwords, its
// identity and, if there is one, its server. The file written here is what createDatabases, and
// later join, read.
bool Installer::writeInstallationSettings(const QString &appDir, const Options &options, QString &error) const
{
    InstallationSettings installation;
    QSettings defaults(m_dataFolder + QStringLiteral("/instalacja.ini"), QSettings::IniFormat);
    // Wider than the variable of the same name in install: here a joined server counts as existing
    // data too, since its passwords also come from outside.
    const bool existingData = !options.existingDataDir.isEmpty() || options.joinServer;
    installation.initialAdminPassword = existingData
        ? options.initialAdminPassword
        : defaults.value(QStringLiteral("users/initialAdminPassword")).toString();
    // A new installation needs this password for the Admin record that addAdministrator makes.
    // Joined data has its users already, so an empty value is allowed there.
    if (installation.initialAdminPassword.isEmpty() && !existingData)
        return fail(error, QStringLiteral("Brak hasła początkowego administratora w danych instalacji."));
    installation.printerOutput =
        InstallationSettings::printerOutputFrom(defaults.value(QStringLiteral("printer/output")).toString());
    installation.pdfFolder = defaults.value(QStringLiteral("printer/pdfFolder")).toString();
    // Each installation gets a database password of its own; a workstation
    // joining existing data takes that data's.
    installation.databasePassword = existingData || options.joinServer ? options.databasePassword : randomPassword();
    // A caller may supply an identity; otherwise a new one is made. createDatabases records the
    // same value in a new main database, and join compares the two later.
    installation.appDirIdentity = options.appDirIdentity.isEmpty() ? AppDirIdentity::make() : options.appDirIdentity;
    if (options.server) {
        installation.databaseEngine = StoreLocation::Engine::Server;
        installation.databaseServer = *options.server;
    }
    if (!installation.write(InstallationSettings::fileName(appDir)))
        return fail(error, QStringLiteral("Nie można zapisać ustawień instalacji."));
    if (installation.printerOutput == InstallationSettings::PrinterOutput::PdfFolder)
        QDir().mkpath(installation.pdfFolderPath(appDir));
    return true;
}

bool Installer::writePictures(const QString &appDir, QString &error) const
{
    const QList<QPair<QString, QImage>> pictures = {
        {QStringLiteral("intro.bmp"), Pictures::splash()},
        {QStringLiteral("open.bmp"), Pictures::openFolder()},
        {QStringLiteral("closed.bmp"), Pictures::closedFolder()},
        {QStringLiteral("leaf.bmp"), Pictures::leaf()},
    };
    // The format is named outright and does not depend on the file ending. The first picture that
    // cannot be saved ends the loop.
    for (const auto &[name, image] : pictures)
        if (!image.save(appDir + name, "BMP"))
            return fail(error, QStringLiteral("Nie można zapisać obrazu %1.").arg(name));
    return true;
}

// Walks the template folders with their subfolders and rebuilds the same tree under the
// application directory.
bool Installer::copyTemplates(const QString &appDir, QString &error) const
{
    for (const QString &folder : templateFolders) {
        const QDir source(m_dataFolder + QLatin1Char('/') + folder);
        QDirIterator files(source.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            // The path relative to the source keeps the subfolders: a file "baddod/wzor.rtf" in
            // the source "szablony" lands in "szablony/baddod/wzor.rtf".
            const QString target = appDir + folder + QLatin1Char('/') + source.relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            // QFile::copy does not overwrite, so a template that is already at the target makes
            // the step fail and is kept as it was.
            if (!QFile::copy(file, target))
                return fail(error, QStringLiteral("Nie można skopiować szablonu %1.").arg(file));
        }
    }
    return true;
}

// Creates the empty databases, records the installation's identity in the main one, then fills the
// dictionaries and adds the first user. The password and identity come from the settings file and
// not from the options, so the databases match what the program will read at its start.
bool Installer::createDatabases(const QString &appDir, const StoreLocation &location, QString &error) const
{
    InstallationSettings installation;
    if (!installation.read(InstallationSettings::fileName(appDir)))
        return fail(error, QStringLiteral("Nie można odczytać ustawień instalacji."));
    if (location.isServer()) {
        // Every schema in one transaction: all of them are made, or none.
        QString why;
        if (!ServerSetUp::create(location.server, installation.databasePassword, Schema::databases(), &why))
            return fail(error, QStringLiteral("Nie można utworzyć baz danych na serwerze %1: %2")
                                   .arg(location.server.label(), why));
    } else {
        for (const DatabaseDef &database : Schema::databases()) {
            const QString file = location.filePath(database.fileName);
            // The file has to exist before its rights can be narrowed to the owner. A failure of
            // either call counts as a failure to create the database.
            if (!Database::create(file, installation.databasePassword, database)
                || !QFile::setPermissions(file, ownerOnlyFile))
                return fail(error, QStringLiteral("Nie można utworzyć bazy danych %1.").arg(database.fileName));
        }
    }
    std::unique_ptr<Database> main = Database::open(location, Schema::mainDatabase(), installation.databasePassword);
    // This ties the data to its application directory; join refuses a directory whose settings
    // hold another identity.
    if (!main || !AppDirIdentity::record(*main, installation.appDirIdentity))
        return fail(error, QStringLiteral("Nie można zapisać bazy danych %1.").arg(Schema::mainDatabase()));
    main.reset();
    return fillDictionaries(location, installation.databasePassword, error)
        && addAdministrator(location, installation.databasePassword, installation.initialAdminPassword, error);
}

// Loads the shipped word lists into the dictionary database. The file name decides the table and a
// line becomes one record, so adding a list means adding a text file named after an existing
// table.
bool Installer::fillDictionaries(const StoreLocation &location, const QString &password, QString &error) const
{
    std::unique_ptr<Database> dictionaries = Database::open(location, Schema::dictionaryDatabase(), password);
    if (!dictionaries)
        return fail(error, QStringLiteral("Nie można otworzyć bazy słowników."));
    const QDir lists(m_dataFolder + QStringLiteral("/slowniki"));
    for (const QString &listFile : lists.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        // The ending is dropped to get the table name: "badania.txt" fills the table badania.
        const QString table = QFileInfo(listFile).completeBaseName();
        std::unique_ptr<RecordSet> entries = dictionaries->openRecordSet(table);
        // A list without a matching table stops the installation, so a misnamed file is not passed
        // over in silence.
        if (!entries)
            return fail(error, QStringLiteral("Nieznany słownik %1.").arg(table));
        QFile file(lists.absoluteFilePath(listFile));
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("Nie można odczytać %1.").arg(listFile));
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // A bar separates the entry from its price: "Konsultacja|120" stores Konsultacja in
            // Haslo and 120 in Cena. A line without a bar sets just Haslo. Trimming also removes
            // the CR of a file with Windows line ends.
            const QStringList parts = line.trimmed().split(QLatin1Char('|'));
            // Splitting gives at least one part even for an empty line, so first() is valid here;
            // blank lines and lines that start with a bar are skipped.
            if (parts.first().isEmpty())
                continue;
            // A record is stored by this sequence: addNew opens it, setValue fills it and update
            // saves it. The chain stops at the first call that fails.
            if (!entries->addNew() || !entries->setValue(QStringLiteral("Haslo"), parts.value(0))
                || (parts.size() > 1 && !entries->setValue(QStringLiteral("Cena"), parts.value(1)))
                || !entries->update())
                return fail(error, QStringLiteral("Nie można zapisać słownika %1.").arg(table));
        }
    }
    return true;
}

// Makes the one user that a new installation starts with. It runs after the dictionaries as the
// last step of createDatabases and is not reached for existing data, whose users stay as they are.
bool Installer::addAdministrator(const StoreLocation &location, const QString &password, const QString &adminPassword,
                                 QString &error) const
{
    std::unique_ptr<Database> users = Database::open(location, Schema::userDatabase(), password);
    // A user database that does not open gives a null record set, so both failures end in the one
    // test below. The record set is declared after the database and is therefore destroyed before
    // it.
    std::unique_ptr<RecordSet> pass = users ? users->openRecordSet(QStringLiteral("pass")) : nullptr;
    // The shipped record holds the first password as it is: the first run replaces it.
    if (!pass || !pass->addNew() || !pass->setValue(QStringLiteral("user"), QStringLiteral("Admin"))
        || !pass->setValue(QStringLiteral("pass"), adminPassword)
        || !pass->setValue(QStringLiteral("level"), QStringLiteral("3")) || !pass->update())
        return fail(error, QStringLiteral("Nie można zapisać użytkownika Admin."));
    return true;
}
