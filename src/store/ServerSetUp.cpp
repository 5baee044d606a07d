/*
 * Prepares a PostgreSQL database to hold the store, with one schema for each database file.
 * check() tells whether the database can be reached and is empty, create() makes the tables from
 * the definitions it is given, and migrate() copies the files of a data directory and compares the
 * result with them. create() and migrate() do their writing over one connection in one
 * transaction, moving the connection's dialect from schema to schema, so a failure before the
 * commit leaves nothing behind. migrate() calls check() first; create() does not, so that is left
 * to its caller.
 */
#include "store/ServerSetUp.h"

#include "store/Database.h"
#include "store/PasswordRecord.h"
#include "store/PostgresDialect.h"
#include "store/StoreConnection.h"
#include "store/StoreCopy.h"
#include "store/StoreLocation.h"
#include "store/TableCreation.h"

#include <QSqlError>
#include <vector>

namespace ServerSetUp {

namespace {

void setError(QString *error, const QString &text)
{
    // Callers that do not want the text may pass a null pointer.
    if (error)
        *error = text;
}

// One connection for work across the schemas; `dialect` is its dialect, moved
// from schema to schema.
std::unique_ptr<StoreConnection> connect(const DatabaseServer &server, PostgresDialect *&dialect, QString *error)
{
    // Faulty server settings are reported before a connection is tried.
    if (const QString problem = server.problem(); !problem.isEmpty()) {
        setError(error, problem);
        return nullptr;
    }
    auto made = std::make_unique<PostgresDialect>(QStringLiteral("public"));
    // Taken before the move, because the connection owns the dialect afterwards. The pointer is
    // good only as long as the connection lives, so callers must test the returned connection
    // before they use it.
    dialect = made.get();
    auto connection = std::make_unique<StoreConnection>(std::move(made), server.label());
    if (!connection->open(server, PostgresDialect::connectOptions(server.passwordFile, server.tls))) {
        setError(error, connection->openError());
        return nullptr;
    }
    QSqlDatabase db = connection->database();
    if (!dialect->prepareConnection(db)) {
        setError(error, QStringLiteral("the session cannot be set up"));
        return nullptr;
    }
    return connection;
}

bool enterSchema(StoreConnection &connection, PostgresDialect &dialect, const QString &schema, QString *error)
{
    // The dialect and the connection must both move before a table is made. Table names such as
    // Historia recur in several schemas, so what the connection remembers about tables cannot be
    // carried over.
    dialect.useSchema(schema);
    connection.forgetTables();
    // There is no IF NOT EXISTS, so a schema that already exists fails the whole set-up instead of
    // being mixed with new tables. SET LOCAL ends with the transaction, so this must run after
    // beginWrite(); from then on unqualified names lead to the new schema.
    return connection.execute(QStringLiteral("CREATE SCHEMA ") + SqlDialect::quoteIdentifier(schema), {}, error)
        && connection.execute(QStringLiteral("SET LOCAL search_path TO ") + SqlDialect::quoteIdentifier(schema), {},
                              error);
}

QString tablesOutsideTheServersOwn()
{
    // Counts ordinary and partitioned tables, views, materialized views and foreign tables.
    // Indexes and sequences do not count, nor does a schema with none of these in it.
    return QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')"
                          " AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%'");
}

} // namespace

State check(const DatabaseServer &server, QString *detail)
{
    PostgresDialect *dialect = nullptr;
    const std::unique_ptr<StoreConnection> connection = connect(server, dialect, detail);
    if (!connection)
        return State::Unreachable;
    const auto query = connection->prepared(tablesOutsideTheServersOwn(), detail);
    if (!query)
        return State::Unreachable;
    StatementUse use(*query);
    // A query that fails on an open connection is also reported as Unreachable, with the server's
    // message in detail.
    if (!query->exec() || !query->next()) {
        setError(detail, query->lastError().text());
        return State::Unreachable;
    }
    if (query->value(0).toInt() > 0) {
        setError(detail, QStringLiteral("the database %1 holds %2 tables").arg(server.database).arg(query->value(0).toInt()));
        return State::HoldsTables;
    }
    return State::Empty;
}

bool create(const DatabaseServer &server, const QString &password, const QList<DatabaseDef> &databases,
            QString *error)
{
    PostgresDialect *dialect = nullptr;
    const std::unique_ptr<StoreConnection> connection = connect(server, dialect, error);
    if (!connection)
        return false;
    // PostgreSQL includes CREATE SCHEMA and CREATE TABLE in a transaction, so a rollback also
    // takes away the schemas made so far.
    if (!connection->beginWrite(error))
        return false;
    // Once this turns false, the && chains below skip their remaining statements: the loops run to
    // their end without touching the server, and the failed statement's error text is not
    // overwritten.
    bool made = true;
    for (const DatabaseDef &database : databases) {
        made = made && enterSchema(*connection, *dialect, StoreLocation::schemaOf(database.fileName), error)
            && TableCreation::createBookkeeping(*connection, error);
        // Made anew for each schema, since each one is later opened by itself with the password.
        // An empty record counts as a failure.
        const QString record = PasswordRecord::make(password);
        // createBookkeeping() has to run before this, as the two rows go into the properties
        // table.
        made = made && !record.isEmpty()
            && connection->execute(QStringLiteral("INSERT INTO ") + StoreConnection::propertiesTable()
                                       + QStringLiteral(" (key, value) VALUES ('format', '1'), ('password', ?)"),
                                   {record}, error);
        // A phrase database lists no tables, so its schema ends up with the bookkeeping alone.
        for (const TableDef &table : database.tables)
            made = made && TableCreation::createTable(*connection, table, error);
    }
    made = made && connection->execute(QStringLiteral("COMMIT"), {}, error);
    if (!made) {
        // The rollback gets a string of its own so that its outcome cannot replace the error that
        // led to it.
        QString ignored;
        connection->execute(QStringLiteral("ROLLBACK"), {}, &ignored);
    }
    return made;
}

