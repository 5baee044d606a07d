#pragma once

#include <QByteArray>
#include <QList>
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
// already held the bytes and was left as it was. `noteFile` is the note of a
// replacement asked to leave one (see Note), empty otherwise.
struct Replacement {
    QString former;
    QString current;
    QString noteFile;
    bool replaced() const { return !former.isEmpty() && former != current; }
};

// A replacement whose history line is still to be written: noted under
// historia/pending/ (synced) after the former version is kept and before the
// file is renamed into place, and settled by the caller once the line is
// there. A note left by a kill tells the next start which line may be missing.
struct Note {
    qint64 patient = 0;
    // The time of the replacement as the history's "CzasUTC" spells it: its
    // line, if written, is of this time or later.
    QString since;
    // Who replaced it, whom the line names when it is written late.
    QString user;
};

// Writes `bytes` as the file at `path` (FileReplace::writeWhole), keeping the
// file's former content first, and noting the replacement when `note` is
// given. nullopt, with the file untouched, when the former content cannot be
// read or kept, the note cannot be written or the file cannot be written.
std::optional<Replacement> replace(const QString &appDir, const QString &path, const QByteArray &bytes,
                                   const std::optional<Note> &note = std::nullopt);

// A note found under historia/pending/.
struct Pending {
    QString relativePath; // as relativePath() names the file
    QString former;
    QString current;
    Note note;
    QString noteFile;
    // The file holds `current`: the rename took place. Otherwise the kill came
    // before it (or the file was written again since by something else).
    bool renamed = false;
};

// The notes left under historia/pending/, oldest first; a note that cannot be
// read is left where it is.
QList<Pending> pending(const QString &appDir);
// Removes the note of a replacement whose line is written (or needs none).
bool settle(const QString &noteFile);

// Keeps `bytes` as a former version; true when it is kept (also when it was already).
bool keep(const QString &appDir, const QByteArray &bytes);

// `path` relative to `appDir` with "/" between the folders, as the history
// names it; a file outside the application directory by its whole path.
QString relativePath(const QString &appDir, const QString &path);

// The content whose SHA-256 is `sha256`: the version kept under historia/, or
// else the file `relativePath` of the application directory when it holds
// that content now; nullopt when neither has it, with `*damaged` set when a
// kept file of that hash is there but does not give the content back (not
// gzip, cut short, or other content).
std::optional<QByteArray> read(const QString &appDir, const QString &relativePath, const QString &sha256,
                               bool *damaged = nullptr);

} // namespace FileVersions
