#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class StoreConnection;

// Copies between two connections of the store, of one engine or two: how a
// data directory moves to a server and how a server's database becomes one
// file again. Internal to the store.
namespace StoreCopy {

// Copies the properties (the password record, the format) and every table of
// `from` into `to`, which holds the store's two tables and nothing else,
// inside the caller's write transaction on `to`: the same tables and fields
// with their kinds, sizes and indexes, every record with its key, folded
// copies made again, and counters that go on where they stood in `from`.
bool copyContents(StoreConnection &from, StoreConnection &to, QString *error);

struct TableSum
{
    QString table;
    qint64 rows = 0;
    QByteArray checksum; // SHA-256 over every value in key order, as the store reads it
    friend bool operator==(const TableSum &, const TableSum &) = default;
};
// The row count and checksum of every table of the program, in the order
// they were made.
std::optional<QList<TableSum>> sums(StoreConnection &connection, QString *error);

} // namespace StoreCopy
