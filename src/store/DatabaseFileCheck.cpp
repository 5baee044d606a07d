#include "store/DatabaseFileCheck.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Handle {
    sqlite3 *db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Runs `sql`, handing each row to `row`; false (and `error`) on failure.
template <class Row>
bool each(sqlite3 *db, const QByteArray &sql, QString *error, Row row)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        *error = lastError(db);
        return false;
    }
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE) {
        *error = lastError(db);
        return false;
    }
    return true;
}

QString text(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
}

// A read-only connection to a file nobody else writes: no lock, no side file,
// nothing written, and read through memory.
bool openImmutable(const QString &path, Handle &handle, QString *error)
{
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
    if (sqlite3_open_v2(uri.constData(), &handle.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        *error = handle.db ? lastError(handle.db) : QStringLiteral("cannot be opened");
        return false;
    }
    QString ignored;
    each(handle.db, "PRAGMA mmap_size = 1073741824", &ignored, [](sqlite3_stmt *) {});
    return true;
}

QString quoted(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// One part of the engine's integrity check; empty when it found nothing.
QString checkPart(const QString &path, const QByteArray &pragma)
{
    Handle handle;
    QString problem;
    if (!openImmutable(path, handle, &problem))
        return problem;
    QStringList problems;
    if (!each(handle.db, pragma, &problem, [&](sqlite3_stmt *row) { problems << text(row, 0); }))
        return problem;
    if (problems != QStringList{QStringLiteral("ok")})
        return problems.mid(0, 5).join(QStringLiteral("; "));
    return {};
}

// The check's first step: every table (with whether it is stored, not
// virtual) and its row count.
bool readTables(const QString &path, DatabaseFileCheck &check, QList<bool> &stored)
{
    if (!QFile::exists(path)) {
        check.problem = QStringLiteral("no such file");
        return false;
    }
    Handle handle;
    if (!openImmutable(path, handle, &check.problem))
        return false;
    QList<QPair<QString, bool>> tables;
    if (!each(handle.db, "SELECT name, rootpage > 0 FROM sqlite_schema WHERE type = 'table' ORDER BY name",
              &check.problem, [&](sqlite3_stmt *row) { tables.append({text(row, 0), sqlite3_column_int(row, 1) != 0}); }))
        return false;
    QList<QPair<QString, qint64>> counts;
    for (const auto &[table, isStored] : tables) {
        qint64 count = -1;
        if (!each(handle.db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table)).toUtf8(), &check.problem,
                  [&](sqlite3_stmt *row) { count = sqlite3_column_int64(row, 0); }))
            return false;
        counts.append({table, count});
    }
    for (const auto &table : tables)
        stored.append(table.second);
    check.rowCounts = counts;
    return true;
}

} // namespace

DatabaseFileCheck DatabaseFileCheck::countsOf(const QString &path)
{
    DatabaseFileCheck check;
    QList<bool> stored;
    check.ok = readTables(path, check, stored);
    return check;
}

DatabaseFileCheck DatabaseFileCheck::of(const QString &path)
{
    DatabaseFileCheck check;
    QList<bool> stored;
    if (!readTables(path, check, stored))
        return check;
    const QList<QPair<QString, qint64>> counts = check.rowCounts;
    check.rowCounts.clear();

    // The full integrity check in parts that run side by side: the quick
    // check walks every page of the file (each page used once, the free
    // list, every tree's structure), and the check of each table with its
    // indexes adds what the quick check leaves out (every index entry against
    // its row, the unique indexes). Largest tables first.
    QList<QByteArray> parts{QByteArrayLiteral("PRAGMA quick_check")};
    QList<QPair<QString, qint64>> bySize;
    for (int i = 0; i < counts.size(); ++i)
        if (stored.at(i))
            bySize.append(counts.at(i));
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    for (const auto &[table, count] : bySize)
        parts.append(QStringLiteral("PRAGMA integrity_check(%1)").arg(quoted(table)).toUtf8());
    std::vector<QString> found(std::size_t(parts.size()));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int part; (part = next++) < parts.size();)
            found[std::size_t(part)] = checkPart(path, parts.at(part));
    };
    const int helpers = int(std::min<qsizetype>(parts.size(), 4)) - 1;
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread &thread : threads)
        thread.join();
    for (const QString &problem : found) {
        if (!problem.isEmpty()) {
            check.problem = problem;
            return check;
        }
    }
    check.rowCounts = counts;
    check.ok = true;
    return check;
}
