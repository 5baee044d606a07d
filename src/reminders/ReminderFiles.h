#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The reminder directory: each reminder is a pair of files named by the date
// it concerns and an index, "ddmmyy" + n + ".txt" (the header: salutation,
// first name, surname, street, town, date, hour, then any further lines) and
// ".rtf" beside it (the letter).
namespace ReminderFiles {

// AppDir + "monity/".
QString directory(const QString &appDir);

// "ddmmyy" of the day, whatever the system's date form is; 1 January 2000 is "010100".
QString dateKey(QDate day);

QString headerFile(const QString &appDir, const QString &key, int index);
QString letterFile(const QString &appDir, const QString &key, int index);

// The indexes of the headers of one key present in the directory, in order.
// Every index counts, so that a removed reminder does not hide those after it.
QList<int> indexesOf(const QString &appDir, const QString &key);
// The same for several keys, from one reading of the directory.
QHash<QString, QList<int>> indexesOf(const QString &appDir, const QStringList &keys);
// The lowest index from 0 whose header does not exist.
int lowestFreeIndex(const QString &appDir, const QString &key);

// The header lines of a new reminder: the five address fields, the date, and
// the hour or "x" when there is none.
QStringList headerLines(const QStringList &addressFields, const QString &date, const QString &hour);

// Files a reminder under `key` at the lowest free index: the letter first
// (through `writeLetter`, given the letter's path), the header last, each a
// whole new file, so that a scan never finds a header without its letter.
// A header already there is never written over. The index used, or nullopt
// when a step failed (the reminder is then not filed).
std::optional<int> file(const QString &appDir, const QString &key, const QStringList &header,
                        const std::function<bool(const QString &letterPath)> &writeLetter);

} // namespace ReminderFiles
