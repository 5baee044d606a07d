#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The list a backup carries of itself, as the archive's last member
// ("kurandis-manifest.json"): which program made it, when, on which
// workstation, every member with its size and SHA-256, and the row count of
// every table of every database, so a restored copy can be proven whole.
struct BackupManifest
{
    struct Member {
        QString path; // inside the archive, "/" separated: "dane/lekovia.mdb", "wizyty/12.txt"
        qint64 size = 0;
        QByteArray sha256; // hexadecimal
    };
    struct Database {
        QString path;
        QList<QPair<QString, qint64>> rowCounts;
    };

    static QString memberName() { return QStringLiteral("kurandis-manifest.json"); }
    static constexpr int currentFormat = 1;

    int format = currentFormat;
    QString programVersion;
    QDateTime created;
    QString workstation;
    QList<Member> members;
    QList<Database> databases;

    QByteArray toJson() const;
    // nullopt when `json` is not a manifest of a format this program reads.
    static std::optional<BackupManifest> fromJson(const QByteArray &json);

    const Member *member(const QString &path) const;
};
