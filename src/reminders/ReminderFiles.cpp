#include "reminders/ReminderFiles.h"

#include "app/TextFile.h"
#include "store/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace ReminderFiles {

QString directory(const QString &appDir)
{
    return appDir + QStringLiteral("monity/");
}

QString dateKey(QDate day)
{
    return QStringLiteral("%1%2%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year() % 100, 2, 10, QLatin1Char('0'));
}

QString headerFile(const QString &appDir, const QString &key, int index)
{
    return directory(appDir) + key + QString::number(index) + QStringLiteral(".txt");
}

QString letterFile(const QString &appDir, const QString &key, int index)
{
    return directory(appDir) + key + QString::number(index) + QStringLiteral(".rtf");
}

QHash<QString, QList<int>> indexesOf(const QString &appDir, const QStringList &keys)
{
    // The index is written without leading zeros; "0" alone is index 0.
    static const QRegularExpression name(QStringLiteral("^(\\d{6})(0|[1-9]\\d{0,8})\\.txt$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QList<int>> indexes;
    QStringList patterns;
    for (const QString &key : keys)
        patterns << key + QStringLiteral("*");
    const QDir dir(directory(appDir));
    for (const QString &fileName : dir.entryList(patterns, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(fileName);
        if (match.hasMatch() && keys.contains(match.captured(1)))
            indexes[match.captured(1)] << match.captured(2).toInt();
    }
    for (QList<int> &list : indexes)
        std::sort(list.begin(), list.end());
    return indexes;
}

QList<int> indexesOf(const QString &appDir, const QString &key)
{
    return indexesOf(appDir, QStringList{key}).value(key);
}

int lowestFreeIndex(const QString &appDir, const QString &key)
{
    int index = 0;
    while (QFileInfo::exists(headerFile(appDir, key, index)))
        ++index;
    return index;
}

QStringList headerLines(const QStringList &addressFields, const QString &date, const QString &hour)
{
    QStringList lines = addressFields.mid(0, 5);
    while (lines.size() < 5)
        lines << QString();
    lines << date << (hour.isEmpty() ? QStringLiteral("x") : hour);
    return lines;
}

std::optional<int> file(const QString &appDir, const QString &key, const QStringList &header,
                        const std::function<bool(const QString &letterPath)> &writeLetter)
{
    if (!QFileInfo(directory(appDir)).isDir())
        return std::nullopt;
    const int index = lowestFreeIndex(appDir, key);
    if (!writeLetter(letterFile(appDir, key, index)))
        return std::nullopt;

    const QString target = headerFile(appDir, key, index);
    const QString temporary = FileReplace::temporarySibling(target, QStringLiteral("monit"));
    if (!TextFile::writeLines(temporary, header) || !FileReplace::syncFile(temporary)
        || !FileReplace::moveToNew(temporary, target)) {
        QFile::remove(temporary);
        return std::nullopt;
    }
    return index;
}

} // namespace ReminderFiles
