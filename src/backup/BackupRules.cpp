/*
 * Holds the decisions about backups: where they may lie, what they are called, when the next one
 * is due, which old ones can go and when to warn. The file name is the record of a backup's time:
 * fileName() writes it, timeOfName() reads it back, and newestIn() relies on it instead of the
 * file's own date. Nothing is deleted here; toRemove() only returns times.
 */
#include "backup/BackupRules.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace BackupRules {

namespace {

// timeOfName() spells both parts out again in its pattern, so a change here has to be made there
// too.
const QString prefix = QStringLiteral("kurandis-");
const QString suffix = QStringLiteral(".kbk");

// Links are resolved only for a path that exists; otherwise the path is just made absolute and
// tidied, since canonicalFilePath() is empty for a missing file.
QString cleanAbsolute(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isInside(const QString &folder, const QString &directory)
{
    if (directory.isEmpty())
        return false;
    const QString outer = cleanAbsolute(directory);
    // `folder` must already have gone through cleanAbsolute(). The "/" matters: "/opt/app-kopie"
    // begins with "/opt/app" but doesn't lie in it.
    return folder == outer || folder.startsWith(outer + QLatin1Char('/'));
}

} // namespace

QString fileName(const QDateTime &time)
{
    // Precise to the minute, so two backups within one minute get the same name.
    return prefix + time.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + suffix;
}

std::optional<QDateTime> timeOfName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^kurandis-(\\d{4}-\\d{2}-\\d{2}-\\d{4})\\.kbk$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd-HHmm"));
    // The pattern checks digits only; a month of 13 gets through it and is stopped here.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString defaultFolder(const QString &appDir, const QString &dataDir)
{
    const QString app = cleanAbsolute(appDir);
    const QString data = cleanAbsolute(dataDir);
    // Data in "/opt/app/dane" under "/opt/app" gives "/opt/app-kopie"; data apart in "/srv/dane"
    // gives "/srv/dane-kopie". Either way the result lies outside both directories, as
    // folderProblem() demands.
    const QString beside = isInside(data, app) ? app : data;
    const QFileInfo info(beside);
    return QDir::cleanPath(info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral("-kopie"));
}

QString folderProblem(const QString &folder, const QString &appDir, const QString &dataDir)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("Wybierz folder kopii zapasowych");
    if (!QDir::isAbsolutePath(folder))
        return QStringLiteral("Folder kopii zapasowych trzeba podać pełną ścieżką");
    const QString clean = cleanAbsolute(folder);
    if (isInside(clean, appDir) || isInside(clean, dataDir))
        return QStringLiteral("Folder kopii zapasowych nie może leżeć w katalogu programu ani w katalogu baz danych");
    if (QFileInfo(clean).exists() && !QFileInfo(clean).isDir())
        return QStringLiteral("%1 nie jest folderem").arg(QDir::toNativeSeparators(clean));
    return {};
}

QDateTime newestIn(const QString &folder)
{
    QDateTime newest;
    for (const QString &name : QDir(folder).entryList({prefix + QStringLiteral("*") + suffix}, QDir::Files)) {
        // The wildcard also lets through names such as "kurandis-old.kbk", which have no time and
        // are passed over.
        const std::optional<QDateTime> time = timeOfName(name);
        if (time && (!newest.isValid() || *time > newest))
            newest = *time;
    }
    return newest;
}

bool dailyIsDue(const QDateTime &now, const QDateTime &newest)
{
    // Twenty hours, not 24, so a backup made at 18:00 yesterday allows one from 14:00 today. A
    // newest time in the future gives a negative difference and isn't due.
    return !newest.isValid() || newest.secsTo(now) >= 20 * 3600;
}

QList<QDateTime> toRemove(const QList<QDateTime> &times)
{
    QList<QDateTime> newestFirst = times;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    newestFirst.erase(std::unique(newestFirst.begin(), newestFirst.end()), newestFirst.end());

    QSet<QDateTime> kept;
    // The newest backup of each of the `count` latest periods; newest first,
    // so the first backup seen in a period is the one it keeps.
    auto keepPeriods = [&](int count, auto periodOf) {
        QList<qint64> seen;
        for (const QDateTime &time : newestFirst) {
            const qint64 period = periodOf(time.date());
            if (seen.contains(period))
                continue;
            // Only periods that have a backup count, so gaps in the calendar don't use up the
            // quota.
            if (seen.size() == count)
                break;
            seen.append(period);
            kept.insert(time);
        }
    };
    // The three rules add to one set, and a backup stays if any rule picks it. The newest is
    // picked by all three; of two on one day, the earlier is picked by none.
    keepPeriods(7, [](const QDate &day) { return day.toJulianDay(); });
    // Each day is taken back to its Monday: a Thursday, day 4, moves by -3. A week across New Year
    // thus stays one period.
    keepPeriods(4, [](const QDate &day) { return day.addDays(1 - day.dayOfWeek()).toJulianDay(); });
    // Months are numbered without a clash between years: December 2024 is 24300, January 2025 is
    // 24301.
    keepPeriods(12, [](const QDate &day) { return qint64(day.year()) * 12 + day.month(); });

    QList<QDateTime> removed;
    for (const QDateTime &time : newestFirst)
        if (!kept.contains(time))
            removed.append(time);
    return removed;
}

QString staleWarning(const QDateTime &now, const QDateTime &lastVerified)
{
    if (!lastVerified.isValid())
        return QStringLiteral("Nie ma jeszcze sprawdzonej kopii zapasowej");
    const qint64 days = lastVerified.secsTo(now) / 86400;
    // Compared in seconds, as `days` is rounded down: exactly 7 days gives no warning, one second
    // more gives one that says 7.
    if (lastVerified.secsTo(now) <= 7 * 86400)
        return {};
    return QStringLiteral("Ostatnia sprawdzona kopia zapasowa: %1 dni temu").arg(days);
}

} // namespace BackupRules