Migration migrate(const QString &dataDir, const QString &password, const DatabaseServer &server)
{
    Migration result;
    QString detail;
    switch (check(server, &detail)) {
    case State::Unreachable:
        result.error = QStringLiteral("the server %1 cannot be reached: %2").arg(server.label(), detail);
        return result;
    case State::HoldsTables:
        result.error = QStringLiteral("%1; only an empty database is filled").arg(detail);
        return result;
    case State::Empty:
        break;
    }
    // Every file first, so that a damaged or foreign one stops it before anything is written.
    std::vector<std::pair<QString, std::unique_ptr<Database>>> sources;
    for (const DatabaseDef &database : Schema::databases()) {
        Database::OpenError why = Database::OpenError::None;
        Database::Options readOnly;
        readOnly.readOnly = true;
        // The two parts are joined without a separator, so dataDir must end with one.
        std::unique_ptr<Database> source = Database::open(dataDir + database.fileName, password, &why, readOnly);
        if (!source) {
            result.error = why == Database::OpenError::WrongPassword
                ? QStringLiteral("%1 is kept by another password").arg(dataDir + database.fileName)
                : QStringLiteral("%1 cannot be read").arg(dataDir + database.fileName);
            return result;
        }
        // The files stay open until the end because their sums are read again for the comparison
        // after the commit.
        sources.emplace_back(database.fileName, std::move(source));
    }

    PostgresDialect *dialect = nullptr;
    const std::unique_ptr<StoreConnection> connection = connect(server, dialect, &result.error);
    if (!connection)
        return result;
    if (!connection->beginWrite(&result.error))
        return result;
    bool copied = true;
    for (auto &[fileName, source] : sources) {
        // Unlike create(), this makes no tables and writes no password row itself; what a schema
        // holds beyond the bookkeeping comes from copyInto().
        copied = copied && enterSchema(*connection, *dialect, StoreLocation::schemaOf(fileName), &result.error)
            && TableCreation::createBookkeeping(*connection, &result.error)
            && source->copyInto(*connection, &result.error);
        if (!copied)
            result.error = QStringLiteral("%1: %2").arg(fileName, result.error);
    }
    copied = copied && connection->execute(QStringLiteral("COMMIT"), {}, &result.error);
    if (!copied) {
        QString ignored;
        connection->execute(QStringLiteral("ROLLBACK"), {}, &ignored);
        return result;
    }

    // Read back through connections of their own, as the program will.
    const StoreLocation target = StoreLocation::onServer(server);
    // Set only after the commit and cleared by the first difference. The copy is already permanent
    // by now: a difference is reported, but nothing is taken back from the server.
    result.ok = true;
    for (auto &[fileName, source] : sources) {
        std::unique_ptr<Database> copy = Database::open(target, fileName, password);
        const auto before = source->tableSums();
        const auto after = copy ? copy->tableSums() : std::nullopt;
        // A copy that does not open counts as unreadable here, and the remaining files are still
        // compared.
        if (!before || !after) {
            result.ok = false;
            result.report << QStringLiteral("%1: cannot be read back").arg(fileName);
            continue;
        }
        for (const StoreCopy::TableSum &sum : *before) {
            // Tables are paired by name and not by position, so the two lists may come in
            // different orders.
            const auto match = std::find_if(after->cbegin(), after->cend(),
                                            [&](const StoreCopy::TableSum &other) { return other.table == sum.table; });
            const bool same = match != after->cend() && *match == sum;
            result.ok = result.ok && same;
            // The row count is the file's, not the copy's: a matching table of 120 rows gives a
            // line ending in "Pacjenci: 120 ok".
            result.report << QStringLiteral("%1 %2: %3 %4").arg(StoreLocation::schemaOf(fileName), sum.table)
                                 .arg(sum.rows)
                                 .arg(same ? QStringLiteral("ok") : QStringLiteral("DIFFERENT"));
        }
        // The loop above walks the file's tables only, so an extra table in the copy shows up just
        // here, for example as 7 against 6.
        if (after->size() != before->size()) {
            result.ok = false;
            result.report << QStringLiteral("%1: the copy holds %2 tables, the file %3")
                                 .arg(fileName)
                                 .arg(after->size())
                                 .arg(before->size());
        }
    }
    if (!result.ok)
        result.error = QStringLiteral("the copy differs from the files");
    return result;
}

} // namespace ServerSetUp
