/*
 * Keeps reminders as pairs of files whose names carry the day and an index, and finds them again
 * by reading those names. headersOf reads the directory once for a set of day keys, and the index
 * functions build on its result. file picks the lowest free index, puts the letter in place under
 * it and then the header. Only headers make an index count as taken, so the header is what turns
 * the pair into a filed reminder.
 */
#include "reminders/ReminderFiles.h"

#include "app/TextFile.h"
#include "store/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ReminderFiles {

// appDir must end with a slash, since the folder name is simply appended.
QString directory(const QString &appDir)
{
    return appDir + QStringLiteral("monity/");
}

// 2 March 2025 gives "020325". The year keeps two digits, so days exactly a century apart share a
// key.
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

QHash<QString, QMap<int, QString>> headersOf(const QString &appDir, const QStringList &keys)
{
    // The index is written without leading zeros; "0" alone is index 0.
    static const QRegularExpression name(QStringLiteral("^(\\d{6})(0|[1-9]\\d{0,8})\\.txt$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only keys with at least one header get an entry, so callers read the result with value(),
    // which gives an empty map or list for the others.
    QHash<QString, QMap<int, QString>> headers;
    QStringList patterns;
    for (const QString &key : keys)
        patterns << key + QStringLiteral("*");
    const QDir dir(directory(appDir));
    for (const QString &fileName : dir.entryList(patterns, QDir::Files)) {
        // The wildcard only narrows the listing; the expression decides. "02032512.txt" is key
        // 020325 with index 12, while "02032507.txt" is passed over for its leading zero. At most
        // nine digits are accepted, so toInt cannot overflow.
        const QRegularExpressionMatch match = name.match(fileName);
        if (!match.hasMatch() || !keys.contains(match.captured(1)))
            continue;
        // The QMap sorts by number, so index 10 comes after 9, which an order by file name would
        // not give.
        QMap<int, QString> &ofKey = headers[match.captured(1)];
        const int index = match.captured(2).toInt();
        // Of two names differing in case only, the program's own is read.
        if (!ofKey.contains(index) || fileName.endsWith(QStringLiteral(".txt")))
            ofKey.insert(index, dir.filePath(fileName));
    }
    return headers;
}

QHash<QString, QList<int>> indexesOf(const QString &appDir, const QStringList &keys)
{
    QHash<QString, QList<int>> indexes;
    const QHash<QString, QMap<int, QString>> headers = headersOf(appDir, keys);
    for (auto it = headers.begin(); it != headers.end(); ++it)
        indexes.insert(it.key(), it.value().keys());
    return indexes;
}

QList<int> indexesOf(const QString &appDir, const QString &key)
{
    return indexesOf(appDir, QStringList{key}).value(key);
}

int lowestFreeIndex(const QString &appDir, const QString &key)
{
    // A header written as "...0.TXT" (copied from another system) holds its index too.
    const QList<int> taken = indexesOf(appDir, key);
    // Gaps are filled: with headers 0, 1 and 3 present the result is 2.
    int index = 0;
    while (taken.contains(index) || QFileInfo::exists(headerFile(appDir, key, index)))
        ++index;
    return index;
}

QStringList headerLines(const QStringList &addressFields, const QString &date, const QString &hour)
{
    // Padded to five so that the date is always at position 5 and the hour at position 6, where
    // ReminderCard::draw looks for them.
    QStringList lines = addressFields.mid(0, 5);
    while (lines.size() < 5)
        lines << QString();
    lines << date << (hour.isEmpty() ? QStringLiteral("x") : hour);
    return lines;
}

std::optional<int> file(const QString &appDir, const QString &key, const QStringList &header,
                        const std::function<bool(const QString &letterPath)> &writeLetter)
{
    // The directory is not created here; without it nothing is written and the filing fails.
    if (!QFileInfo(directory(appDir)).isDir())
        return std::nullopt;
    int index = lowestFreeIndex(appDir, key);
    // A letter left without its header (the header removed by hand) goes with the free index.
    const bool orphan = QFileInfo::exists(letterFile(appDir, key, index));
    const QString letter = FileReplace::temporarySibling(letterFile(appDir, key, index), QStringLiteral("monit"));
    // The letter is written and synced under a temporary name first, so a failure here leaves the
    // files already filed as they were.
    if (!writeLetter(letter) || !FileReplace::syncFile(letter)) {
        QFile::remove(letter);
        return std::nullopt;
    }
    // Another workstation filing for the same day at the same moment keeps the
    // index whose letter it moved in first; this letter goes on to the next.
    bool moved = false;
    if (orphan) {
        moved = FileReplace::replace(letter, letterFile(appDir, key, index));
    } else {
        while (!(moved = FileReplace::moveToNew(letter, letterFile(appDir, key, index)))) {
            // The move failed: if a letter now stands at this index, the index was taken meanwhile
            // and the search goes on, say from 2 to 3. If none stands there, trying further
            // indexes would not help.
            if (!QFileInfo::exists(letterFile(appDir, key, index)))
                break; // a failure, not a taken index
            // Steps at least once, then past indexes that already have a header; whether a letter
            // is in the way is left to the next move.
            do
                ++index;
            while (QFileInfo::exists(headerFile(appDir, key, index)));
        }
    }
    if (!moved) {
        QFile::remove(letter);
        return std::nullopt;
    }

    const QString target = headerFile(appDir, key, index);
    const QString temporary = FileReplace::temporarySibling(target, QStringLiteral("monit"));
    // The header is moved in only once it is complete and synced. If this step fails the letter
    // stays behind, and while its index has no header a later filing can take that index and
    // replace the letter.
    if (!TextFile::writeLines(temporary, header) || !FileReplace::syncFile(temporary)
        || !FileReplace::moveToNew(temporary, target)) {
        QFile::remove(temporary);
        return std::nullopt;
    }
    return index;
}

} // namespace ReminderFiles
