#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The plain rules of the backup: names, the target folder, when the daily
// backup is due, which old backups go, and the warning of a stale backup.
namespace BackupRules {

// "kurandis-YYYY-MM-DD-HHMM.kbk" for a backup taken at `time`.
QString fileName(const QDateTime &time);
// The time in a backup's name; nullopt for any other name.
std::optional<QDateTime> timeOfName(const QString &fileName);

// The folder offered before one is chosen: beside the data directory, or
// beside the application directory when the data directory lies inside it.
QString defaultFolder(const QString &appDir, const QString &dataDir);
// Why `folder` cannot take backups (in Polish), or empty when it can: it must
// be named, absolute, and outside the application and data directories.
// It need not exist yet.
QString folderProblem(const QString &folder, const QString &appDir, const QString &dataDir);

// The newest backup in `folder` by its name; invalid when there is none.
QDateTime newestIn(const QString &folder);

// The daily backup is due when the newest one is 20 hours old or more.
bool dailyIsDue(const QDateTime &now, const QDateTime &newest);

// Of the backups taken at `times`, the ones to delete once `times`' newest is
// verified: kept are the newest of each of the 7 latest days with a backup,
// of each of the 4 latest weeks (Monday to Sunday) and of each of the 12
// latest months, and every backup not older than the newest one.
QList<QDateTime> toRemove(const QList<QDateTime> &times);

// The warning shown when the last verified backup is older than 7 days, or
// there is none; empty otherwise.
QString staleWarning(const QDateTime &now, const QDateTime &lastVerified);

} // namespace BackupRules
