#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The program's plain text files: 8-bit code page 1250, lines ending in CR LF.
// Every window reads and writes its text files through here.
namespace TextFile {

QString decode(const QByteArray &bytes);
// Characters outside the code page become "?".
QByteArray encode(const QString &text);

// The whole file as text; nullopt when it cannot be read.
std::optional<QString> readText(const QString &path);
// The file's lines without their ends. CR LF, a lone CR and a lone LF all end a
// line; a final line end does not start another line.
std::optional<QStringList> readLines(const QString &path);
QStringList splitLines(const QString &text);

// Replaces the file; false when it cannot be written completely.
bool writeText(const QString &path, const QString &text);
// Each line followed by CR LF.
QByteArray encodeLines(const QStringList &lines);
bool writeLines(const QString &path, const QStringList &lines);

// Appends the lines, each followed by CR LF, to the file in one write and
// flushes them to the disk before returning, creating the file when missing;
// the lines already there are never rewritten (a last line without its line
// end gets one first). A crash leaves at most a torn last line. False when
// the file cannot be written. The one way a line is added to a file.
bool appendLines(const QString &path, const QStringList &lines);

} // namespace TextFile
