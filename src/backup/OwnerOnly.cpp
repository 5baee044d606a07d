/*
 * Creates folders and files with access for the owner alone, leaving the permissions of folders
 * that already exist unchanged.
 */
#include "backup/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace OwnerOnly {

bool makeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists())
        return false;
    const QString parent = info.absolutePath();
    // Parents come first; the recursion stops at the root, which is its own parent.
    if (parent != info.absoluteFilePath() && !makeFolder(parent))
        return false;
    // mkdir also fails when another process has just made the folder, which counts as success.
    if (!QDir().mkdir(info.absoluteFilePath()))
        return QFileInfo(folder).isDir();
    return QFile::setPermissions(info.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool createFile(QFile &file)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace OwnerOnly
