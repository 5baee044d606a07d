/*
 * Turns a backup's manifest into JSON and back. toJson() and fromJson() must agree on the key
 * names, because a missing or misspelt key reads as an empty value or -1 and not as a failure.
 * Only broken JSON or an unknown format is refused, so whoever reads a manifest still has to
 * compare its entries with the real files.
 */
#include "backup/BackupManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray BackupManifest::toJson() const
{
    QJsonArray memberList;
    // Sizes go in as double, the number type of JSON in Qt, which holds whole bytes exactly up to
    // 2^53.
    for (const Member &member : members)
        memberList.append(QJsonObject{{QStringLiteral("path"), member.path},
                                      {QStringLiteral("size"), double(member.size)},
                                      {QStringLiteral("sha256"), QString::fromLatin1(member.sha256)}});
    QJsonArray databaseList;
    for (const Database &database : databases) {
        QJsonObject tables;
        for (const auto &[table, count] : database.rowCounts)
            tables.insert(table, double(count));
        databaseList.append(QJsonObject{{QStringLiteral("path"), database.path}, {QStringLiteral("rows"), tables}});
    }
    const QJsonObject root{{QStringLiteral("format"), format},
                           {QStringLiteral("program"), programVersion},
                           {QStringLiteral("created"), created.toString(Qt::ISODate)},
                           {QStringLiteral("workstation"), workstation},
                           {QStringLiteral("members"), memberList},
                           {QStringLiteral("databases"), databaseList}};
    return QJsonDocument(root).toJson();
}

std::optional<BackupManifest> BackupManifest::fromJson(const QByteArray &json)
{
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    BackupManifest manifest;
    manifest.format = root.value(QStringLiteral("format")).toInt();
    // A missing or non-numeric format reads as 0 and is refused here, as is one newer than this
    // program knows; with currentFormat at 1, only 1 passes.
    if (manifest.format < 1 || manifest.format > currentFormat)
        return std::nullopt;
    manifest.programVersion = root.value(QStringLiteral("program")).toString();
    manifest.created = QDateTime::fromString(root.value(QStringLiteral("created")).toString(), Qt::ISODate);
    manifest.workstation = root.value(QStringLiteral("workstation")).toString();
    for (const QJsonValue &value : root.value(QStringLiteral("members")).toArray()) {
        const QJsonObject member = value.toObject();
        // A missing size becomes -1, which no file has, so it can't pass for an empty file of size
        // 0.
        manifest.members.append({member.value(QStringLiteral("path")).toString(),
                                 qint64(member.value(QStringLiteral("size")).toDouble(-1)),
                                 member.value(QStringLiteral("sha256")).toString().toLatin1()});
    }
    for (const QJsonValue &value : root.value(QStringLiteral("databases")).toArray()) {
        const QJsonObject database = value.toObject();
        Database entry{database.value(QStringLiteral("path")).toString(), {}};
        const QJsonObject rows = database.value(QStringLiteral("rows")).toObject();
        // QJsonObject keeps its keys sorted, so the tables come back in key order, whatever order
        // rowCounts had when written.
        for (auto it = rows.begin(); it != rows.end(); ++it)
            entry.rowCounts.append({it.key(), qint64(it.value().toDouble(-1))});
        manifest.databases.append(entry);
    }
    return manifest;
}

const BackupManifest::Member *BackupManifest::member(const QString &path) const
{
    // The pointer leads into `members` and holds only until that list is changed or destroyed; of
    // two entries with one path, the first is found.
    for (const Member &member : members)
        if (member.path == path)
            return &member;
    return nullptr;
}
