/*
 * Moves the backup settings between a BackupSettings value and the installation's ini file. read()
 * starts from the defaults and fills in what the file holds, write() puts the whole value back,
 * and noteVerified() touches only the last verified time and file. Each looks for the file first,
 * because QSettings would create a missing one when it saves.
 */
#include "backup/BackupSettings.h"

#include "app/InstallationSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace {
const QString folderKey = QStringLiteral("backup/folder");
const QString dailyKey = QStringLiteral("backup/daily");
const QString publicKeyKey = QStringLiteral("backup/publicKey");
const QString lockedKeyKey = QStringLiteral("backup/lockedSecretKey");
const QString lastVerifiedKey = QStringLiteral("backup/lastVerified");
const QString lastFileKey = QStringLiteral("backup/lastFile");
} // namespace

BackupSettings BackupSettings::read(const QString &appDir)
{
    BackupSettings values;
    const QString path = InstallationSettings::fileName(appDir);
    if (!QFileInfo::exists(path))
        return values;
    QSettings file(path, QSettings::IniFormat);
    values.folder = file.value(folderKey).toString();
    values.daily = file.value(dailyKey, true).toBool();
    // The keys are raw bytes, kept as base64 so that they survive as ini text; a missing entry
    // decodes to an empty array, which hasKey() reads as no key.
    values.publicKey = QByteArray::fromBase64(file.value(publicKeyKey).toString().toLatin1());
    values.lockedSecretKey = QByteArray::fromBase64(file.value(lockedKeyKey).toString().toLatin1());
    values.lastVerified = QDateTime::fromString(file.value(lastVerifiedKey).toString(), Qt::ISODate);
    values.lastFile = file.value(lastFileKey).toString();
    return values;
}

bool BackupSettings::write(const QString &appDir) const
{
    const QString path = InstallationSettings::fileName(appDir);
    // The file is the installer's, owner-only; it is never made here.
    if (!QFileInfo::exists(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(folderKey, folder);
    file.setValue(dailyKey, daily);
    file.setValue(publicKeyKey, QString::fromLatin1(publicKey.toBase64()));
    file.setValue(lockedKeyKey, QString::fromLatin1(lockedSecretKey.toBase64()));
    // An invalid time is skipped, so a time already in the file stays instead of being replaced by
    // empty text.
    if (lastVerified.isValid())
        file.setValue(lastVerifiedKey, lastVerified.toString(Qt::ISODate));
    file.setValue(lastFileKey, lastFile);
    // Saves now; otherwise the write could wait for the destructor and status() would miss its
    // failure.
    file.sync();
    return file.status() == QSettings::NoError;
}

bool BackupSettings::noteVerified(const QString &appDir, const QDateTime &time, const QString &file)
{
    // The value in memory is updated before the file is looked for, so it holds the new backup
    // even when false is returned.
    lastVerified = time;
    lastFile = file;
    const QString path = InstallationSettings::fileName(appDir);
    if (!QFileInfo::exists(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(lastVerifiedKey, time.toString(Qt::ISODate));
    settings.setValue(lastFileKey, file);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
