#pragma once

#include <QString>

// File steps that must not leave a half-written file where a whole one is expected.
namespace FileReplace {

// A name for a temporary file beside `target`, not taken yet: ".<name>.<tag>-<random>".
QString temporarySibling(const QString &target, const QString &tag);
// Flushes the file's contents to the disk.
bool syncFile(const QString &path);
// Moves `from` onto `to` in one step, replacing a file that is there.
bool replace(const QString &from, const QString &to);
// Moves `from` to `to` only when `to` does not exist.
bool moveToNew(const QString &from, const QString &to);

} // namespace FileReplace
