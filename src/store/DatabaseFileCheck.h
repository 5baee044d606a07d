#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What a copy of a database file holds, read without the password and without
// changing a byte: for a copy made by Database::copyTo, before it is trusted.
struct DatabaseFileCheck
{
    bool ok = false;
    // Why it is not sound (the engine's own words), when !ok.
    QString problem;
    // Every table of the file, the store's own included, with its row count,
    // in name order.
    QList<QPair<QString, qint64>> rowCounts;

    // Opens `path` read-only as a file nobody else writes, runs the engine's
    // full integrity check (in parts, side by side) and counts the rows of
    // every table.
    static DatabaseFileCheck of(const QString &path);
    // The row counts alone, without the integrity check (ok when they could
    // be read): quick, for a copy whose check runs on beside.
    static DatabaseFileCheck countsOf(const QString &path);
};
