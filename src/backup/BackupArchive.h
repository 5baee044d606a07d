#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

struct archive;

namespace BackupCipher {
class Reader;
class Writer;
}

// The archive inside a backup: a POSIX tar (pax, so names keep their Polish
// letters) compressed with zstd, written and read by libarchive, streamed
// through the encryption. A plain tar (the first backups) reads as well.
// Members are regular files only, owner-only, with "/" separated relative paths.
class ArchiveWriter
{
public:
    // Uncompressed only as the first backups were written (for the tests
    // that prove those still read).
    explicit ArchiveWriter(BackupCipher::Writer &out, bool compressed = true);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter &) = delete;
    ArchiveWriter &operator=(const ArchiveWriter &) = delete;

    bool open();
    // A member of `size` bytes; its contents follow with write().
    bool beginMember(const QString &path, qint64 size, qint64 modified);
    bool write(const char *data, qint64 size);
    bool close();
    QString error() const { return m_error; }

private:
    bool failed();
    archive *m_archive;
    BackupCipher::Writer &m_out;
    QString m_error;
};

class ArchiveReader
{
public:
    explicit ArchiveReader(BackupCipher::Reader &in);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    // The next member's path and size; false at the end (atEnd()) or on failure (error()).
    bool nextMember(QString &path, qint64 &size);
    // The member's contents, piece by piece; false on failure.
    bool readMember(const std::function<bool(const char *, qint64)> &piece);
    bool atEnd() const { return m_end; }
    QString error() const;

private:
    archive *m_archive;
    BackupCipher::Reader &m_in;
    QByteArray m_chunk;
    bool m_end = false;
    QString m_error;
    static long long readCallback(archive *, void *self, const void **buffer);
};

// `path` is a relative member path that cannot leave the folder it is
// unpacked into: no root, no "..", no empty part, no backslash or drive.
bool isSafeMemberPath(const QString &path);
