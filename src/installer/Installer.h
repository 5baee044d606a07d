#pragma once

#include <QString>

// Creates a complete fresh installation: the application directory with its
// settings, pictures, help, templates and folders; the data directory with
// every database file; and the paths file pointing at both.
class Installer
{
public:
    struct Result {
        bool ok = false;
        QString error; // in Polish, for the person running the installer
        QString appDir;
        QString dataDir;
    };

    // `dataFolder` is where the installation's plain files come from
    // (templates, dictionary lists, help); `pathsFile` is written last.
    Installer(QString dataFolder, QString pathsFile);

    // Refuses a directory that already holds an installation.
    Result install(const QString &directory) const;

    static QString defaultDataFolder();
    // The application and data directories of an installation under `directory`.
    static QString appDirOf(const QString &directory);
    static QString dataDirOf(const QString &directory);

private:
    bool writeSettings(const QString &appDir, QString &error) const;
    bool writeInstallationSettings(const QString &appDir, QString &error) const;
    bool writePictures(const QString &appDir, QString &error) const;
    bool copyTemplates(const QString &appDir, QString &error) const;
    bool createDatabases(const QString &appDir, const QString &dataDir, QString &error) const;
    bool fillDictionaries(const QString &dataDir, const QString &password, QString &error) const;
    bool addAdministrator(const QString &dataDir, const QString &password, const QString &adminPassword,
                          QString &error) const;

    QString m_dataFolder;
    QString m_pathsFile;
};
