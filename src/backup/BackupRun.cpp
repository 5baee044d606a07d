/*
 * Sets the passphrase-locked backup key, takes backups with it and thins out the old ones.
 * createKey() has to succeed first, since take() refuses settings without a key. take() then
 * checks the folder, has BackupMaker write and prove the file, and only after that lets rotate()
 * delete older backups and notes the new one in the settings. The passphrase and key functions
 * return a Polish message, empty on success.
 */
#include "backup/BackupRun.h"

#include "backup/BackupKeys.h"
#include "backup/BackupMaker.h"
#include "backup/BackupRules.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace BackupRun {

QString passphraseProblem(const QString &passphrase, const QString &repeated)
{
    // The length is tested before the repetition, so 9 characters get the length message even when
    // both entries differ.
    if (passphrase.size() < BackupKeys::minimumPassphraseLength)
        return QStringLiteral("Hasło kopii zapasowych musi mieć co najmniej %1 znaków")
            .arg(BackupKeys::minimumPassphraseLength);
    if (passphrase != repeated)
        return QStringLiteral("Powtórzone hasło nie zgadza się z pierwszym");
    return {};
}

QString createKey(const Installation &installation, BackupSettings &settings, const QString &passphrase)
{
    // The passphrase stands in for its own repetition, so only the length message can come back.
    if (passphrase.size() < BackupKeys::minimumPassphraseLength)
        return passphraseProblem(passphrase, passphrase);
    const std::optional<BackupKeys::KeyPair> pair = BackupKeys::create(passphrase);
    if (!pair)
        return QStringLiteral("Nie można utworzyć klucza kopii zapasowych");
    // Changes go into a copy, so a failed write leaves the caller's settings with their former
    // key.
    BackupSettings updated = settings;
    updated.publicKey = pair->publicKey;
    updated.lockedSecretKey = pair->lockedSecretKey;
    if (!updated.write(installation.appDir))
        return QStringLiteral("Nie można zapisać klucza kopii zapasowych w pliku instalacja.ini");
    settings = updated;
    return {};
}

QStringList rotate(const QString &folder, const QDateTime &verified)
{
    const QDir dir(folder);
    QList<QDateTime> times;
    for (const QString &name : dir.entryList({QStringLiteral("kurandis-*.kbk")}, QDir::Files)) {
        // Files whose names hold no time, or one later than the verified backup, neither take a
        // place among the kept ones nor get deleted.
        if (const std::optional<QDateTime> time = BackupRules::timeOfName(name); time && *time <= verified)
            times.append(*time);
    }
    QStringList removed;
    for (const QDateTime &time : BackupRules::toRemove(times)) {
        // A second guard beside the rules: the backup just verified is never deleted here.
        if (time >= verified)
            continue;
        const QString name = BackupRules::fileName(time);
        // A file that cannot be deleted is left out of the result and is considered again at the
        // next rotation.
        if (QFile::remove(dir.filePath(name)))
            removed.append(name);
    }
    return removed;
}

Outcome take(const Installation &installation, BackupSettings &settings, const QDateTime &now,
             const BackupProgress &progress)
{
    Outcome outcome;
    if (!settings.hasKey()) {
        outcome.message = QStringLiteral("Najpierw trzeba ustawić hasło kopii zapasowych");
        return outcome;
    }
    const QString problem = BackupRules::folderProblem(settings.folder, installation.appDir, installation.dataDir);
    if (!problem.isEmpty()) {
        outcome.message = problem;
        return outcome;
    }
    BackupMaker::Request request;
    request.appDir = installation.appDir;
    request.dataDir = installation.dataDir;
    request.databasePassword = installation.databasePassword;
    request.folder = settings.folder;
    // Seconds are dropped because the file name holds only minutes: 10:15:42 becomes 10:15:00,
    // equal to the time rotate() reads back from the name, so its guard recognises the new file.
    request.time = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
    request.workstation = QSysInfo::machineHostName();
    request.publicKey = settings.publicKey;
    request.lockedSecretKey = settings.lockedSecretKey;
    request.location = installation.location;
    const BackupMaker::Result made = BackupMaker::make(request, progress);
    outcome.cancelled = made.cancelled;
    if (!made.ok) {
        outcome.message = made.problem;
        return outcome;
    }
    outcome.ok = true;
    outcome.file = made.file;
    outcome.message = QStringLiteral("Kopia zapasowa zapisana i sprawdzona: %1").arg(QDir::toNativeSeparators(made.file));
    outcome.removed = rotate(settings.folder, request.time);
    settings.noteVerified(installation.appDir, request.time, made.file);
    return outcome;
}

QDateTime lastVerified(const BackupSettings &settings)
{
    QDateTime newest = settings.folder.isEmpty() ? QDateTime() : BackupRules::newestIn(settings.folder);
    // The later of the two times wins, so the noted time still counts when the folder is unset or
    // holds no backup.
    if (settings.lastVerified.isValid() && (!newest.isValid() || settings.lastVerified > newest))
        newest = settings.lastVerified;
    return newest;
}

} // namespace BackupRun
