#pragma once

#include <QByteArray>
#include <QString>

// File steps that must not leave a half-written file where a whole one is expected.
// Every file the program writes whole goes through writeWhole or writeNew: a
// temporary file beside the target, synced to the disk, then renamed into
// place, so a failure or a kill leaves the old file or the new one, never half.
namespace FileReplace {

// Replaces (or creates) `path` with `bytes`; false, with the old file as it
// was, when any step fails.
bool writeWhole(const QString &path, const QByteArray &bytes);
// Creates `path` with `bytes` only when no file has that name yet.
bool writeNew(const QString &path, const QByteArray &bytes);

// A name for a temporary file beside `target`, not taken yet: ".<name>.<tag>-<random>".
QString temporarySibling(const QString &target, const QString &tag);
// Flushes the file's contents to the disk.
bool syncFile(const QString &path);
// Moves `from` onto `to` in one step, replacing a file that is there.
bool replace(const QString &from, const QString &to);
// Moves `from` to `to` only when `to` does not exist.
bool moveToNew(const QString &from, const QString &to);

} // namespace FileReplace
