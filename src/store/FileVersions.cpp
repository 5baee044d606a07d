#include "store/FileVersions.h"

#include "store/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

namespace FileVersions {

namespace {

QString keptFile(const QString &appDir, const QString &hash)
{
    return QDir(folder(appDir)).filePath(hash + QStringLiteral(".gz"));
}

// The hash comes from the history, which names the file: nothing else may
// turn into a path.
bool isHash(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

la_ssize_t appendCallback(archive *, void *target, const void *data, size_t size)
{
    static_cast<QByteArray *>(target)->append(static_cast<const char *>(data), qsizetype(size));
    return la_ssize_t(size);
}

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
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, bytes.size());
        ok = archive_write_header(a, entry) == ARCHIVE_OK;
        archive_entry_free(entry);
    }
    if (ok && !bytes.isEmpty())
        ok = archive_write_data(a, bytes.constData(), size_t(bytes.size())) == la_ssize_t(bytes.size());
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
    if (archive_read_open_memory(a, compressed.constData(), size_t(compressed.size())) == ARCHIVE_OK
        && archive_read_next_header(a, &entry) == ARCHIVE_OK && archive_filter_code(a, 0) == ARCHIVE_FILTER_GZIP) {
        QByteArray out;
        char buffer[64 * 1024];
        la_ssize_t got = 0;
        while ((got = archive_read_data(a, buffer, sizeof buffer)) > 0)
            out.append(buffer, qsizetype(got));
        if (got == 0)
            result = out;
    }
    archive_read_free(a);
    return result;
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
    const QString target = keptFile(appDir, sha256(bytes));
    if (QFileInfo::exists(target)) {
        // Kept by an earlier replacement; a damaged one is written again.
        QFile file(target);
        if (file.open(QIODevice::ReadOnly)) {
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

std::optional<Replacement> replace(const QString &appDir, const QString &path, const QByteArray &bytes)
{
    Replacement replacement;
    replacement.current = sha256(bytes);
    const QFileInfo info(path);
    if (info.exists()) {
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray former = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        replacement.former = sha256(former);
        if (replacement.former == replacement.current)
            return replacement;
        if (!keep(appDir, former))
            return std::nullopt;
    }
    if (!FileReplace::writeWhole(path, bytes))
        return std::nullopt;
    return replacement;
}

QString relativePath(const QString &appDir, const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString relative = QDir::fromNativeSeparators(QDir(appDir).relativeFilePath(absolute));
    // A file elsewhere (a letter saved where the user chose) is named whole.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return QDir::fromNativeSeparators(absolute);
    return relative;
}

std::optional<QByteArray> read(const QString &appDir, const QString &relativePath, const QString &hash)
{
    if (!isHash(hash))
        return std::nullopt;
    QFile kept(keptFile(appDir, hash));
    if (kept.open(QIODevice::ReadOnly)) {
        const std::optional<QByteArray> bytes = gunzip(kept.readAll());
        if (bytes && sha256(*bytes) == hash)
            return bytes;
    }
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(relativePath));
    if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean == QLatin1String("..")
        || clean.startsWith(QLatin1String("../")))
        return std::nullopt;
    QFile current(QDir(appDir).filePath(clean));
    if (!current.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = current.readAll();
    if (sha256(bytes) != hash)
        return std::nullopt;
    return bytes;
}

} // namespace FileVersions
