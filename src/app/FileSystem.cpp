/*
 * Tests whether a file opens for reading, and brings directory paths to native form with a closing
 * separator.
 */
#include "app/FileSystem.h"

#include <QDir>
#include <QFile>

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

QString withTrailingSeparator(const QString &directory)
{
    QString path = QDir::toNativeSeparators(directory);
    // An empty path stays empty; a separator added to it would name the root.
    if (path.isEmpty())
        return path;
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

