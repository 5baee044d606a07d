/*
 * Lists the files that belong in a backup, pairing each one's path on disk with its path inside
 * the backup. Databases come from the data directory, and settings and practice folders from the
 * application directory. Both functions only look at the disk, and what is missing is simply not
 * listed.
 */
#include "backup/PracticeFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace PracticeFiles {

namespace {

const QStringList settingsFiles = {QStringLiteral("instalacja.ini"), QStringLiteral("ordanis.ini")};
const QStringList practiceFolders = {QStringLiteral("wizyty"), QStringLiteral("skierowania"),
                                     QStringLiteral("monity"), QStringLiteral("memo"),
                                     QStringLiteral("szablony"), QStringLiteral("historia")};

} // namespace

QList<Entry> databases(const QString &dataDir)
{
    QList<Entry> found;
    const QDir folder(dataDir);
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.mdb"), QStringLiteral("*.MDB")},
                                                      QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (file.fileName().startsWith(QLatin1Char('.')))
            continue;
        found.append({dataFolder() + QLatin1Char('/') + file.fileName(), file.absoluteFilePath()});
    }
    return found;
}

QList<Entry> files(const QString &appDir)
{
    QList<Entry> found;
    const QDir app(appDir);
    for (const QString &name : settingsFiles) {
        if (QFileInfo(app.filePath(name)).isFile())
            found.append({name, app.absoluteFilePath(name)});
    }
    for (const QString &folder : practiceFolders) {
        QList<Entry> inFolder;
        // Links are left out, and hidden files are listed so that the name test below alone
        // decides about them.
        QDirIterator it(app.filePath(folder), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            const QString relative = app.relativeFilePath(file.absoluteFilePath());
            // Drops dot files and everything below dot folders: "memo/.tmp/a.txt" goes,
            // "memo/a.txt" stays.
            if (relative.contains(QStringLiteral("/.")))
                continue;
            inFolder.append({relative, file.absoluteFilePath()});
        }
        // The iterator promises no order; sorting within each folder gives a repeatable list and
        // keeps the folders in their listed order.
        std::sort(inFolder.begin(), inFolder.end(), [](const Entry &a, const Entry &b) { return a.member < b.member; });
        found += inFolder;
    }
    return found;
}

} // namespace PracticeFiles
