#pragma once

#include <QList>
#include <QString>

// What a backup of an installation holds, each with its member path, which is
// also where a restore puts it under the new installation's folder:
// every database of the data directory ("dane/<name>"), the two settings
// files, and the practice's folders of the application directory with
// everything under them (visit texts and pictures, referrals, reminder
// letters, notes with the removed ones, templates, the former versions of
// the texts in historia/). Temporary files
// (names beginning with ".") are left out.
namespace PracticeFiles {

struct Entry {
    QString member;
    QString path; // absolute, on disk
};

// The folder of the restored installation that takes the databases.
inline QString dataFolder() { return QStringLiteral("dane"); }

QList<Entry> databases(const QString &dataDir);
QList<Entry> files(const QString &appDir);

} // namespace PracticeFiles
