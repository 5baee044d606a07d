#pragma once

#include "store/DatabaseServer.h"
#include "store/StoreLocation.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Creates a complete fresh installation: the application directory with its
// settings, pictures, help, templates and folders; the data directory with
// every database file; and the paths file pointing at both. The data
// directory, its files and "instalacja.ini" are for the owner only (0700 and
// 0600): they hold the practice's records and the database password.
//
// A second workstation (or a restored backup) takes an existing data
// directory instead: only the application directory is made, with the
// database password of the installation that made the data.
class Installer
{
public:
    struct Result {
        bool ok = false;
        QString error; // in Polish, for the person running the installer
        QString appDir;
        QString dataDir;
        bool pathsLeft = false; // an existing paths file was left unchanged
    };

    struct Options {
        // An existing paths file is replaced only when asked for.
        bool replacePaths;
        // Empty: a new data directory under the installation. Otherwise an
        // existing one, whose every file must open with `databasePassword`.
        QString existingDataDir;
        QString databasePassword;
        // The first administrator password of the installation that made the
        // data, while its first run is still to come; else empty.
        QString initialAdminPassword;
        // An existing paths file is left as it is (and the installation made
        // all the same) instead of refusing; for a restore beside a working
        // practice. `pathsLeft` in the result says so.
        bool leavePathsFile = false;
        // The identity of the application directory whose files come back
        // (a restore); empty: a new one.
        QString appDirIdentity = {};
        // The practice's header values ("Nazwa1", ... "NIP") for "ordanis.ini"
        // of a new installation; checked as "Dane gabinetu" checks them.
        QList<std::pair<QString, QString>> practiceDetails = {};
        // The databases live on this server instead of in the data directory:
        // made fresh in its database, which must hold no table; or, with
        // `joinServer`, those an installation made there already, every one
        // of which must open with `databasePassword`.
        std::optional<DatabaseServer> server = std::nullopt;
        bool joinServer = false;
    };

    // `dataFolder` is where the installation's plain files come from
    // (templates, dictionary lists, help); `pathsFile` is written last.
    Installer(QString dataFolder, QString pathsFile);

    // Refuses a directory that already holds an installation, an existing
    // paths file unless `replacePaths`, and an existing data directory whose
    // files do not open with the given password; nothing is made then.
    Result install(const QString &directory, const Options &options) const;
    Result install(const QString &directory) const;

    // Another workstation of the installation whose application directory is
    // `appDir` (on the practice's shared drive): checks that it is an
    // installation whose data directory (`dataDir`, by default its "dane")
    // opens and belongs to it, creates nothing there, and writes only this
    // workstation's paths file, replacing one only when `replacePaths`.
    Result join(const QString &appDir, const QString &dataDir, bool replacePaths) const;

    // Where the installation's plain files are: share/kurandis beside the
    // installed programs, else the source tree of the build.
    static QString defaultDataFolder();
    QString dataFolder() const { return m_dataFolder; }
    // The application and data directories of an installation under `directory`.
    static QString appDirOf(const QString &directory);
    static QString dataDirOf(const QString &directory);

private:
    bool writeSettings(const QString &appDir, const Options &options, QString &error) const;
    bool writeInstallationSettings(const QString &appDir, const Options &options, QString &error) const;
    QString pathsFileInTheWay() const;
    bool writePictures(const QString &appDir, QString &error) const;
    bool copyTemplates(const QString &appDir, QString &error) const;
    bool createDatabases(const QString &appDir, const StoreLocation &location, QString &error) const;
    bool fillDictionaries(const StoreLocation &location, const QString &password, QString &error) const;
    bool addAdministrator(const StoreLocation &location, const QString &password, const QString &adminPassword,
                          QString &error) const;

    QString m_dataFolder;
    QString m_pathsFile;
};
