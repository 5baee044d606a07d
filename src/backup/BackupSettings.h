#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The backup's settings of one installation, in the group "backup" of
// "instalacja.ini" (the file stays owner-only; other values are kept):
// the target folder, the daily backup at closing, the backup public key and
// the secret key locked with the backup passphrase (never the passphrase),
// and the last verified backup this workstation made.
struct BackupSettings
{
    QString folder;      // empty: none chosen yet
    bool daily = true;   // with a folder set; the window can turn it off
    QByteArray publicKey;
    QByteArray lockedSecretKey;
    QDateTime lastVerified;
    QString lastFile;

    bool hasKey() const { return !publicKey.isEmpty() && !lockedSecretKey.isEmpty(); }
    bool dailyIsOn() const { return daily && !folder.isEmpty(); }

    // Values of the installation whose application directory is `appDir`;
    // defaults when the file has none.
    static BackupSettings read(const QString &appDir);
    // Rewrites the group; false when the file cannot be written.
    bool write(const QString &appDir) const;
    // Notes a verified backup (here and in the file) and nothing else, so a
    // folder given for one run only is not remembered.
    bool noteVerified(const QString &appDir, const QDateTime &time, const QString &file);
};
