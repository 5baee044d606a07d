/*
 * Keeps one database connection and runs the store's statements on it, leaving what is particular
 * to an engine to the SqlDialect. execute() passes a statement to run(), which takes a prepared
 * query from the cache or sends the text directly; a failure that means the server is gone marks
 * the connection lost, and the next statement reconnects first. table() describes a table from the
 * catalogue and the store's own records, and caches the result. A connection has one transaction
 * at a time, so a record being appended has an owner, and it is settled before another owner's
 * append begins.
 */
#include "store/StoreConnection.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {

// Qt keeps connections by name for the whole process, and adding a name again replaces the earlier
// connection, so each object takes a number of its own.
QAtomicInt connectionCounter;

QString errorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Field kind from a declared column type, for a table the store did not make.
FieldDef guessedField(const QString &name, const QString &declaredType, bool isKey)
{
    // Any declared type with INT in it counts, BIGINT and SMALLINT included. A whole-number row
    // key is taken for a counter; every other type becomes a memo, which sets no size.
    if (declaredType.contains(QLatin1String("INT"), Qt::CaseInsensitive))
        return {name, isKey ? FieldKind::Counter : FieldKind::Integer, 0};
    return {name, FieldKind::Memo, 0};
}

} // namespace

bool StoreConnection::isBookkeepingTable(const QString &name)
{
    return name.startsWith(QLatin1String("kurandis_"), Qt::CaseInsensitive);
}

// Both names are case-folded so that any spelling finds the same entry: table "Visits" and field
// "Name" give "substring index visits.name".
QString StoreConnection::substringIndexKey(const QString &table, const QString &field)
{
    return QStringLiteral("substring index ") + table.toCaseFolded() + QLatin1Char('.') + field.toCaseFolded();
}

// When the properties cannot be read the set is empty, and table() then describes the fields as
// having no substring index instead of failing.
QSet<QString> StoreConnection::substringIndexes()
{
    QSet<QString> keys;
    QString error;
    const auto query = prepared(QStringLiteral("SELECT key FROM ") + propertiesTable(), &error);
    if (!query)
        return keys;
    StatementUse use(*query);
    if (!query->exec())
        return keys;
    // Empty names give "substring index ." and cutting the last character leaves the prefix the
    // keys share, so it cannot drift from substringIndexKey().
    const QString prefix = substringIndexKey(QString(), QString()).chopped(1);
    while (query->next()) {
        const QString key = query->value(0).toString();
        if (key.startsWith(prefix))
            keys.insert(key);
    }
    return keys;
}

// These names are what table() reads back from the fields table, so changing one makes the kinds
// already recorded under it unknown.
QString StoreConnection::kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Counter: return QStringLiteral("counter");
    case FieldKind::Integer: return QStringLiteral("integer");
    case FieldKind::Text: return QStringLiteral("text");
    case FieldKind::Memo: return QStringLiteral("memo");
    case FieldKind::YesNo: return QStringLiteral("yesno");
    case FieldKind::Date: return QStringLiteral("date");
    }
    return QStringLiteral("memo");
}

