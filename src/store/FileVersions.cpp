/*
 * Keeps the former content of a file before new bytes replace it, and finds it again by its hash.
 * replace() hashes the old and the new bytes, stores the old ones through keep(), leaves a note if
 * asked, and only then writes the file; that order is what lets a kill at any step lose no
 * content. pending() later reads the notes left over and compares each file with its note, and
 * settle() removes a note. read() looks for a hash among the kept files first and in the current
 * file second.
 */
#include "store/FileVersions.h"

#include "store/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <archive.h>
#include <archive_entry.h>

namespace FileVersions {

namespace {

// The name follows from the content alone, so `hash` has to come from sha256() or have passed
// isHash().
QString keptFile(const QString &appDir, const QString &hash)
{
    return QDir(folder(appDir)).filePath(hash + QStringLiteral(".gz"));
}

// The hash comes from the history, which names the file: nothing else may
// turn into a path.
bool isHash(const QString &text)
{
    // SHA-256 has 32 bytes, which sha256() spells as 64 lower-case digits; upper case is refused.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

// libarchive expects the number of bytes taken; anything less would count as a short write.
la_ssize_t appendCallback(archive *, void *target, const void *data, size_t size)
{
    static_cast<QByteArray *>(target)->append(static_cast<const char *>(data), qsizetype(size));
    return la_ssize_t(size);
}

// Uses libarchive's raw format, which adds no archive headers: the result is a plain gzip stream
// of the bytes.
std::optional<QByteArray> gzip(const QByteArray &bytes)
{
    QByteArray out;
    archive *a = archive_write_new();
    bool ok = archive_write_add_filter_gzip(a) == ARCHIVE_OK && archive_write_set_format_raw(a) == ARCHIVE_OK
              // Whole, in one piece: no padding of the last block.
              && archive_write_set_bytes_in_last_block(a, 1) == ARCHIVE_OK
              && archive_write_open(a, &out, nullptr, appendCallback, nullptr) == ARCHIVE_OK;
    if (ok) {
        archive_entry *entry = archive_entry_new();
        // The raw format takes a single entry, and only a regular file.
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, bytes.size());
        ok = archive_write_header(a, entry) == ARCHIVE_OK;
        archive_entry_free(entry);
    }
    // A count below the full size is a failure too, so a partly written stream is not kept.
    if (ok && !bytes.isEmpty())
        ok = archive_write_data(a, bytes.constData(), size_t(bytes.size())) == la_ssize_t(bytes.size());
    // The close stands before `ok` in the condition so that it runs after a failure as well. It
    // also pushes the last compressed bytes into `out`, which is complete only from here on.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> gunzip(const QByteArray &compressed)
{
    archive *a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_format_raw(a);
    std::optional<QByteArray> result;
    archive_entry *entry = nullptr;
    // The raw format accepts any bytes as they are; the test of the filter code is what refuses
    // input that is not gzip.
    if (archive_read_open_memory(a, compressed.constData(), size_t(compressed.size())) == ARCHIVE_OK
        && archive_read_next_header(a, &entry) == ARCHIVE_OK && archive_filter_code(a, 0) == ARCHIVE_FILTER_GZIP) {
        QByteArray out;
        char buffer[64 * 1024];
        la_ssize_t got = 0;
        while ((got = archive_read_data(a, buffer, sizeof buffer)) > 0)
            out.append(buffer, qsizetype(got));
        // 0 is the end of the data and a negative number an error, so a stream cut short gives
        // nullopt and not the part that could be unpacked.
        if (got == 0)
            result = out;
    }
    archive_read_free(a);
    return result;
}

QString notesFolder(const QString &appDir)
{
    return QDir(folder(appDir)).filePath(QStringLiteral("pending"));
}

// The file a history line names: relative to the application directory, or
// whole when it lies elsewhere.
QString namedFile(const QString &appDir, const QString &relative)
{
    return QDir::isAbsolutePath(relative) ? relative : QDir(appDir).filePath(relative);
}

std::optional<QString> fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

// One value a line: the file, the former and the current hash, the patient,
// the time, the user.
QByteArray noteText(const QString &relative, const Replacement &replacement, const Note &note)
{
    // The values are not escaped, so a line break inside one would shift those after it. The
    // closing line break shows readNote() that the note is complete.
    return QStringList{relative,    replacement.former, replacement.current, QString::number(note.patient),
                       note.since, note.user}
               .join(QLatin1Char('\n'))
               .toUtf8()
        + '\n';
}

std::optional<Pending> readNote(const QString &noteFile)
{
    QFile file(noteFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList values = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Six values and the closing line break split into seven pieces, the last one empty. A note
    // cut short fails here. The user may be empty; the file, the hashes and the time may not.
    if (values.size() != 7 || !values.last().isEmpty() || values[0].isEmpty() || !isHash(values[1]) || !isHash(values[2]))
        return std::nullopt;
    Pending pending;
    bool patientOk = false;
    pending.relativePath = values[0];
    pending.former = values[1];
    pending.current = values[2];
    pending.note.patient = values[3].toLongLong(&patientOk);
    pending.note.since = values[4];
    pending.note.user = values[5];
    pending.noteFile = noteFile;
    if (!patientOk || pending.note.since.isEmpty())
        return std::nullopt;
    return pending;
}

} // namespace

QString folderName()
{
    return QStringLiteral("historia");
}

QString folder(const QString &appDir)
{
    return QDir(appDir).filePath(folderName());
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool keep(const QString &appDir, const QByteArray &bytes)
{
    // The same content leads to the same name, so repeated calls share one file.
    const QString target = keptFile(appDir, sha256(bytes));
    if (QFileInfo::exists(target)) {
        // Kept by an earlier replacement; a damaged one is written again.
        QFile file(target);
        if (file.open(QIODevice::ReadOnly)) {
            // The name alone is not taken as proof: the file is unpacked and compared with `bytes`
            // in full.
            const std::optional<QByteArray> kept = gunzip(file.readAll());
            if (kept && *kept == bytes)
                return true;
        }
    }
    if (!QDir().mkpath(folder(appDir)))
        return false;
    const std::optional<QByteArray> compressed = gzip(bytes);
    if (!compressed)
        return false;
    return FileReplace::writeWhole(target, *compressed);
}

std::optional<Replacement> replace(const QString &appDir, const QString &path, const QByteArray &bytes,
                                   const std::optional<Note> &note)
{
    Replacement replacement;
    replacement.current = sha256(bytes);
    const QFileInfo info(path);
    if (info.exists()) {
        QFile file(path);
        // Something that exists but is not a readable file stops the replacement, since its
        // content could not be kept.
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray former = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        replacement.former = sha256(former);
        // Returns before anything is kept, noted or written, with `noteFile` empty.
        if (replacement.former == replacement.current)
            return replacement;
        // From here on the old content is on disk under its hash. A later failure leaves that copy
        // in place, which does no harm, as the next keep() of the same content finds it.
        if (!keep(appDir, former))
            return std::nullopt;
        // Reached only when a former file existed with other content: a file written for the first
        // time leaves no note, even if one was asked for.
        if (note) {
            const QString noteFile = QDir(notesFolder(appDir)).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)
                                                                        + QStringLiteral(".txt"));
            if (!QDir().mkpath(notesFolder(appDir))
                || !FileReplace::writeWhole(noteFile, noteText(relativePath(appDir, path), replacement, *note)))
                return std::nullopt;
            replacement.noteFile = noteFile;
        }
    }
    if (!FileReplace::writeWhole(path, bytes)) {
        // The file was not replaced, so its note is withdrawn; otherwise pending() would report a
        // replacement that did not happen.
        if (!replacement.noteFile.isEmpty())
            settle(replacement.noteFile);
        return std::nullopt;
    }
    return replacement;
}

QList<Pending> pending(const QString &appDir)
{
    QList<Pending> found;
    // QDir::Time puts the newest first, and Reversed turns that into oldest first.
    const QFileInfoList notes =
        QDir(notesFolder(appDir)).entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &each : notes) {
        std::optional<Pending> note = readNote(each.filePath());
        if (!note)
            continue;
        // A file that is missing or cannot be read has no hash, which equals no text, so `renamed`
        // is false for it.
        note->renamed = fileHash(namedFile(appDir, note->relativePath)) == note->current;
        found << *note;
    }
    return found;
}

bool settle(const QString &noteFile)
{
    // A note that is already gone counts as settled, so a second call does no harm.
    return QFile::remove(noteFile) || !QFileInfo::exists(noteFile);
}

QString relativePath(const QString &appDir, const QString &path)
{
    // Cleaned first, so that with "/app" as the directory "/app/x/../b.txt" becomes "b.txt".
    // "/c/d.txt" would come out as "../c/d.txt" and is named whole instead. On Windows a path on
    // another drive stays absolute.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString relative = QDir::fromNativeSeparators(QDir(appDir).relativeFilePath(absolute));
    // A file elsewhere (a letter saved where the user chose) is named whole.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return QDir::fromNativeSeparators(absolute);
    return relative;
}

std::optional<QByteArray> read(const QString &appDir, const QString &relativePath, const QString &hash, bool *damaged)
{
    if (damaged)
        *damaged = false;
    if (!isHash(hash))
        return std::nullopt;
    QFile kept(keptFile(appDir, hash));
    bool keptIsDamaged = false;
    if (kept.open(QIODevice::ReadOnly)) {
        const std::optional<QByteArray> bytes = gunzip(kept.readAll());
        // The content is hashed again after unpacking, so a kept file that unpacks to something
        // else is not returned.
        if (bytes && sha256(*bytes) == hash)
            return bytes;
        keptIsDamaged = true;
    }
    // Unless the current file has the content after all.
    if (damaged)
        *damaged = keptIsDamaged;
    // Cleaning folds the steps up to the front: "a/../../x" becomes "../x", which the test below
    // refuses. Absolute paths are refused as well, so a file outside the directory can only be
    // answered from its kept version.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(relativePath));
    if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean == QLatin1String("..")
        || clean.startsWith(QLatin1String("../")))
        return std::nullopt;
    QFile current(QDir(appDir).filePath(clean));
    if (!current.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = current.readAll();
    // The file may have been written again since, so it counts only while its bytes still match
    // the hash.
    if (sha256(bytes) != hash)
        return std::nullopt;
    // The content was found after all, so a damaged kept copy is not reported.
    if (damaged)
        *damaged = false;
    return bytes;
}

} // namespace FileVersions
