#include "store/Database.h"

#include "store/StoreConnection.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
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
            if (!database->copyToPath(copy, false))
                return failed(fileName, OpenError::None, database->lastError());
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
