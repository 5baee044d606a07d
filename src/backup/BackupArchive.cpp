/*
 * Writes and reads the tar inside a backup through libarchive, with callbacks joining it to the
 * encrypted stream. On the way out, open(), then beginMember() and write() for each member, then
 * close() send blocks through writeCallback() into BackupCipher::Writer. On the way in,
 * nextMember() and readMember() make libarchive call readCallback(), which hands over decrypted
 * chunks. Both classes hold only a reference to the cipher object, so it must outlive them.
 */
#include "backup/BackupArchive.h"

#include "backup/BackupCipher.h"

#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

namespace {

la_ssize_t writeCallback(archive *, void *client, const void *buffer, size_t length)
{
    auto *out = static_cast<BackupCipher::Writer *>(client);
    return out->write(static_cast<const char *>(buffer), qint64(length)) ? la_ssize_t(length) : -1;
}

QString archiveError(archive *a, const QString &fallback)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : fallback;
}

} // namespace

ArchiveWriter::ArchiveWriter(BackupCipher::Writer &out, bool compressed) : m_archive(archive_write_new()), m_out(out)
{
    archive_write_set_format_pax_restricted(m_archive);
    // zstd at its fastest level, on a few threads: the databases shrink to a
    // seventh, so less is encrypted, written, flushed and read back, and a
    // stick takes a year of backups.
    if (compressed) {
        archive_write_add_filter_zstd(m_archive);
        archive_write_set_filter_option(m_archive, "zstd", "compression-level", "1");
        archive_write_set_filter_option(m_archive, "zstd", "threads", "4");
    }
    archive_write_set_bytes_per_block(m_archive, 64 * 1024);
    // 1 turns off the padding of the last block, which would otherwise be filled up to 64 KiB.
    archive_write_set_bytes_in_last_block(m_archive, 1);
}

ArchiveWriter::~ArchiveWriter()
{
    // Freeing an archive that is still open closes it first, which can call writeCallback() once
    // more, so m_out has to exist until then.
    archive_write_free(m_archive);
}

bool ArchiveWriter::open()
{
    return archive_write_open(m_archive, &m_out, nullptr, writeCallback, nullptr) == ARCHIVE_OK || failed();
}

// Returns false in every case, so callers can write `ok || failed()`. A text already recorded
// stays, which keeps the first failure.
bool ArchiveWriter::failed()
{
    if (m_error.isEmpty())
        m_error = archiveError(m_archive, QStringLiteral("błąd zapisu archiwum"));
    return false;
}

bool ArchiveWriter::beginMember(const QString &path, qint64 size, qint64 modified)
{
    archive_entry *entry = archive_entry_new();
    archive_entry_copy_pathname_w(entry, path.toStdWString().c_str());
    archive_entry_set_size(entry, size);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0600);
    archive_entry_set_mtime(entry, modified, 0);
    const int status = archive_write_header(m_archive, entry);
    archive_entry_free(entry);
    return status == ARCHIVE_OK || failed();
}

bool ArchiveWriter::write(const char *data, qint64 size)
{
    while (size > 0) {
        const la_ssize_t written = archive_write_data(m_archive, data, size_t(size));
        // libarchive takes no more than the size given to beginMember(): with 10 bytes declared
        // and 12 written, the first call takes 10 and the next 0, which ends here as a failure
        // instead of looping for good.
        if (written <= 0)
            return failed();
        data += written;
        size -= written;
    }
    return true;
}

bool ArchiveWriter::close()
{
    // Ends the tar only; the encrypted stream gets its final tag from
    // BackupCipher::Writer::finish(), which must come after this.
    return archive_write_close(m_archive) == ARCHIVE_OK || failed();
}

ArchiveReader::ArchiveReader(BackupCipher::Reader &in) : m_archive(archive_read_new()), m_in(in)
{
    archive_read_support_format_tar(m_archive);
    // Compressed with zstd, or a plain tar as the first backups were.
    archive_read_support_filter_zstd(m_archive);
    // Opening already calls readCallback() to recognise the compression, so m_in must be ready to
    // give its first chunk.
    if (archive_read_open(m_archive, this, nullptr, reinterpret_cast<archive_read_callback *>(&readCallback),
                          nullptr)
        != ARCHIVE_OK)
        m_error = error();
}

ArchiveReader::~ArchiveReader()
{
    archive_read_free(m_archive);
}

long long ArchiveReader::readCallback(archive *, void *self, const void **buffer)
{
    auto *reader = static_cast<ArchiveReader *>(self);
    // An empty chunk is skipped because a return of 0 means end of data to libarchive;
    // Writer::finish() produces one when no bytes are pending. The bytes stay in m_chunk, a
    // member, as libarchive reads them after this call returns.
    while (reader->m_in.next(reader->m_chunk)) {
        if (!reader->m_chunk.isEmpty()) {
            *buffer = reader->m_chunk.constData();
            return reader->m_chunk.size();
        }
    }
    return reader->m_in.atEnd() ? 0 : -1;
}

QString ArchiveReader::error() const
{
    // The decryption's own words first: they say what is wrong with the file.
    if (!m_in.error().isEmpty())
        return m_in.error();
    if (!m_error.isEmpty())
        return m_error;
    return QStringLiteral("Kopia zapasowa jest uszkodzona: %1")
        .arg(archiveError(m_archive, QStringLiteral("archiwum nie daje się odczytać")));
}

bool ArchiveReader::nextMember(QString &path, qint64 &size)
{
    if (!m_error.isEmpty())
        return false;
    archive_entry *entry = nullptr;
    const int status = archive_read_next_header(m_archive, &entry);
    if (status == ARCHIVE_EOF) {
        m_end = true;
        return false;
    }
    if (status != ARCHIVE_OK) {
        m_error = error();
        return false;
    }
    const wchar_t *wide = archive_entry_pathname_w(entry);
    path = wide ? QString::fromWCharArray(wide) : QString::fromUtf8(archive_entry_pathname(entry));
    size = archive_entry_size(entry);
    if (archive_entry_filetype(entry) != AE_IFREG) {
        m_error = QStringLiteral("Kopia zapasowa jest uszkodzona: %1 nie jest zwykłym plikiem").arg(path);
        return false;
    }
    return true;
}

bool ArchiveReader::readMember(const std::function<bool(const char *, qint64)> &piece)
{
    const void *buffer = nullptr;
    size_t length = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(m_archive, &buffer, &length, &offset);
        if (status == ARCHIVE_EOF)
            return true;
        if (status != ARCHIVE_OK) {
            m_error = error();
            return false;
        }
        // A refusal by `piece` leaves m_error as it was, so the caller must keep its own reason.
        if (!piece(static_cast<const char *>(buffer), qint64(length)))
            return false;
    }
}

bool isSafeMemberPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return false;
    // "a//b" and "a/" both give an empty part and "a/../b" gives "..", so all three are refused,
    // while "a..b/c" passes.
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}
