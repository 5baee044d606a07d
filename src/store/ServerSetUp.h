#pragma once

#include "store/DatabaseServer.h"
#include "store/Schema.h"

#include <QString>
#include <QStringList>

// Setting up an installation's databases on a server, each in one transaction
// on the server's database: a fresh installation, or the copy of an existing
// data directory. Both refuse a database that already holds a table, so
// nothing a practice has is ever written over.
namespace ServerSetUp {

enum class State { Empty, HoldsTables, Unreachable };
// Whether the server's database can be reached and holds no table;
// `detail` says why not.
State check(const DatabaseServer &server, QString *detail);

// Makes one schema per database of `databases`, each kept by `password`.
bool create(const DatabaseServer &server, const QString &password, const QList<DatabaseDef> &databases,
            QString *error);

struct Migration
{
    bool ok = false;
    QString error;
    // One line per table: its rows, and whether the copy's checksum matches.
    QStringList report;
};
// Copies every database file of `dataDir` (kept by `password`) into the
// empty database of `server`, one schema per file, in one transaction; then
// reads both sides again and compares the row count and checksum of every table.
Migration migrate(const QString &dataDir, const QString &password, const DatabaseServer &server);

} // namespace ServerSetUp
