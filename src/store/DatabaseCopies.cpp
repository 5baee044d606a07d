#include "store/Database.h"

#include "store/StoreConnection.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <vector>

namespace {

Database::CopiesResult failed(const QString &fileName, Database::OpenError openError, const QString &detail)
{
    Database::CopiesResult result;
    result.fileName = fileName;
    result.openError = openError;
    result.detail = detail;
    return result;
}

// A statement on the copy's own connection; false and the engine's words on failure.
bool run(sqlite3 *db, const char *sql, QString *error)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

// A page-for-page copy of the file behind `source` into the empty file
// `copy`, through the engine's online backup in one step, so under one read
// transaction: the file as of one moment, its free pages included, several
// times as fast as VACUUM INTO, which builds every table and index anew.
// The copy is left in the rollback journal's form, as a file read on its own.
bool copyPages(const QSqlDatabase &source, const QString &copy, QString *error)
{
    const QVariant handle = source.driver() ? source.driver()->handle() : QVariant();
    sqlite3 *from = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                        ? *static_cast<sqlite3 *const *>(handle.constData())
                        : nullptr;
    if (!from) {
        *error = QStringLiteral("the engine's connection cannot be reached");
        return false;
    }
    sqlite3 *to = nullptr;
    const QByteArray path = copy.toUtf8();
    const int opened = sqlite3_open_v2(path.constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
    const auto closeCopy = qScopeGuard([&] { sqlite3_close_v2(to); });
    if (opened != SQLITE_OK) {
        *error = to ? QString::fromUtf8(sqlite3_errmsg(to)) : QStringLiteral("%1 cannot be opened").arg(copy);
        return false;
    }
    // Nobody else has the copy yet: no journal, nothing flushed until it is whole.
    if (!run(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", error))
        return false;
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(to));
        return false;
    }
    // A writer holding the file a moment (the rollback journal's commit) is waited for.
    int step = SQLITE_OK;
    for (int attempt = 0; attempt < 500; ++attempt) {
        step = sqlite3_backup_step(backup, -1);
        if (step != SQLITE_BUSY && step != SQLITE_LOCKED)
            break;
        sqlite3_sleep(20);
    }
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errstr(step));
        return false;
    }
    return run(to, "PRAGMA journal_mode = DELETE", error);
}

} // namespace

Database::CopiesResult Database::copyEach(const StoreLocation &location, const QStringList &fileNames,
                                          const QString &password, const QString &folder,
                                          const std::function<bool(const QString &, const QString &)> &copied)
{
    Options options;
    options.readOnly = location.isServer();
    QString detail;
    options.detail = &detail;
    std::vector<std::unique_ptr<Database>> databases;
    for (const QString &fileName : fileNames) {
        OpenError error = OpenError::None;
        std::unique_ptr<Database> database = open(location, fileName, password, &error, options);
        if (!database)
            return failed(fileName, error, detail);
        if (!location.isServer()) {
            // A file is its own moment: copied while it is open, then let go.
            const QString copy = QDir(folder).filePath(fileName);
            QString error;
            database->m_connection->settleAppend();
            if (!createEmptyFile(copy, database->copyPermissions(), &error)
                || !copyPages(database->m_connection->database(), copy, &error)) {
                QFile::remove(copy);
                QFile::remove(copy + QStringLiteral("-journal"));
                return failed(fileName, OpenError::None, error);
            }
            database.reset();
            if (copied && !copied(fileName, copy)) {
                CopiesResult stopped;
                stopped.stopped = true;
                return stopped;
            }
            continue;
        }
        databases.push_back(std::move(database));
    }
    if (!location.isServer()) {
        CopiesResult done;
        done.ok = true;
        return done;
    }

    // The first connection's snapshot, taken up by every other one before any
    // copy begins, so all the schemas are read as of one moment.
    QString snapshot;
    QString error;
    for (std::size_t i = 0; i < databases.size(); ++i) {
        StoreConnection &connection = *databases[i]->m_connection;
        if (!connection.execute(connection.dialect().beginRead(), {}, &error))
            return failed(fileNames.at(int(i)), OpenError::None, error);
        if (i == 0) {
            QSqlQuery exported(connection.database());
            if (!exported.exec(QStringLiteral("SELECT pg_export_snapshot()")) || !exported.next())
                return failed(fileNames.first(), OpenError::None, exported.lastError().text());
            snapshot = exported.value(0).toString();
            // The server's own name for it; SET takes no bound value.
            static const QRegularExpression name(QStringLiteral("^[0-9A-Fa-f-]+$"));
            if (!name.match(snapshot).hasMatch())
                return failed(fileNames.first(), OpenError::None, QStringLiteral("an unexpected snapshot name"));
        } else if (!connection.execute(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(snapshot), {}, &error)) {
            return failed(fileNames.at(int(i)), OpenError::None, error);
        }
    }
    CopiesResult result;
    result.ok = true;
    for (std::size_t i = 0; i < databases.size() && result.ok; ++i) {
        const QString &fileName = fileNames.at(int(i));
        const QString copy = QDir(folder).filePath(fileName);
        if (!createEmptyFile(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner, &error)) {
            result = failed(fileName, OpenError::None, error);
        } else if (!databases[i]->copyToFile(copy, &error, false)) {
            QFile::remove(copy);
            result = failed(fileName, OpenError::None, error);
        } else if (copied && !copied(fileName, copy)) {
            result = CopiesResult();
            result.stopped = true;
        }
    }
    QString ignored;
    for (const std::unique_ptr<Database> &database : databases)
        database->m_connection->execute(QStringLiteral("COMMIT"), {}, &ignored);
    return result;
}
