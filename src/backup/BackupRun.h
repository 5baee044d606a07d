#pragma once

#include "backup/BackupProgress.h"
#include "backup/BackupSettings.h"
#include "store/StoreLocation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// One backup of an installation as the window, the daily backup at closing
// and the command line all take it: the key and the folder checked, the file
// written and verified (BackupMaker), the older backups rotated out, and the
// time of the verified backup kept in "instalacja.ini".
namespace BackupRun {

struct Installation {
    QString appDir;
    QString dataDir;
    QString databasePassword;
    StoreLocation location; // where the databases are: a server, else the files of `dataDir`
};

struct Outcome {
    bool ok = false;
    bool cancelled = false;
    QString file;
    // "Kopia zapasowa zapisana i sprawdzona: <file>", or what went wrong.
    QString message;
    QStringList removed; // older backups rotated out
};

// Makes the installation's backup key pair, locked with `passphrase`, and
// keeps it in `settings` (and "instalacja.ini"). Why not, in Polish, or empty.
QString createKey(const Installation &installation, BackupSettings &settings, const QString &passphrase);

// Why `passphrase` cannot be a backup passphrase (too short, or the two
// typings differ), or empty.
QString passphraseProblem(const QString &passphrase, const QString &repeated);

Outcome take(const Installation &installation, BackupSettings &settings, const QDateTime &now,
             const BackupProgress &progress = {});

// Deletes the backups of `folder` that rotation no longer keeps, never one
// newer than `verified` (the backup just verified). The names deleted.
QStringList rotate(const QString &folder, const QDateTime &verified);

// The last verified backup: the newest of this workstation's note and the
// backups in its folder.
QDateTime lastVerified(const BackupSettings &settings);

} // namespace BackupRun
