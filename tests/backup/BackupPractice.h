#pragma once

#include "backup/BackupRun.h"
#include "backup/BackupSettings.h"
#include "support/TestInstallation.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

class Database;

// A test installation filled as a practice at work leaves it: a record in
// every table of every database (the patients' surnames include `surname`),
// texts in every folder of the practice, pictures, a removed note, and the
// backup key made with `passphrase`.
class BackupPractice
{
public:
    static QString passphrase() { return QStringLiteral("Zielona łąka nad Wisłą 1998"); }
    static QString surname() { return QStringLiteral("Żółkiewska-Przybyszewska"); }
    // What every memo field holds.
    static QString memo() { return QStringLiteral("Wywiad: %1, ból głowy\r\nod tygodnia").arg(surname()); }
    // A former version of the visit text, kept under historia/.
    static QByteArray keptVersion() { return QByteArrayLiteral("Badanie: wersja pierwsza"); }

    explicit BackupPractice(TestInstallation::Storage storage = TestInstallation::Storage::DataDirectory);
    bool isValid() const { return m_error.isEmpty() && installation.isValid(); }
    QString error() const { return m_error.isEmpty() ? installation.error() : m_error; }

    TestInstallation installation;
    BackupRun::Installation where() const;
    BackupSettings settings() const { return BackupSettings::read(installation.appDir()); }
    // The default backup folder, made into the settings.
    QString folder() const;
    // A file holding the passphrase, as a scheduled task keeps it.
    QString passphraseFile() const { return m_scratch.filePath(QStringLiteral("haslo.txt")); }
    QString scratch(const QString &name) const { return m_scratch.filePath(name); }

    // Runs one of the command-line tools with a configuration folder of its own
    // (so no shared paths file is touched); its exit code, output and errors.
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run command(const QString &tool, const QStringList &arguments) const;
    QString configFolder() const { return m_scratch.filePath(QStringLiteral("config")); }

private:
    QTemporaryDir m_scratch;
    QString m_error;
};

// Every row of every table of a database file, in key order, as plain values.
QMap<QString, QList<QVariantList>> allRows(const QString &databasePath);
// Every row of every table of the program in a database, whichever engine
// holds it, in key order, as the store reads its fields.
QMap<QString, QList<QVariantList>> storedRows(Database &database);
// Every file under `folder` (relative path → contents), temporary ones included.
QMap<QString, QByteArray> allFiles(const QString &folder);
