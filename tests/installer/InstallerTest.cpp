/*
 * Runs kurandis-install and the Installer class behind it against temporary directories and checks
 * the files, databases, secrets and refusals that result. initTestCase() makes one installation,
 * and its Result and InstallationSettings are kept in members that many of the later tests read.
 * Qt Test calls the slots in the order they are declared and feeds a test the rows of its _data
 * slot. That order matters here, because one test rewrites the shared settings file. Tests that
 * need another paths file, a server or a command line run work in a QTemporaryDir of their own.
 */
#include "app/InstallationSettings.h"
#include "app/PathsFile.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "installer/Installer.h"
#include "app/Voivodeship.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/TestServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A fresh installation: what kurandis-install leaves on disk.
class InstallerTest : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is destroyed last: the databases in m_databases are closed before the
    // directory holding their files is removed.
    QTemporaryDir m_dir;
    // Filled once by initTestCase(). The tests append file names straight to its appDir and
    // dataDir, which works because both end in a separator.
    Installer::Result m_result;
    // Read back from the file the installer wrote, so the password used to open the databases is
    // the one on disk.
    InstallationSettings m_installation;

    // Opens one table of the shared installation as a snapshot, or returns null when the database
    // can't be opened. The caller owns the record set, while the Database behind it stays in
    // m_databases.
    std::unique_ptr<RecordSet> table(const QString &file, const QString &name)
    {
        // The Database is stored even when null. The check on back() that follows turns a failed
        // open into a null result, so callers need to test the record set.
        m_databases.push_back(Database::open(m_result.dataDir + file, m_installation.databasePassword));
        if (!m_databases.back())
            return nullptr;
        return m_databases.back()->openRecordSet(name, RecordSet::Snapshot);
    }
    // Grows by one entry with each call of table() and is not emptied between tests. This keeps a
    // connection open for as long as a returned record set may be in use.
    std::vector<std::unique_ptr<Database>> m_databases;

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so the tests can rely
    // on a completed installation and a readable settings file.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The second argument is the paths file the installer writes. Naming one in the temporary
        // directory keeps the test away from the user's own configuration.
        const Installer installer(Installer::defaultDataFolder(), m_dir.filePath(QStringLiteral("config/lekovia.ini")));
        m_result = installer.install(m_dir.filePath(QStringLiteral("gabinet")));
        QVERIFY2(m_result.ok, qPrintable(m_result.error));
        QVERIFY(m_installation.read(InstallationSettings::fileName(m_result.appDir)));
    }

    // The paths file must name the same directories the Result reported. The trailing separators
    // are part of the agreement, since file names are appended to these strings without adding
    // one.
    void pathsFilePointsAtBothDirectories()
    {
        const auto paths = PathsFile::read(m_dir.filePath(QStringLiteral("config/lekovia.ini")));
        QVERIFY(paths);
        QCOMPARE(paths->appDir, m_result.appDir);
        QCOMPARE(paths->dataDir, m_result.dataDir);
        QVERIFY(paths->appDir.endsWith(QDir::separator()));
        QVERIFY(paths->dataDir.endsWith(QDir::separator()));
    }

    // Needs the settings file as the installer left it, so it has to stay ahead of
    // anExistingInstallationIsNeverOverwritten(), which replaces that file with two lines.
    void settingsFileHasAllKeysWithPracticeDefaults()
    {
        const QString file = SettingsFile::fileName(m_result.appDir);
        // An exact count of lines, so a setting added to or removed from the installed file means
        // changing this number too.
        QCOMPARE(TextFile::readLines(file)->size(), 78);
        Settings settings;
        QCOMPARE(SettingsFile::read(file, settings), SettingsFile::ReadResult::Ok);
        QCOMPARE(settings.value(QStringLiteral("CzasMon")), QStringLiteral("3"));
        // New cards get a voivodeship of the list, and so its code.
        QVERIFY(Voivodeship::names().contains(settings.value(QStringLiteral("WojStart"))));
        // No sample practice: its own name comes from the options or the first run.
        for (const QString &key : {QStringLiteral("Nazwa1"), QStringLiteral("Adres"), QStringLiteral("NIP"),
                                   QStringLiteral("Stopka1")})
            QVERIFY2(settings.value(key).isEmpty(), qPrintable(key));
        // This checks the length of the value, 31 characters, and not a number stored in it.
        QCOMPARE(settings.value(QStringLiteral("PrintPacMax")).size(), 31);
        // The print font must exist on this machine.
        QVERIFY(QFontDatabase::hasFamily(settings.value(QStringLiteral("DrukFon"))));
    }

    // The practice's header values given to the installer, checked as "Dane gabinetu" checks them.
    void practiceDetailsFromTheCommandLine_data()
    {
        // Each row holds the options without the target directory, which the test appends itself,
        // and the exit code to expect: 0 for an installation, 1 for a refused value.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Polish letters and typographic quotes are included on purpose: they have to survive the
        // command line and the settings file unchanged.
        QTest::newRow("all of them") << QStringList{"--practice-name", "Przychodnia „Zdrówko”", "--practice-address",
                                                    "ul. Łąkowa 3", "--practice-postcode", "31-042", "--practice-city",
                                                    "Kraków", "--practice-nip", "526-025-02-74"}
                                     << 0;
        // Differs from the good number in the last digit alone, which is a check digit. The
        // weights 6 5 7 2 3 4 5 6 7 over 526025027 give 169, and 169 mod 11 is 4, so an ending of
        // 74 passes and 75 does not.
        QTest::newRow("a wrong NIP") << QStringList{"--practice-name", "Gabinet", "--practice-nip", "526-025-02-75"} << 1;
        // The digits are those of the accepted code 31-042. Without the hyphen the value has to be
        // refused.
        QTest::newRow("a wrong postal code") << QStringList{"--practice-postcode", "31042"} << 1;
    }
    void practiceDetailsFromTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program looks for its configuration directory in this variable. Pointing it at the
        // temporary directory keeps the run from finding or writing the user's own paths file.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        QProcess tool;
        tool.setProcessEnvironment(environment);
        // QFETCH made a local copy of the row's list, so appending the target directory here does
        // not change the test data.
        tool.start(QStringLiteral(KURANDIS_BIN_DIR "/kurandis-install"), arguments << dir.filePath(QStringLiteral("g")));
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == exitCode, tool.readAllStandardError().constData());
        // A refused value must be noticed before anything is created, so the target directory may
        // not exist afterwards.
        if (exitCode != 0) {
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("g"))));
            return;
        }
        Settings settings;
        // A separate process hands back no Result, so the application directory is worked out from
        // the target with Installer::appDirOf().
        QCOMPARE(SettingsFile::read(SettingsFile::fileName(Installer::appDirOf(dir.filePath(QStringLiteral("g")))), settings),
                 SettingsFile::ReadResult::Ok);
        QCOMPARE(settings.value(QStringLiteral("Nazwa1")), QStringLiteral("Przychodnia „Zdrówko”"));
        QCOMPARE(settings.value(QStringLiteral("Adres")), QStringLiteral("ul. Łąkowa 3"));
        QCOMPARE(settings.value(QStringLiteral("Kod")), QStringLiteral("31-042"));
        QCOMPARE(settings.value(QStringLiteral("Miasto")), QStringLiteral("Kraków"));
        QCOMPARE(settings.value(QStringLiteral("NIP")), QStringLiteral("526-025-02-74"));
    }

    // The database password belongs in the installation settings. The test searches the whole text
    // of the ordinary settings file for it, so it would be found under any key.
    void installationSettingsHoldTheSecretsNotTheSettingsFile()
    {
        QVERIFY(m_installation.databasePassword.size() >= 16);
        QCOMPARE(m_installation.initialAdminPassword.size(), 1);
        const QString settings = *TextFile::readText(SettingsFile::fileName(m_result.appDir));
        QVERIFY(!settings.contains(m_installation.databasePassword));
        // A newcomer sees each printout on screen first.
        QCOMPARE(m_installation.printerOutput, InstallationSettings::PrinterOutput::Preview);
    }

    // The rows are paths relative to the application directory, folders first and files after
    // them. Each path also serves as its row's name, so a failure shows what is missing.
    void foldersPicturesHelpAndTemplatesAreThere_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *folder : {"wizyty", "wizyty/baddod", "skierowania", "monity", "memo", "szablony",
                                   "szablony/baddod", "wizyty/zdjecia"})
            QTest::newRow(folder) << QString::fromLatin1(folder);
        for (const char *file : {"intro.bmp", "open.bmp", "closed.bmp", "leaf.bmp", "lekovia.hlp", "szablony/wywiad.atx",
                                 "szablony/badanie.atx", "szablony/baddod/Morfologia krwi.atx", "szablony/baddod/Inne.atx",
                                 "monity/badanie.rtf", "szablony/nowyrok.rtf", "szablony/wielkanoc.rtf",
                                 "szablony/bozenar.rtf", "szablony/urodziny.rtf"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void foldersPicturesHelpAndTemplatesAreThere()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo::exists(m_result.appDir + path), qPrintable(path));
        // Existing is not enough for a picture: a damaged or cut-off bitmap would be there too,
        // but QImage would load it as a null image.
        if (path.endsWith(QLatin1String(".bmp")))
            QVERIFY(!QImage(m_result.appDir + path).isNull());
    }

    // Compares the installed databases with Schema::databases(), the same definitions the program
    // uses, so a table added to the schema is covered here without changing the test.
    void everyDatabaseHoldsEveryTableAndField()
    {
        for (const DatabaseDef &database : Schema::databases()) {
            std::unique_ptr<Database> db = Database::open(m_result.dataDir + database.fileName,
                                                          m_installation.databasePassword);
            QVERIFY2(db, qPrintable(database.fileName));
            for (const TableDef &tableDef : database.tables) {
                std::unique_ptr<RecordSet> records = db->openRecordSet(tableDef.name, RecordSet::Snapshot);
                QVERIFY2(records, qPrintable(tableDef.name));
                // The count is compared before the names, so a surplus field fails as well as a
                // missing one. The names are then matched by position, which makes the order of
                // the fields part of the check.
                QCOMPARE(records->fieldCount(), int(tableDef.fields.size()));
                for (int i = 0; i < tableDef.fields.size(); ++i)
                    QCOMPARE(records->fieldName(i), tableDef.fields.at(i).name);
            }
        }
    }

    // Checks the file format from outside the program: despite its .mdb ending, the main database
    // must be a file that SQLite's own command line tool can list.
    void databaseFilesOpenWithTheSqliteTool()
    {
        const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        // The tool is an optional extra on the machine, so its absence skips the test instead of
        // failing it.
        if (sqlite.isEmpty())
            QSKIP("sqlite3 not installed");
        QProcess tool;
        // Given a command after the file name, sqlite3 runs it and exits, so waitForFinished()
        // does not hang on an interactive prompt.
        tool.start(sqlite, {m_result.dataDir + QStringLiteral("lekovia.mdb"), QStringLiteral(".tables")});
        QVERIFY(tool.waitForFinished());
        const QString tables = QString::fromUtf8(tool.readAllStandardOutput());
        for (const char *name : {"Pacjenci", "wizyta", "Termin", "Pracownicy"})
            QVERIFY2(tables.contains(QLatin1String(name)), qPrintable(tables));
    }

    // Checks the starting contents by sample: a minimum size for seven dictionaries, then known
    // entries in three of them.
    void dictionariesAreFilledWithPolishEntries()
    {
        for (const char *name : {"Wyksz", "Alergie", "Szczepienia", "Leki", "Dawki", "Choroby", "ceny"}) {
            auto entries = table(Schema::dictionaryDatabase(), QString::fromLatin1(name));
            QVERIFY(entries);
            // A lower limit and not an exact count, so entries can be added to a dictionary
            // without touching the test.
            QVERIFY2(entries->recordCount() >= 5, name);
        }
        // The three tables used from here on were opened in the loop above, where a null record
        // set would already have ended the test.
        auto doses = table(Schema::dictionaryDatabase(), QStringLiteral("Dawki"));
        QVERIFY(doses->findFirst(Criterion::equals(QStringLiteral("Haslo"), QStringLiteral("2x1"))));
        auto diseases = table(Schema::dictionaryDatabase(), QStringLiteral("Choroby"));
        // findFirst() moves the record set to the match, so the text() call after it reads that
        // record. The search word has Polish letters, which must have been stored intact.
        QVERIFY(diseases->findFirst(Criterion::equals(QStringLiteral("Haslo"), QStringLiteral("samoistne nadciśnienie tętnicze"))));
        // Diseases keep their code in the field named Cena. I10 is the ICD-10 code for essential
        // hypertension, the entry just found. In the table ceny the same field has to hold
        // something for a "Porada" entry.
        QCOMPARE(diseases->text(QStringLiteral("Cena")), QStringLiteral("I10"));
        auto prices = table(Schema::dictionaryDatabase(), QStringLiteral("ceny"));
        QVERIFY(prices->findFirst(Criterion::beginsWith(QStringLiteral("Haslo"), QStringLiteral("Porada"))));
        QVERIFY(!prices->text(QStringLiteral("Cena")).isEmpty());
    }

    // The single user record must match the initial password in the installation settings,
    // otherwise nobody could log in for the first time. It has to carry level 3, and the patient
    // table starts empty.
    void usersHoldOnlyTheAdministrator()
    {
        auto users = table(Schema::userDatabase(), QStringLiteral("pass"));
        QVERIFY(users);
        QCOMPARE(users->recordCount(), 1);
        QCOMPARE(users->text(QStringLiteral("user")), QStringLiteral("Admin"));
        QCOMPARE(users->text(QStringLiteral("pass")), m_installation.initialAdminPassword);
        QCOMPARE(users->text(QStringLiteral("level")), QStringLiteral("3"));
        auto patients = table(Schema::mainDatabase(), QStringLiteral("Pacjenci"));
        // The null check comes first because table() returns null when the database can't be
        // opened.
        QVERIFY(patients && patients->isEmpty());
    }

    // With a wrong password Database::open() must return null, the same result that table() and
    // the other tests check for.
    void wrongDatabasePasswordIsRefused()
    {
        QVERIFY(!Database::open(m_result.dataDir + Schema::mainDatabase(), QStringLiteral("zle haslo")));
    }

    // Puts a recognisable value into the installed settings file and installs again into the same
    // directory. The shared file keeps just these two lines afterwards, so tests of the installed
    // defaults must be declared earlier.
    void anExistingInstallationIsNeverOverwritten()
    {
        const QString settingsFile = SettingsFile::fileName(m_result.appDir);
        TextFile::writeLines(settingsFile, {QStringLiteral("Nazwa1"), QStringLiteral("Mój gabinet")});
        // A different paths file is used here, so the refusal can't come from a paths file that
        // already exists. It has to come from the installation found in the target directory.
        const Installer installer(Installer::defaultDataFolder(), m_dir.filePath(QStringLiteral("config/other.ini")));
        const Installer::Result again = installer.install(m_dir.filePath(QStringLiteral("gabinet")));
        QVERIFY(!again.ok);
        QVERIFY(!again.error.isEmpty());
        // value(1) gives an empty string if the file has fewer than two lines, so an emptied file
        // fails the comparison instead of reading past the end.
        QCOMPARE(TextFile::readLines(settingsFile)->value(1), QStringLiteral("Mój gabinet"));
        // The refusal must come before the paths file is written, or the program would be pointed
        // at an installation that was not made.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("config/other.ini"))));
    }

    void commandLineInstallerRefusesWithoutADirectory_data()
    {
        // These rows are malformed command lines, not just ones without a directory: an unknown
        // option, an option lacking its value, a server lacking its database and role, and two
        // options that exclude each other.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("an unknown option") << QStringList{"--zastap", "gabinet"};
        QTest::newRow("--data without its directory") << QStringList{"gabinet", "--data"};
        QTest::newRow("a server without database and role") << QStringList{"--server", "127.0.0.1", "gabinet"};
        QTest::newRow("a server and a data directory") << QStringList{"--server", "127.0.0.1", "--database", "g",
                                                                      "--role", "r", "--data", "dane", "gabinet"};
    }
    void commandLineInstallerRefusesWithoutADirectory()
    {
        QFETCH(QStringList, arguments);
        QProcess tool;
        tool.start(QStringLiteral(KURANDIS_BIN_DIR "/kurandis-install"), arguments);
        QVERIFY(tool.waitForFinished());
        // Exit code 2 stands for arguments that make no valid command, as opposed to 1 for a
        // well-formed command whose values are refused.
        QCOMPARE(tool.exitCode(), 2);
    }

    // Patient data and the database password are kept from other accounts on the machine by file
    // permissions, so the data directory, each database file and the installation settings are
    // checked.
    void dataAndInstallationSettingsAreForTheOwnerOnly()
    {
        // True when the owner has the needed rights and group and others have none. A file with
        // mode 0600 passes and 0640 fails, because ReadGroup remains after masking. A folder also
        // needs the owner's execute right, without which it can't be entered.
        const auto ownerOnly = [](const QString &path, bool folder) {
            const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | (folder ? QFile::ExeOwner : QFile::Permissions());
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                | QFile::WriteOther | QFile::ExeOther;
            const QFile::Permissions found = QFile::permissions(path);
            // QFile::permissions() also reports the current user's rights as separate flags.
            // Masking them out leaves the owner, group and other bits for the comparison.
            return (found & (owner | others)) == owner;
        };
        QVERIFY(ownerOnly(m_result.dataDir, true));
        for (const DatabaseDef &database : Schema::databases())
            QVERIFY2(ownerOnly(m_result.dataDir + database.fileName, false), qPrintable(database.fileName));
        QVERIFY(ownerOnly(InstallationSettings::fileName(m_result.appDir), false));
    }

    // The paths file decides which installation the program works with, so replacing it has to be
    // asked for. The test tries the same installer without and then with that option.
    void anExistingPathsFileIsReplacedOnlyWhenAsked()
    {
        QTemporaryDir dir;
        const QString pathsFile = dir.filePath(QStringLiteral("lekovia.ini"));
        // Nothing here creates these directories. They are just text in the paths file, to be
        // found again in the error message and in the untouched file.
        const PathsFile::Paths working{QStringLiteral("/srv/gabinet/"), QStringLiteral("/srv/gabinet/dane/")};
        QVERIFY(PathsFile::write(pathsFile, working));
        const Installer installer(Installer::defaultDataFolder(), pathsFile);

        const Installer::Result refused = installer.install(dir.filePath(QStringLiteral("nowy")));
        QVERIFY(!refused.ok);
        // The message must name the file, both directories it points at and the option to use, so
        // that the user can decide without opening the file.
        QVERIFY2(refused.error.contains(pathsFile) && refused.error.contains(working.appDir)
                     && refused.error.contains(working.dataDir) && refused.error.contains(QLatin1String("--replace-paths")),
                 qPrintable(refused.error));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowy"))));
        QCOMPARE(PathsFile::read(pathsFile)->appDir, working.appDir);

        // The leading true is the option to replace the paths file. The same target can be used
        // again because the refused run left nothing there.
        const Installer::Result replaced = installer.install(dir.filePath(QStringLiteral("nowy")), {true, {}, {}, {}});
        QVERIFY2(replaced.ok, qPrintable(replaced.error));
        QCOMPARE(PathsFile::read(pathsFile)->appDir, replaced.appDir);
        QCOMPARE(PathsFile::read(pathsFile)->dataDir, replaced.dataDir);
    }

    // A second workstation on the data of this installation.
    void secondWorkstationJoinsExistingData_data()
    {
        // Both rows point at the same data directory. Only the password decides whether the second
        // installation is made or refused.
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("password of the installation that made the data") << true;
        QTest::newRow("password of another installation") << false;
    }
    void secondWorkstationJoinsExistingData()
    {
        QFETCH(bool, rightPassword);
        QTemporaryDir dir;
        const QString pathsFile = dir.filePath(QStringLiteral("lekovia.ini"));
        const Installer installer(Installer::defaultDataFolder(), pathsFile);
        const QString password = rightPassword ? m_installation.databasePassword : QStringLiteral("inne haslo");
        // A list of file names taken before the attempt. It is compared before the two cases part,
        // so neither a successful nor a refused join may add or remove a file in the shared data.
        const QStringList dataBefore = QDir(m_result.dataDir).entryList(QDir::Files);

        // The options here are, in order: don't replace a paths file, use this existing data
        // directory, open it with this password, and no server.
        const Installer::Result joined =
            installer.install(dir.filePath(QStringLiteral("stanowisko2")), {false, m_result.dataDir, password, {}});
        QCOMPARE(QDir(m_result.dataDir).entryList(QDir::Files), dataBefore);
        if (!rightPassword) {
            QVERIFY(!joined.ok);
            QVERIFY2(joined.error.startsWith(QStringLiteral("Hasło bazy danych nie pasuje do pliku ")),
                     qPrintable(joined.error));
            // The password is tried before anything is written, so a refusal leaves neither an
            // application directory nor a paths file.
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("stanowisko2"))));
            QVERIFY(!QFileInfo::exists(pathsFile));
            return;
        }
        QVERIFY2(joined.ok, qPrintable(joined.error));
        QCOMPARE(joined.dataDir, m_result.dataDir);
        // The second workstation gets an application directory but no data directory, since its
        // paths file points at the shared one.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("stanowisko2/dane"))));
        QCOMPARE(PathsFile::read(pathsFile)->dataDir, m_result.dataDir);
        QVERIFY(QFileInfo::exists(SettingsFile::fileName(joined.appDir)));
        InstallationSettings second;
        QVERIFY(second.read(InstallationSettings::fileName(joined.appDir)));
        QCOMPARE(second.databasePassword, m_installation.databasePassword);
        // The users already exist in the shared data, so no administrator is created and there is
        // no first password to record.
        QVERIFY(second.initialAdminPassword.isEmpty());
        QVERIFY(Database::open(joined.dataDir + Schema::mainDatabase(), second.databasePassword));
    }

    // A fresh installation on a server fills an empty database only; a second
    // workstation joins it with the installation's password.
    void serverInstallationFillsOnlyAnEmptyDatabase()
    {
        KURANDIS_REQUIRE_SERVER();
        QTemporaryDir dir;
        const Installer installer(Installer::defaultDataFolder(), dir.filePath(QStringLiteral("lekovia.ini")));
        // The leading true allows the paths file to be replaced. One installer is run several
        // times below, and without this the later runs could be refused over the paths file
        // written by the first.
        Installer::Options options{true, {}, {}, {}};
        options.server = TestServer::shared().newDatabase();
        const Installer::Result made = installer.install(dir.filePath(QStringLiteral("gabinet")), options);
        QVERIFY2(made.ok, qPrintable(made.error));
        InstallationSettings settings;
        QVERIFY(settings.read(InstallationSettings::fileName(made.appDir)));
        QCOMPARE(settings.databaseEngine, StoreLocation::Engine::Server);
        // The server has to be written to the installation settings, because that is where the
        // program later learns which database to open.
        QCOMPARE(settings.databaseServer, *options.server);
        const StoreLocation location = StoreLocation::onServer(*options.server);
        // On a server the same schema names select the database as they do for files. One location
        // is opened here once for the users and once for the dictionaries.
        std::unique_ptr<Database> users = Database::open(location, Schema::userDatabase(), settings.databasePassword);
        QVERIFY(users);
        QCOMPARE(users->openRecordSet(QStringLiteral("pass"))->text(QStringLiteral("user")), QStringLiteral("Admin"));
        QVERIFY(Database::open(location, Schema::dictionaryDatabase(), settings.databasePassword)
                    ->openRecordSet(QStringLiteral("Szczepienia"))
                    ->recordCount()
                > 0);

        // Same options, new directory: the database now holds the first installation's tables, so
        // a fresh installation must refuse to fill it and create no directory.
        const Installer::Result again = installer.install(dir.filePath(QStringLiteral("drugi")), options);
        QVERIFY(!again.ok);
        QVERIFY2(again.error.contains(QStringLiteral("nie jest pusta")), qPrintable(again.error));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("drugi"))));

        // Joining turns the rule round, as a filled database is now expected and the password has
        // to match it. The wrong password is tried first, and the right one then succeeds with the
        // same target directory.
        options.joinServer = true;
        options.databasePassword = QStringLiteral("inne haslo");
        const Installer::Result wrong = installer.install(dir.filePath(QStringLiteral("drugi")), options);
        QVERIFY2(wrong.error.startsWith(QStringLiteral("Hasło bazy danych nie pasuje")), qPrintable(wrong.error));
        options.databasePassword = settings.databasePassword;
        const Installer::Result joined = installer.install(dir.filePath(QStringLiteral("drugi")), options);
        QVERIFY2(joined.ok, qPrintable(joined.error));
        InstallationSettings second;
        QVERIFY(second.read(InstallationSettings::fileName(joined.appDir)));
        QCOMPARE(second.databaseServer, *options.server);
        QCOMPARE(second.databasePassword, settings.databasePassword);
    }

    // The error must start by naming the server through its label(), so that a mistyped address
    // can be recognised, and no application directory may be left behind.
    void unreachableServerIsNamed()
    {
        KURANDIS_REQUIRE_SERVER();
        QTemporaryDir dir;
        const Installer installer(Installer::defaultDataFolder(), dir.filePath(QStringLiteral("lekovia.ini")));
        Installer::Options options{true, {}, {}, {}};
        options.server = TestServer::shared().unreachable();
        const Installer::Result made = installer.install(dir.filePath(QStringLiteral("gabinet")), options);
        QVERIFY(!made.ok);
        QVERIFY2(made.error.startsWith(
                     QStringLiteral("Nie można połączyć się z serwerem bazy danych %1").arg(options.server->label())),
                 qPrintable(made.error));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gabinet"))));
    }

    // kurandis-migrate: a data directory copied whole onto an empty server,
    // checked table by table; a database that holds tables is refused.
    void migrationCopiesTheDataDirectory()
    {
        KURANDIS_REQUIRE_SERVER();
        QTemporaryDir dir;
        const Installer installer(Installer::defaultDataFolder(), dir.filePath(QStringLiteral("lekovia.ini")));
        const Installer::Result made = installer.install(dir.filePath(QStringLiteral("gabinet")));
        QVERIFY(made.ok);
        const QString settingsFile = InstallationSettings::fileName(made.appDir);
        InstallationSettings settings;
        QVERIFY(settings.read(settingsFile));
        {
            // The inner block closes the record set and the database before kurandis-migrate, a
            // separate process, opens the same files.
            std::unique_ptr<Database> main = Database::open(made.dataDir + Schema::mainDatabase(), settings.databasePassword);
            std::unique_ptr<RecordSet> patients = main->openRecordSet(QStringLiteral("Pacjenci"));
            // Two patients, one with a Polish initial. The count in the tool's report, the search
            // and the next counter value below all depend on them.
            for (const QString &name : {QStringLiteral("Żak"), QStringLiteral("Kowalski")})
                QVERIFY(patients->addNew() && patients->setValue(QStringLiteral("Nazwisko"), name) && patients->update());
        }
        const QStringList filesBefore = QDir(made.dataDir).entryList(QDir::Files);
        const DatabaseServer server = TestServer::shared().newDatabase();
        // Runs the tool to its end and returns the process for its exit code and output. It is
        // held by a pointer because a QProcess can't be copied. The server password is passed as
        // the name of a file, so it does not appear among the arguments.
        const auto migrate = [&](const QString &into) {
            auto tool = std::make_unique<QProcess>();
            tool->start(QStringLiteral(KURANDIS_BIN_DIR "/kurandis-migrate"),
                        {made.dataDir, QStringLiteral("--installation-settings"), settingsFile, QStringLiteral("--server"),
                         server.label(), QStringLiteral("--database"), into, QStringLiteral("--role"), server.role,
                         QStringLiteral("--password-file"), server.passwordFile});
            tool->waitForFinished(120000);
            return tool;
        };
        const auto first = migrate(server.database);
        const QString printed = QString::fromUtf8(first->readAllStandardOutput() + first->readAllStandardError());
        QVERIFY2(first->exitCode() == 0, qPrintable(printed));
        // The tool reports each table with the number of records compared, here the two patients
        // added above.
        QVERIFY2(printed.contains(QStringLiteral("lekovia Pacjenci: 2 ok")), qPrintable(printed));
        QVERIFY(!printed.contains(QStringLiteral("DIFFERENT")));
        // Migration copies: the source directory must still list the same files afterwards.
        QCOMPARE(QDir(made.dataDir).entryList(QDir::Files), filesBefore);

        // The installation works on the server from now on, with every record.
        QVERIFY(settings.read(settingsFile));
        // The settings were read again from disk, so this shows that the tool itself switched the
        // installation over to the server.
        QCOMPARE(settings.databaseEngine, StoreLocation::Engine::Server);
        std::unique_ptr<Database> moved = Database::open(StoreLocation::onServer(settings.databaseServer),
                                                         Schema::mainDatabase(), settings.databasePassword);
        QVERIFY(moved);
        // The stored name is "Żak" and the search text "ŻA", so a match needs a comparison that
        // ignores case on the server too. "Kowalski" must stay out, which leaves one record.
        std::unique_ptr<RecordSet> patients = moved->openRecordSet(
            QStringLiteral("Pacjenci"), RecordSet::Updatable, Criterion::beginsWith(QStringLiteral("Nazwisko"), QStringLiteral("ŻA")));
        QCOMPARE(patients->recordCount(), 1);
        QVERIFY(patients->addNew());
        // With two patients copied, the next number must be 3. A counter that was not carried over
        // would start again at 1 and collide with an existing patient. The new record is then
        // dropped.
        QCOMPARE(patients->counterValue().toInt(), 3);
        patients->cancelUpdate();

        // Run again (the settings now name the server): refused, nothing written.
        settings.databaseEngine = StoreLocation::Engine::Files;
        // Writing the engine back as Files makes the settings look unmigrated again. The refusal
        // that follows then has to come from the tables already on the server and not from the
        // settings.
        QVERIFY(settings.write(settingsFile));
        const auto second = migrate(server.database);
        QCOMPARE(second->exitCode(), 1);
        QVERIFY(QString::fromUtf8(second->readAllStandardError()).contains(QStringLiteral("only an empty database")));
    }

    // The identity of the application directory is in both places from the start.
    void aFreshInstallationRecordsItsApplicationDirectory()
    {
        // Checked first because a missing property is read as an empty string below. If both sides
        // were empty, the comparison would pass without proving anything.
        QVERIFY(!m_installation.appDirIdentity.isEmpty());
        const std::unique_ptr<Database> main = Database::open(m_result.dataDir + Schema::mainDatabase(),
                                                              m_installation.databasePassword);
        QCOMPARE(main->property(QStringLiteral("appDirIdentity")).value_or(QString()), m_installation.appDirIdentity);
    }

    // Another workstation on the shared application directory: only its paths
    // file is written; a directory that is no installation, data that is not
    // its own and an existing paths file are refused with nothing changed.
    void joiningWritesOnlyThePathsFile_data()
    {
        // The situation selects the setup in the test. An empty error text means that joining must
        // succeed, otherwise the text must appear in the message.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("error");
        QTest::newRow("the shared application directory") << "shared" << "";
        QTest::newRow("a paths file there already") << "paths file" << "--replace-paths";
        QTest::newRow("a paths file there, replaced when asked") << "replace" << "";
        QTest::newRow("not an installation") << "empty folder" << "nie zawiera instalacji";
        QTest::newRow("its data directory missing") << "no data" << "Brak katalogu baz danych";
        // This application directory is a real installation using the same data, but the data
        // carries the identity of the one that created it, so the two don't belong together.
        QTest::newRow("an application directory of its own beside the data")
            << "own" << "Ten katalog aplikacji nie należy do tej bazy danych: ";
    }
    void joiningWritesOnlyThePathsFile()
    {
        QFETCH(QString, situation);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // The folder is not created in advance. In the plain "shared" row join() has to make it
        // before it can write the paths file.
        const QString pathsFile = dir.filePath(QStringLiteral("stanowisko2/lekovia.ini"));
        if (situation == QLatin1String("paths file") || situation == QLatin1String("replace"))
            QVERIFY(PathsFile::write(pathsFile, {QStringLiteral("/srv/inny/"), QStringLiteral("/srv/inny/dane/")}));
        QString appDir = m_result.appDir;
        // Left empty, it leaves join() to find the data from the application directory. The
        // successful rows expect it to arrive at m_result.dataDir.
        QString dataDir;
        if (situation == QLatin1String("empty folder")) {
            appDir = dir.filePath(QStringLiteral("pusty"));
            QVERIFY(QDir().mkpath(appDir));
        } else if (situation == QLatin1String("no data")) {
            dataDir = dir.filePath(QStringLiteral("nie ma"));
        } else if (situation == QLatin1String("own")) {
            // Builds that second application directory with a paths file of its own, so the paths
            // file under test still does not exist when join() is called.
            const Installer beside(Installer::defaultDataFolder(), dir.filePath(QStringLiteral("inne.ini")));
            const Installer::Result own = beside.install(
                dir.filePath(QStringLiteral("wlasny")), {false, m_result.dataDir, m_installation.databasePassword, {}});
            QVERIFY2(own.ok, qPrintable(own.error));
            appDir = own.appDir;
            // Named explicitly because the data does not lie inside this application directory.
            // The refusal should be about ownership, not about a missing directory.
            dataDir = m_result.dataDir;
        }
        // Lists the path and size of each entry, hidden ones and subfolders included. It is sorted
        // because QDirIterator promises no order, and two listings could otherwise differ without
        // any change.
        const auto listing = [](const QString &folder) {
            QStringList found;
            QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo entry(it.next());
                found << entry.filePath() + QLatin1Char(' ') + QString::number(entry.size());
            }
            found.sort();
            return found;
        };
        // Taken after the setup above, which in the "own" row has itself worked on the shared
        // data, so the comparison covers join() alone.
        const QStringList before = listing(m_result.appDir);

        const Installer installer(Installer::defaultDataFolder(), pathsFile);
        const Installer::Result joined = installer.join(appDir, dataDir, situation == QLatin1String("replace"));
        // Compared before the outcome is looked at: the shared directory must stay the same
        // whether joining succeeds or is refused.
        QCOMPARE(listing(m_result.appDir), before);
        if (!error.isEmpty()) {
            QVERIFY(!joined.ok);
            QVERIFY2(joined.error.contains(error), qPrintable(joined.error));
            // Where a paths file existed it must still name the old directory. In the other
            // refused rows none may have been created.
            if (situation == QLatin1String("paths file"))
                QCOMPARE(PathsFile::read(pathsFile)->appDir, QStringLiteral("/srv/inny/"));
            else
                QVERIFY(!QFileInfo::exists(pathsFile));
            return;
        }
        QVERIFY2(joined.ok, qPrintable(joined.error));
        QCOMPARE(PathsFile::read(pathsFile)->appDir, m_result.appDir);
        QCOMPARE(PathsFile::read(pathsFile)->dataDir, m_result.dataDir);
    }

    // The same joining through the program: --join takes the application directory alone and finds
    // the data directory from it.
    void commandLineJoinsAnInstallation()
    {
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(KURANDIS_BIN_DIR "/kurandis-install"), {QStringLiteral("--join"), m_result.appDir});
        QVERIFY(tool.waitForFinished(60000));
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        // The paths file lies directly in the directory given as XDG_CONFIG_HOME, which shows that
        // the variable reached the program.
        QCOMPARE(PathsFile::read(dir.filePath(QStringLiteral("lekovia.ini")))->dataDir, m_result.dataDir);

        // With --join a second directory makes no sense, so the extra argument must end in exit
        // code 2, as for other malformed command lines.
        QProcess again;
        again.setProcessEnvironment(environment);
        again.start(QStringLiteral(KURANDIS_BIN_DIR "/kurandis-install"),
                    {QStringLiteral("--join"), m_result.appDir, dir.filePath(QStringLiteral("x"))});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 2);
    }

    // What the installer prints: where things are and the first administrator
    // password, never the database password.
    void commandLineInstallerKeepsTheDatabasePasswordToItself()
    {
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        // Runs the installer with the given text as its standard input and returns the finished
        // process, whose output and exit code the caller examines.
        const auto run = [&](const QStringList &arguments, const QByteArray &input) {
            auto tool = std::make_unique<QProcess>();
            tool->setProcessEnvironment(environment);
            tool->start(QStringLiteral(KURANDIS_BIN_DIR "/kurandis-install"), arguments);
            tool->write(input);
            // Closing the input lets a program that asks for more read the end of the input
            // instead of waiting until the time runs out.
            tool->closeWriteChannel();
            tool->waitForFinished(60000);
            return tool;
        };
        const auto fresh = run({dir.filePath(QStringLiteral("gabinet"))}, {});
        QCOMPARE(fresh->exitCode(), 0);
        InstallationSettings made;
        QVERIFY(made.read(dir.filePath(QStringLiteral("gabinet/instalacja.ini"))));
        // Both output channels are joined, so a password printed on either of them would be found.
        const QString printed = QString::fromUtf8(fresh->readAllStandardOutput() + fresh->readAllStandardError());
        // The line break straight after the password makes the match cover the rest of the line,
        // so extra characters behind it would fail.
        QVERIFY(printed.contains(QStringLiteral("Pierwsze hasło administratora (użytkownik Admin): ")
                                 + made.initialAdminPassword + QLatin1Char('\n')));
        QVERIFY(!printed.contains(made.databasePassword));

        // A second workstation, its password typed in: asked for, not echoed back.
        const auto second = run({QStringLiteral("--replace-paths"), QStringLiteral("--data"),
                                 dir.filePath(QStringLiteral("gabinet/dane")), dir.filePath(QStringLiteral("drugie"))},
                                made.databasePassword.toUtf8() + '\n');
        const QString secondPrinted = QString::fromUtf8(second->readAllStandardOutput() + second->readAllStandardError());
        QVERIFY2(second->exitCode() == 0, qPrintable(secondPrinted));
        QVERIFY(secondPrinted.contains(QStringLiteral("Hasło bazy danych instalacji")));
        QVERIFY(!secondPrinted.contains(made.databasePassword));
        // The data already has its users, so there is no first administrator password to announce.
        QVERIFY(!secondPrinted.contains(QStringLiteral("Pierwsze hasło administratora")));
        InstallationSettings joined;
        QVERIFY(joined.read(dir.filePath(QStringLiteral("drugie/instalacja.ini"))));
        QCOMPARE(joined.databasePassword, made.databasePassword);

        // From the settings file of the installation that made the data.
        const auto third = run({QStringLiteral("--replace-paths"), QStringLiteral("--data"),
                                dir.filePath(QStringLiteral("gabinet/dane")), QStringLiteral("--installation-settings"),
                                dir.filePath(QStringLiteral("gabinet/instalacja.ini")), dir.filePath(QStringLiteral("trzecie"))},
                               {});
        // This run got no input at all, so success means that the password was taken from the
        // named settings file and not asked for.
        QCOMPARE(third->exitCode(), 0);
        QVERIFY(!QString::fromUtf8(third->readAllStandardOutput() + third->readAllStandardError()).contains(made.databasePassword));
        // Reading into the same object again replaces the second workstation's values, so the
        // comparison below is about the third installation.
        QVERIFY(joined.read(dir.filePath(QStringLiteral("trzecie/instalacja.ini"))));
        QCOMPARE(joined.databasePassword, made.databasePassword);
    }
};

// QTEST_MAIN supplies main() and the application object that QFontDatabase needs. The moc file is
// included below because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(InstallerTest)
#include "InstallerTest.moc"