// The reverse of kindName(), found by trying each kind; letter case counts. A new kind must be
// added to this list as well, or table() will ignore its records and guess from the declared type.
std::optional<FieldKind> StoreConnection::kindFromName(const QString &name)
{
    for (FieldKind kind : {FieldKind::Counter, FieldKind::Integer, FieldKind::Text, FieldKind::Memo,
                           FieldKind::YesNo, FieldKind::Date}) {
        if (kindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

StoreConnection::StoreConnection(std::unique_ptr<SqlDialect> dialect, const QString &filePath)
    : m_dialect(std::move(dialect))
    , m_filePath(filePath)
    , m_connectionName(QStringLiteral("kurandis-store-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

StoreConnection::~StoreConnection()
{
    close();
}

bool StoreConnection::open(const QString &databaseName, const QString &connectOptions)
{
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
    m_db.setDatabaseName(databaseName);
    m_db.setConnectOptions(connectOptions);
    m_open = m_db.open();
    if (!m_open) {
        // The message is taken before close(), which replaces m_db and with it the last error.
        m_openError = errorText(m_db.lastError());
        close();
    }
    return m_open;
}

bool StoreConnection::open(const DatabaseServer &server, const QString &connectOptions)
{
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
    m_db.setHostName(server.host);
    m_db.setPort(server.port);
    m_db.setDatabaseName(server.database);
    m_db.setUserName(server.role);
    m_db.setConnectOptions(connectOptions);
    m_open = m_db.open();
    if (!m_open) {
        m_openError = errorText(m_db.lastError());
        close();
    }
    return m_open;
}

// The new session gets the dialect's settings again before it is used. If opening or preparing it
// fails, m_lost stays set, so the next statement tries once more.
bool StoreConnection::reconnect()
{
    // Statements, an append and a transaction all went with the old session.
    m_statements.clear();
    m_appendOwner = nullptr;
    // A new session starts with the engine's usual wait, so a brief wait set earlier no longer
    // holds.
    m_lockWait = true;
    m_inWrite = false;
    m_historyTail.reset();
    m_db.close();
    if (!m_db.open()) {
        m_lastFailure = StoreFailure::Unreachable;
        return false;
    }
    if (!m_dialect->prepareConnection(m_db)) {
        m_db.close();
        m_lastFailure = StoreFailure::Unreachable;
        return false;
    }
    m_lost = false;
    return true;
}

// Only marks the connection; reconnecting is left to the next statement.
// SqliteDialect::failureOf() does not report Unreachable, so an SQLite file is not reopened this
// way.
void StoreConnection::noteFailure(const QSqlError &error)
{
    m_lastFailure = m_dialect->failureOf(error);
    if (m_lastFailure == StoreFailure::Unreachable)
        m_lost = true;
}

bool StoreConnection::beginWrite(QString *error)
{
    m_historyTail.reset();
    const QStringList statements = m_dialect->beginWrite();
    for (const QString &sql : statements) {
        // SQLite has the single statement BEGIN IMMEDIATE: if the file is busy it fails here with
        // no transaction begun, and no ROLLBACK is sent. With two statements, a failure of the
        // second finds the first one's transaction open.
        if (!execute(sql, {}, error)) {
            // Past a BEGIN of its own the transaction stands open: end it.
            if (sql != statements.constFirst() || sql.contains(QLatin1Char(';'))) {
                // The ROLLBACK writes its own message here, so the caller keeps the one that
                // explains why the write could not begin.
                QString ignored;
                execute(QStringLiteral("ROLLBACK"), {}, &ignored);
            }
            return false;
        }
    }
    m_inWrite = true;
    return true;
}

void StoreConnection::setHistory(std::shared_ptr<HistoryContext> context)
{
    // m_history is not left null: passing no context puts an empty one in its place.
    m_history = context ? std::move(context) : std::make_shared<HistoryContext>();
}

void StoreConnection::close()
{
    // An append still open is undone, not saved, and this needs the connection, so it comes before
    // everything else is taken down.
    if (m_appendOwner)
        rollbackAppend(m_appendOwner);
    // Every statement must be gone before the connection is removed.
    m_statements.clear();
    m_tables.clear();
    if (m_db.isValid()) {
        m_db.close();
        // removeDatabase() expects no QSqlDatabase object to refer to the connection any more, so
        // the member is emptied first. A second close(), as from the destructor after a failed
        // open(), finds m_db invalid and skips this.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
    m_inWrite = false;
    m_historyTail.reset();
}

std::shared_ptr<QSqlQuery> StoreConnection::prepared(const QString &sql, QString *error)
{
    if (!m_open) {
        m_lastFailure = StoreFailure::Closed;
        setError(error, QStringLiteral("the database is closed"));
        return nullptr;
    }
    // Comes before the cache is searched: reconnect() empties it, and a query found earlier would
    // belong to the lost session.
    if (m_lost && !reconnect()) {
        setError(error, QStringLiteral("the database server cannot be reached"));
        return nullptr;
    }
    if (auto found = m_statements.value(sql))
        return found;
    auto query = std::make_shared<QSqlQuery>(m_db);
    // Rows are read once, front to back, so Qt need not keep those already passed. This has to be
    // set before the query runs.
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        noteFailure(query->lastError());
        setError(error, errorText(query->lastError()));
        return nullptr;
    }
    // Statements whose text is built from the fields being written vary; keep
    // the cache from growing without end.
    if (m_statements.size() >= 500)
        m_statements.clear();
    // The same SQL text gives the same query object, so running it again while its rows are still
    // being read would lose them. Emptying the cache does not harm a query in use, as its user
    // shares ownership.
    m_statements.insert(sql, query);
    return query;
}

bool StoreConnection::execute(const QString &sql, const QVariantList &values, QString *error, int *rowsAffected)
{
    // The end of a transaction is recognised by the exact text, so COMMIT and ROLLBACK must be
    // sent spelled just so, with nothing after them. ROLLBACK clears m_inWrite even when it fails.
    const bool done = run(sql, values, error, rowsAffected);
    // A failed COMMIT leaves the transaction open until its ROLLBACK.
    if (sql == QLatin1String("ROLLBACK") || (done && sql == QLatin1String("COMMIT")))
        m_inWrite = false;
    if (sql == QLatin1String("ROLLBACK") || sql == QLatin1String("COMMIT"))
        m_historyTail.reset();
    return done;
}

bool StoreConnection::run(const QString &sql, const QVariantList &values, QString *error, int *rowsAffected)
{
    // Only for engines that cannot prepare every statement; SQLite keeps the default and takes the
    // prepared path below.
    if (values.isEmpty() && !m_dialect->preparesEveryStatement()) {
        if (!m_open) {
            m_lastFailure = StoreFailure::Closed;
            setError(error, QStringLiteral("the database is closed"));
            return false;
        }
        if (m_lost && !reconnect()) {
            setError(error, QStringLiteral("the database server cannot be reached"));
            return false;
        }
        QSqlQuery direct(m_db);
        // Statements sent together (SqlDialect::beginWrite) answer one by one:
        // each answer is looked at, so a later one's failure is not missed.
        bool done = direct.exec(sql);
        // Read before nextResult() moves on, so for statements sent together this is the count of
        // the first.
        const int affected = done ? direct.numRowsAffected() : 0;
        while (done && direct.nextResult()) {
        }
        // nextResult() returns false both after the last answer and on a failure; only the error
        // tells them apart.
        done = done && !direct.lastError().isValid();
        if (!done) {
            noteFailure(direct.lastError());
            setError(error, errorText(direct.lastError()));
            return false;
        }
        if (rowsAffected)
            *rowsAffected = affected;
        return true;
    }
    const std::shared_ptr<QSqlQuery> query = prepared(sql, error);
    if (!query)
        return false;
    StatementUse use(*query);
    // Values go to the placeholders by position, the first to number 0, so their order must be
    // that of the question marks in the SQL.
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values[i]);
    if (!query->exec()) {
        noteFailure(query->lastError());
        setError(error, errorText(query->lastError()));
        return false;
    }
    if (rowsAffected)
        *rowsAffected = query->numRowsAffected();
    return true;
}

// With SQLite's defaults, false sets a wait of 50 ms and true one of 5000 ms. The flag changes
// only once the statement succeeded, so a failed change is tried again at the next call.
void StoreConnection::setLockWait(bool wait)
{
    if (wait == m_lockWait)
        return;
    QString ignored;
    if (execute(m_dialect->lockWait(wait), {}, &ignored))
        m_lockWait = wait;
}

QStringList StoreConnection::allTableNames(bool *ok)
{
    QString error;
    QStringList names;
    const std::shared_ptr<QSqlQuery> query = prepared(m_dialect->tableNamesQuery(), &error);
    bool success = query && query->exec();
    if (success) {
        StatementUse use(*query);
        while (query->next())
            names << query->value(0).toString();
        // next() also ends the loop on an error; a list cut short that way is thrown away instead
        // of passing for the whole database.
        success = !query->lastError().isValid();
    }
    if (ok)
        *ok = success;
    return success ? names : QStringList();
}

std::shared_ptr<const TableInfo> StoreConnection::table(const QString &name, QString *error)
{
    // The cache ignores letter case, so "Visits" and "VISITS" share one description.
    const QString folded = name.toCaseFolded();
    if (auto found = m_tables.value(folded))
        return found;

    bool ok = false;
    const QStringList names = allTableNames(&ok);
    if (!ok) {
        setError(error, QStringLiteral("the list of tables cannot be read"));
        return nullptr;
    }
    QString actual;
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && !m_dialect->isEngineTable(candidate)
            && !isBookkeepingTable(candidate)) {
            // From here on the catalogue's spelling is used, not the caller's. Tables of the
            // engine and of the store's bookkeeping were passed over, and are reported as not
            // existing.
            actual = candidate;
            break;
        }
    }
    if (actual.isEmpty()) {
        setError(error, QStringLiteral("there is no table %1").arg(name));
        return nullptr;
    }

    // Kinds and sizes as the store recorded them when it made the table.
    QHash<QString, FieldDef> recorded;
    {
        const auto query = prepared(QStringLiteral("SELECT field_name, kind, size FROM ") + fieldsTable()
                                        + QStringLiteral(" WHERE table_name = ?"),
                                    error);
        if (!query)
            return nullptr;
        StatementUse use(*query);
        query->bindValue(0, actual);
        if (!query->exec()) {
            setError(error, errorText(query->lastError()));
            return nullptr;
        }
        while (query->next()) {
            // A kind name that is not known is skipped, and the field's kind is then guessed from
            // its declared type.
            const std::optional<FieldKind> kind = kindFromName(query->value(1).toString());
            if (kind)
                recorded.insert(query->value(0).toString().toCaseFolded(),
                                FieldDef{query->value(0).toString(), *kind, query->value(2).toInt()});
        }
    }

    auto info = std::make_shared<TableInfo>();
    info->name = actual;
    struct Column { QString name; QString type; int pk; };
    QList<Column> columns;
    {
        const auto query = prepared(m_dialect->columnsQuery(), error);
        if (!query)
            return nullptr;
        StatementUse use(*query);
        query->bindValue(0, actual);
        if (!query->exec()) {
            setError(error, errorText(query->lastError()));
            return nullptr;
        }
        while (query->next())
            columns << Column{query->value(0).toString(), query->value(1).toString(), query->value(2).toInt()};
    }
    int keyColumns = 0;
    for (const Column &column : columns)
        keyColumns += column.pk > 0 ? 1 : 0;
    QHash<QString, QString> foldedCopies; // field (case-folded) -> the column of its folded copy
    // A pass of its own, so that a folded copy is found wherever it stands among the columns.
    // foldedColumn() of an empty name is the bare prefix, whose length is cut off to get the
    // field's name.
    for (const Column &column : columns) {
        if (Schema::isFoldedColumn(column.name))
            foldedCopies.insert(column.name.mid(Schema::foldedColumn(QString()).size()).toCaseFolded(), column.name);
    }
    // While a table's folded copies are marked stale it is described as having none, so searches
    // do not rely on them.
    const bool foldedUsable = !m_staleFolded.contains(folded);
    const QSet<QString> substringIndexed = foldedUsable ? substringIndexes() : QSet<QString>();
    for (const Column &column : columns) {
        if (Schema::isFoldedColumn(column.name))
            continue;
        // A key of two columns has pk 1 and 2, so keyColumns is 2 and neither is the row key. The
        // type must be exactly INTEGER, because SQLite makes only such a key an alias of rowid.
        const bool isRowKey = keyColumns == 1 && column.pk == 1
            && column.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        FieldDef field = recorded.value(column.name.toCaseFolded(), guessedField(column.name, column.type, isRowKey));
        field.name = column.name;
        // The size before appending is the index this field will get. Folded copies are not
        // counted: with columns id, name, the copy of name, and date, the field date has index 2.
        if (field.kind == FieldKind::Counter)
            info->counterField = int(info->fields.size());
        if (isRowKey)
            info->keyField = int(info->fields.size());
        info->fields << field;
        const QString copy = foldedUsable ? foldedCopies.value(column.name.toCaseFolded()) : QString();
        // foldedColumns, substringIndexed and secret each get one entry per field, in the order of
        // fields, with an empty or false entry where nothing applies; the indexes must stay in
        // step.
        info->foldedColumns << (copy.isEmpty() ? QString() : SqlDialect::quoteIdentifier(copy));
        info->substringIndexed << (!copy.isEmpty() && substringIndexed.contains(substringIndexKey(actual, column.name)));
    }
    const TableDef *definition = Schema::anyTable(actual);
    // The definition alone is not enough: the key field found in the database must also be the
    // definition's first field.
    info->keysArePositions = definition && definition->keysArePositions && info->keyField >= 0
        && info->fields[info->keyField].name.compare(definition->fields.value(0).name, Qt::CaseInsensitive) == 0;
    info->keepsHistory = definition && definition->keepsHistory;
    info->isHistory = actual.compare(Schema::historyTable(), Qt::CaseInsensitive) == 0;
    for (const FieldDef &field : std::as_const(info->fields))
        info->secret << (definition && definition->secretFields.contains(field.name, Qt::CaseInsensitive));
    if (info->fields.isEmpty()) {
        setError(error, QStringLiteral("the table %1 has no fields").arg(actual));
        return nullptr;
    }
    // Must run before selectByKey is built, which needs columnList and quotedName; nothing else
    // here sets them.
    info->buildLookup();
    info->rowKey = m_dialect->rowKeyOf(info->keyField >= 0 ? SqlDialect::quoteIdentifier(info->fields[info->keyField].name)
                                                           : QString());
    info->selectByKey = QStringLiteral("SELECT ") + info->columnList + QStringLiteral(" FROM ") + info->quotedName
        + QStringLiteral(" WHERE ") + info->rowKey + QStringLiteral(" = ?");
    // Only a complete description is cached. Each failure above returns before this, so the next
    // call reads the catalogue afresh.
    m_tables.insert(folded, info);
    return info;
}

bool StoreConnection::beginAppend(const void *owner, QString *error)
{
    // Another owner's open append is committed, while one this owner left open is rolled back:
    // starting again means giving up the unfinished record.
    settleAppend(owner);
    if (m_appendOwner == owner)
        rollbackAppend(owner);
    if (!beginWrite(error))
        return false;
    m_appendOwner = owner;
    return true;
}

bool StoreConnection::commitAppend(const void *owner, QString *error)
{
    if (!appendOpen(owner)) {
        setError(error, QStringLiteral("no record is being appended"));
        return false;
    }
    // Cleared before the COMMIT, since the append is over either way: saved, or rolled back below
    // with the COMMIT's message kept for the caller.
    m_appendOwner = nullptr;
    if (execute(QStringLiteral("COMMIT"), {}, error))
        return true;
    QString ignored;
    execute(QStringLiteral("ROLLBACK"), {}, &ignored);
    return false;
}

// Does nothing for anyone but the owner of the open append, so an owner may call it without
// knowing whether its append was settled meanwhile.
void StoreConnection::rollbackAppend(const void *owner)
{
    if (!appendOpen(owner))
        return;
    m_appendOwner = nullptr;
    QString ignored;
    execute(QStringLiteral("ROLLBACK"), {}, &ignored);
}

// If A has an append open and B is about to write, A's record is committed first, as both share
// the connection's one transaction. When A itself writes, its append stays open. A failed commit
// is rolled back, and B is not told.
void StoreConnection::settleAppend(const void *writer)
{
    if (!m_appendOwner || m_appendOwner == writer)
        return;
    QString ignored;
    commitAppend(m_appendOwner, &ignored);
}
