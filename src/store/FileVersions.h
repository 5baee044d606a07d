#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The former versions of the practice's texts. Before a text file of the
// practice is replaced, its content is kept gzip-compressed as
// AppDir/historia/<SHA-256 of the content, hex>.gz, synced to the disk, so a
// text is never lost by being written over: a kill between keeping and
// replacing leaves the old file or the new one, and the old content kept.
// The same content is kept once, whichever file held it.
namespace FileVersions {

// "historia", the folder of the kept versions in the application directory.
QString folderName();
QString folder(const QString &appDir);

// Lower-case hex of the SHA-256 of `bytes`.
QString sha256(const QByteArray &bytes);

// What a replacement did. `former` is empty when no file was there (a file
// written for the first time keeps nothing); equal hashes mean the file
// already held the bytes and was left as it was.
struct Replacement {
    QString former;
    QString current;
    bool replaced() const { return !former.isEmpty() && former != current; }
};

// Writes `bytes` as the file at `path` (FileReplace::writeWhole), keeping the
// file's former content first. nullopt, with the file untouched, when the
// former content cannot be read or kept or the file cannot be written.
std::optional<Replacement> replace(const QString &appDir, const QString &path, const QByteArray &bytes);

// Keeps `bytes` as a former version; true when it is kept (also when it was already).
bool keep(const QString &appDir, const QByteArray &bytes);

// `path` relative to `appDir` with "/" between the folders, as the history
// names it; a file outside the application directory by its whole path.
QString relativePath(const QString &appDir, const QString &path);

// The content whose SHA-256 is `sha256`: the version kept under historia/, or
// else the file `relativePath` of the application directory when it holds
// that content now; nullopt when neither has it (or a kept file is damaged).
std::optional<QByteArray> read(const QString &appDir, const QString &relativePath, const QString &sha256);

} // namespace FileVersions
