/*
 * Picks the SQLite journal mode from where a file lies. On Windows forFile() judges the path and
 * drive type itself; elsewhere it passes the result of filesystemTypeOf() to forFilesystem().
 * Whatever cannot be recognised ends in DELETE.
 */
#include "store/JournalMode.h"

#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <sys/vfs.h>
#endif

namespace JournalModes {

namespace {

// Magic numbers from linux/magic.h and the filesystems' own headers.
constexpr qint64 NfsMagic = 0x6969;
constexpr qint64 SmbMagic = 0x517B;
// Has its top bit set, like Smb2Magic: it matches only because filesystemTypeOf() widens through
// quint32. Sign-extended, the value would be negative.
constexpr qint64 CifsMagic = 0xFF534D42;
constexpr qint64 Smb2Magic = 0xFE534D42;
constexpr qint64 FuseMagic = 0x65735546;
constexpr qint64 CodaMagic = 0x73757245;
constexpr qint64 AfsMagic = 0x5346414F;
constexpr qint64 KafsMagic = 0x6B414653;
constexpr qint64 NcpMagic = 0x564C;
constexpr qint64 CephMagic = 0x00C36400;
constexpr qint64 V9fsMagic = 0x01021997;
constexpr qint64 Gfs2Magic = 0x01161970;
constexpr qint64 Ocfs2Magic = 0x7461636F;
constexpr qint64 LustreMagic = 0x0BD00BD0;

QString directoryOf(const QString &path)
{
    // A database file that does not exist yet is no directory, so its parent folder is asked
    // instead.
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

} // namespace

std::optional<qint64> filesystemTypeOf(const QString &path)
{
#if defined(Q_OS_LINUX)
    struct statfs fs {};
    if (statfs(QFile::encodeName(directoryOf(path)).constData(), &fs) != 0)
        return std::nullopt;
    // f_type is signed on some architectures; the magic numbers are 32-bit.
    return qint64(quint32(fs.f_type));
#else
    Q_UNUSED(path)
    return std::nullopt;
#endif
}

bool isNetworkFilesystem(qint64 filesystemType)
{
    switch (filesystemType) {
    case NfsMagic:
    case SmbMagic:
    case CifsMagic:
    case Smb2Magic:
    case FuseMagic:
    case CodaMagic:
    case AfsMagic:
    case KafsMagic:
    case NcpMagic:
    case CephMagic:
    case V9fsMagic:
    case Gfs2Magic:
    case Ocfs2Magic:
    case LustreMagic:
        return true;
    default:
        return false;
    }
}

JournalMode forFilesystem(std::optional<qint64> filesystemType)
{
    // Tested first, since an empty optional must not be dereferenced.
    if (!filesystemType || isNetworkFilesystem(*filesystemType))
        return JournalMode::Delete;
    return JournalMode::Wal;
}

JournalMode forFile(const QString &path)
{
#if defined(Q_OS_WIN)
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (native.startsWith(QLatin1String("\\\\")))
        return JournalMode::Delete; // a UNC path is a share
    const QString root = native.left(3); // "C:\"
    const UINT type = GetDriveTypeW(reinterpret_cast<LPCWSTR>(root.utf16()));
    // Remote, optical and unknown drives fall to DELETE.
    return (type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK) ? JournalMode::Wal
                                                                                      : JournalMode::Delete;
#else
    // Outside Linux the type is always nullopt here, so the mode is DELETE.
    return forFilesystem(filesystemTypeOf(path));
#endif
}

QString pragmaValue(JournalMode mode)
{
    return mode == JournalMode::Wal ? QStringLiteral("WAL") : QStringLiteral("DELETE");
}

} // namespace JournalModes
