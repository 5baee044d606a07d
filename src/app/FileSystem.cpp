#include "app/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QCursor>
#include <QGuiApplication>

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

void SetBusyPointer()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void SetNormalPointer()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}

QString withTrailingSeparator(const QString &directory)
{
    QString path = QDir::toNativeSeparators(directory);
    if (path.isEmpty())
        return path;
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

bool isSafeFileName(const QString &relativeName)
{
    if (relativeName.trimmed().isEmpty())
        return false;
    if (relativeName.contains(QLatin1Char('/')) || relativeName.contains(QLatin1Char('\\'))
        || relativeName.contains(QLatin1Char(':')) || relativeName.contains(QChar(0)))
        return false;
    return relativeName != QLatin1String(".") && relativeName != QLatin1String("..");
}
