/*
 * Puts whole files in place through a temporary file in the same folder. writeWhole() and
 * writeNew() share the first half, in which the bytes are written and synced under a temporary
 * name, and differ in the last step: replace() takes over an existing name, moveToNew() refuses
 * one. The sync has to come before the move, or a power cut could leave the final name on contents
 * that never reached the disk. When a step fails, the temporary file is removed.
 */
#include "store/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileReplace {

namespace {

// The bytes in a new temporary file beside `target`, synced; its name, or
// empty (and nothing left behind) when it could not be written whole.
QString writtenBeside(const QString &target, const QByteArray &bytes)
{
    // In the target's own folder, because a rename cannot cross file systems.
    const QString temporary = temporarySibling(target, QStringLiteral("new"));
    QFile file(temporary);
    // NewOnly fails if another process took the name after temporarySibling() looked, so its file
    // is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    // A replaced file keeps its permissions (owner-only settings stay so).
    const QFileInfo existing(target);
    // Set before the first byte is written, so the contents are not readable under wider default
    // permissions.
    if (existing.exists())
        file.setPermissions(existing.permissions());
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // syncFile() opens the file by name, so it runs after the buffered bytes are flushed and the
    // file is closed.
    if (!written || file.error() != QFileDevice::NoError || !syncFile(temporary)) {
        QFile::remove(temporary);
        return {};
    }
    return temporary;
}

} // namespace

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    const QString temporary = writtenBeside(path, bytes);
    if (temporary.isEmpty())
        return false;
    if (!replace(temporary, path)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool writeNew(const QString &path, const QByteArray &bytes)
{
    const QString temporary = writtenBeside(path, bytes);
    if (temporary.isEmpty())
        return false;
    if (!moveToNew(temporary, path)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

QString temporarySibling(const QString &target, const QString &tag)
{
    const QFileInfo info(target);
    for (;;) {
        // The random number is padded to 8 hex digits: 47 with the tag "new" beside "a.txt" gives
        // ".a.txt.new-0000002f".
        const QString candidate = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2-%3").arg(info.fileName(), tag).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                       QLatin1Char('0')));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool syncFile(const QString &path)
{
#if defined(Q_OS_WIN)
    // FlushFileBuffers needs a handle with write access, though nothing is written here.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool flushed = FlushFileBuffers(handle) != 0;
    CloseHandle(handle);
    return flushed;
#else
    QFile file(path);
    // ReadWrite leaves the contents alone; WriteOnly by itself would empty the file.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    if (::fsync(file.handle()) != 0)
        return false;
    // The directory entry too, so that the new name survives a power cut.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY);
    // A folder that cannot be opened does not fail the call, as the contents are synced by now.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
#endif
}

bool replace(const QString &from, const QString &to)
{
#if defined(Q_OS_WIN)
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != 0;
#else
    // POSIX rename swaps the name atomically: a reader finds the old file or the new one.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool moveToNew(const QString &from, const QString &to)
{
#if defined(Q_OS_WIN)
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()), MOVEFILE_WRITE_THROUGH)
        != 0;
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // link() fails when the name is taken, with no window between a test and the move.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        // The target holds the whole file once the link is made, so the result does not depend on
        // unlink().
        return true;
    }
    // Read right after link(), before another call can change errno. Only a taken name ends here;
    // other errors go on to the rename.
    if (errno == EEXIST)
        return false;
    // Filesystems without hard links (FAT, many shares): test, then rename.
    if (QFileInfo::exists(to))
        return false;
    return std::rename(source.constData(), target.constData()) == 0;
#endif
}

} // namespace FileReplace
