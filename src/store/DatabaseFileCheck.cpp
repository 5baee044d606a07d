#include "store/DatabaseFileCheck.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>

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

} // namespace

DatabaseFileCheck DatabaseFileCheck::of(const QString &path)
{
    DatabaseFileCheck check;
    if (!QFile::exists(path)) {
        check.problem = QStringLiteral("no such file");
        return check;
    }
    // immutable: no lock, no side file, nothing written; the copy is nobody else's.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
    Handle handle;
    if (sqlite3_open_v2(uri.constData(), &handle.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        check.problem = handle.db ? lastError(handle.db) : QStringLiteral("cannot be opened");
        return check;
    }
    QStringList problems;
    if (!each(handle.db, "PRAGMA integrity_check", &check.problem,
              [&](sqlite3_stmt *row) { problems << text(row, 0); }))
        return check;
    if (problems != QStringList{QStringLiteral("ok")}) {
        check.problem = problems.mid(0, 5).join(QStringLiteral("; "));
        return check;
    }
    QStringList tables;
    if (!each(handle.db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", &check.problem,
              [&](sqlite3_stmt *row) { tables << text(row, 0); }))
        return check;
    for (const QString &table : tables) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        qint64 count = -1;
        if (!each(handle.db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(quoted).toUtf8(), &check.problem,
                  [&](sqlite3_stmt *row) { count = sqlite3_column_int64(row, 0); }))
            return check;
        check.rowCounts.append({table, count});
    }
    check.ok = true;
    return check;
}
