/*
 * Opens, creates, alters and copies stores kept either in an SQLite file or in a schema of a
 * PostgreSQL server. Opening connects, checks the password record, and then brings folded copies
 * and history tables up to date before a Database is handed out. From then on the methods work
 * through one shared StoreConnection, which holds the dialect and the cached table descriptions.
 * Code that starts a transaction settles a pending append first, and code that changes tables
 * makes the connection forget its descriptions afterwards. Instance methods leave their reason in
 * m_error through fail(); static ones report through a pointer.
 */
#include "store/Database.h"

#include "store/FieldValues.h"
#include "store/FileReplace.h"
#include "store/OpenEdits.h"
#include "store/PasswordRecord.h"
#include "store/PostgresDialect.h"
#include "store/SqliteDialect.h"
#include "store/SqliteFunctions.h"
#include "store/StoreConnection.h"
#include "store/StoreCopy.h"
#include "store/TableCreation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>
#include <algorithm>

namespace {

// Shared by validTable() and addField(), so a field added later obeys the same limit as one made
// with its table.
constexpr int MaxTextSize = 255;
const QString FormatVersion = QStringLiteral("1");

// QSQLITE_OPEN_URI makes the driver read the database name as a URI. Without it the "?mode=" that
// sqliteUri() appends would be taken as part of a file name.
QString connectOptions()
{
    return QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteDialect::BusyTimeoutMs);
}

// An SQLite URI for the file: "rw" opens only a file that exists, "rwc" may create it.
QString sqliteUri(const QString &path, const QString &mode)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=") + mode;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// SQLite itself refuses tables named "sqlite_...". The other prefix belongs to the store:
// tableCount(), for one, leaves out tables by such a name, and a user's table must not fall under
// that. Letter case is ignored because the engine ignores it in names.
bool isReservedName(const QString &name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("kurandis_"), Qt::CaseInsensitive);
}

// A zero character would cut the statement short where its text is read as a C string. Other
// characters are left to quoteIdentifier().
bool isUsableName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QChar(0));
}

// Runs before a statement is sent, so a bad definition is refused with nothing half made. It stops
// at the first problem and reports that one.
bool validTable(const TableDef &table, QString *error)
{
    if (!isUsableName(table.name) || isReservedName(table.name)) {
        setError(error, QStringLiteral("\"%1\" cannot name a table").arg(table.name));
        return false;
    }
    if (table.fields.isEmpty()) {
        setError(error, QStringLiteral("the table %1 has no fields").arg(table.name));
        return false;
    }
    QSet<QString> names;
    int counters = 0;
    for (const FieldDef &field : table.fields) {
        // Names are compared case-folded, as SQL compares them: "Nazwa" and "NAZWA" in one table
        // count as a repetition.
        const QString folded = field.name.toCaseFolded();
        if (!isUsableName(field.name) || names.contains(folded)) {
            setError(error, QStringLiteral("the table %1 has a bad or repeated field name \"%2\"").arg(table.name, field.name));
            return false;
        }
        names.insert(folded);
        if (field.kind == FieldKind::Counter)
            ++counters;
        if (field.kind == FieldKind::Text && (field.size < 1 || field.size > MaxTextSize)) {
            setError(error, QStringLiteral("the text field %1 needs a size from 1 to %2").arg(field.name).arg(MaxTextSize));
            return false;
        }
    }
    // The key is either a single counter or the field named by keyField, not both. A table with
    // neither passes; createTable() then adds a hidden key column if the dialect defines one.
    if (counters > 1 || (counters == 1 && !table.keyField.isEmpty())) {
        setError(error, QStringLiteral("the table %1 has more than one key").arg(table.name));
        return false;
    }
    if (!table.keyField.isEmpty()) {
        const auto key = std::find_if(table.fields.cbegin(), table.fields.cend(), [&](const FieldDef &f) {
            return f.name.compare(table.keyField, Qt::CaseInsensitive) == 0;
        });
        // A counter cannot reach this test as the named key, because a counter together with a
        // keyField was refused just above.
        if (key == table.fields.cend() || key->kind != FieldKind::Integer) {
            setError(error, QStringLiteral("the key of %1 must be one of its whole-number fields").arg(table.name));
            return false;
        }
    }
    // `names` holds folded spellings, so an index may name its field in another letter case.
    // Checking here keeps CREATE INDEX from failing after its table has already been made.
    for (const QString &indexed : table.indexedFields + table.foldedFields) {
        if (!names.contains(indexed.toCaseFolded())) {
            setError(error, QStringLiteral("the table %1 has no field %2 to index").arg(table.name, indexed));
            return false;
        }
    }
    return true;
}

// IF NOT EXISTS lets createTable() and bringFoldedCopiesUpToDate() share this text: on a store
// that has the index already, the statement changes nothing.
QString createFoldedIndex(const TableDef &table, const QString &field)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS ")
        + SqlDialect::quoteIdentifier(Schema::foldedIndex(table.name, field)) + QStringLiteral(" ON ")
        + SqlDialect::quoteIdentifier(table.name) + QStringLiteral(" (")
        + SqlDialect::quoteIdentifier(Schema::foldedColumn(field)) + QLatin1Char(')');
}

// The substring index of one folded copy, inside the caller's transaction;
// the mark in the store's properties tells every connection it is there.
bool createSubstringIndex(StoreConnection &connection, const QString &table, const QString &field, QString *error)
{
    // The caller must roll back on false, since some of the statements may have run by then.
    for (const QString &sql : connection.dialect().createSubstringIndex(table, field)) {
        if (!connection.execute(sql, {}, error))
            return false;
    }
    // Written last and in the same transaction, so the mark does not stand without its index. The
    // conflict clause lets an index be made again where a mark is already present.
    return connection.execute(QStringLiteral("INSERT INTO ") + StoreConnection::propertiesTable()
                                  + QStringLiteral(" (key, value) VALUES (?, '1')"
                                                   " ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                              {StoreConnection::substringIndexKey(table, field)}, error);
}

} // namespace

namespace TableCreation {

// Works inside the caller's transaction and neither begins nor commits one. After false the caller
// has to roll back, because the table may exist without its indexes or its rows in the fields
// table. It needs createBookkeeping() to have run on the store, as its last step writes there.
bool createTable(StoreConnection &connection, const TableDef &table, QString *error)
{
    const SqlDialect &dialect = connection.dialect();
    // Zero means the dialect sets no limit. PostgreSQL shortens a name that is too long instead of
    // refusing it, so two long names could end up the same.
    if (const int most = dialect.maxNameBytes()) {
        // Derived index names count too. For a table "Karty" with a field "Opis" the names
        // measured are "Karty", "Karty_by_folded_", "Opis" and "Karty_by_Opis".
        QStringList names{table.name, QStringLiteral("%1_by_folded_").arg(table.name)};
        for (const FieldDef &field : table.fields)
            names << field.name << QStringLiteral("%1_by_%2").arg(table.name, field.name);
        for (const QString &name : std::as_const(names)) {
            // The limit is in bytes, not characters: "Łódź" is four characters but seven bytes in
            // UTF-8.
            if (name.toUtf8().size() > most) {
                setError(error, QStringLiteral("the name \"%1\" is too long for the database").arg(name));
                return false;
            }
        }
    }
    QStringList columns;
    bool hasKey = !table.keyField.isEmpty();
    for (const FieldDef &field : table.fields) {
        columns << dialect.columnDefinition(field, field.name.compare(table.keyField, Qt::CaseInsensitive) == 0);
        hasKey = hasKey || field.kind == FieldKind::Counter;
    }
    // readRecords() pages by a row key, so a table without a key of its own gets a hidden one
    // where the dialect asks for it. An empty definition means that the engine needs no such
    // column.
    if (!hasKey && !dialect.hiddenRowKeyDefinition().isEmpty())
        columns << dialect.hiddenRowKeyDefinition();
    for (const QString &field : table.foldedFields)
        columns << SqlDialect::quoteIdentifier(Schema::foldedColumn(field)) + QLatin1Char(' ') + dialect.foldedColumnType();
    if (!connection.execute(QStringLiteral("CREATE TABLE ") + SqlDialect::quoteIdentifier(table.name) + QStringLiteral(" (")
                                + columns.join(QStringLiteral(", ")) + QLatin1Char(')'),
                            {}, error))
        return false;
    // The trigger has to know the key's name whichever way it was declared: through keyField or as
    // a counter.
    QString keyField = table.keyField;
    for (const FieldDef &field : table.fields) {
        if (field.kind == FieldKind::Counter)
            keyField = field.name;
    }
    // An empty trigger text is not a failure; it means that this engine needs none, and the
    // condition then falls through to the indexes.
    if (const QString trigger = keyField.isEmpty() ? QString()
                                                   : dialect.keyTrigger(SqlDialect::quoteIdentifier(table.name), keyField);
        !trigger.isEmpty() && !connection.execute(trigger, {}, error))
        return false;
    for (const QString &indexed : table.indexedFields) {
        if (!connection.execute(QStringLiteral("CREATE INDEX ")
                                    + SqlDialect::quoteIdentifier(QStringLiteral("%1_by_%2").arg(table.name, indexed))
                                    + QStringLiteral(" ON ") + SqlDialect::quoteIdentifier(table.name)
                                    + QStringLiteral(" (") + SqlDialect::quoteIdentifier(indexed) + QLatin1Char(')'),
                                {}, error))
            return false;
    }
    // The folded index serves equality and prefix tests. The substring index is made only for a
    // table whose parts are searched, and it comes after the column it is built on.
    for (const QString &field : table.foldedFields) {
        if (!connection.execute(createFoldedIndex(table, field), {}, error)
            || (table.foldedPartsSearched && !createSubstringIndex(connection, table.name, field, error)))
            return false;
    }
    const QString insertField = QStringLiteral("INSERT INTO ") + StoreConnection::fieldsTable()
        + QStringLiteral(" (table_name, position, field_name, kind, size) VALUES (?, ?, ?, ?, ?)");
    // Positions count from 0 in the order of the definition. addField() goes on from there: a
    // table of three fields holds positions 0, 1 and 2, and the next field gets 3. The size is
    // written as 0 for kinds other than text.
    for (int i = 0; i < table.fields.size(); ++i) {
        const FieldDef &field = table.fields[i];
        if (!connection.execute(insertField,
                                {table.name, i, field.name, StoreConnection::kindName(field.kind),
                                 field.kind == FieldKind::Text ? field.size : 0},
                                error))
            return false;
    }
    return true;
}

// Must come before the first createTable() on a new store. The dialect's own set-up statements go
// first. The plain CREATE TABLE fails on a store that already has these tables, so this is no
// repair step for an existing one.
bool createBookkeeping(StoreConnection &connection, QString *error)
{
    for (const QString &sql : connection.dialect().setUpStatements()) {
        if (!connection.execute(sql, {}, error))
            return false;
    }
    const QStringList statements = {
        QStringLiteral("CREATE TABLE ") + StoreConnection::propertiesTable()
            + QStringLiteral(" (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE ") + StoreConnection::fieldsTable()
            + QStringLiteral(" (table_name TEXT NOT NULL, position INTEGER NOT NULL, field_name TEXT NOT NULL,"
                             " kind TEXT NOT NULL, size INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (table_name, position))"),
    };
    for (const QString &sql : statements) {
        if (!connection.execute(sql, {}, error))
            return false;
    }
    return true;
}

} // namespace TableCreation

namespace {

using TableCreation::createTable;

// Fills a new store inside the caller's transaction: bookkeeping first, then the two properties,
// then the tables. The order is fixed by the dependencies, as the properties need their table and
// createTable() writes to the fields table. Any false return leaves the rollback to the caller.
bool createContents(StoreConnection &connection, const QString &password, const DatabaseDef &definition,
                    QString *error)
{
    if (!TableCreation::createBookkeeping(connection, error))
        return false;
    // The stored value is a record made from the password, later compared by
    // PasswordRecord::matches(). An empty record stops the creation.
    const QString passwordRecord = PasswordRecord::make(password);
    if (passwordRecord.isEmpty()) {
        setError(error, QStringLiteral("no random salt for the password"));
        return false;
    }
    const QString insertProperty = QStringLiteral("INSERT INTO ") + StoreConnection::propertiesTable()
        + QStringLiteral(" (key, value) VALUES (?, ?)");
    if (!connection.execute(insertProperty, {QStringLiteral("format"), FormatVersion}, error)
        || !connection.execute(insertProperty, {QStringLiteral("password"), passwordRecord}, error))
        return false;
    for (const TableDef &table : definition.tables) {
        if (!createTable(connection, table, error))
            return false;
    }
    return true;
}

// A file once opened in the rollback journal (from a network share) keeps it
// for every program, the one on the machine that holds the file included: WAL
// there would leave the workstations on the share without the shared memory it
// needs. The mark lives in the file, so it travels with a copy.
JournalMode sharedJournalMode(StoreConnection &connection, JournalMode requested)
{
    // The file's mark wins over the request. Once a file has been opened with the rollback
    // journal, a later request for WAL still gets Delete.
    const QString key = QStringLiteral("journal");
    const QString rollback = JournalModes::pragmaValue(JournalMode::Delete);
    QString ignored;
    // A property that cannot be read counts as no mark, and the requested mode is used. The error
    // is dropped on purpose, since opening goes on either way.
    if (const auto query = connection.prepared(QStringLiteral("SELECT value FROM ") + StoreConnection::propertiesTable()
                                                   + QStringLiteral(" WHERE key = ?"),
                                               &ignored)) {
        StatementUse use(*query);
        query->bindValue(0, key);
        if (query->exec() && query->next() && query->value(0).toString() == rollback)
            return JournalMode::Delete;
    }
    if (requested == JournalMode::Delete) {
        // A file that cannot be written is left unmarked; it cannot be put into WAL either.
        connection.execute(QStringLiteral("INSERT OR REPLACE INTO ") + StoreConnection::propertiesTable()
                               + QStringLiteral(" (key, value) VALUES (?, ?)"),
                           {key, rollback}, &ignored);
    }
    return requested;
}

// The folded copies of a file made before the store kept them (or written by
// another program) are added and filled, inside one write. A file that cannot
// be written keeps its copies unused, so its searches stay right.
void bringFoldedCopiesUpToDate(StoreConnection &connection)
{
    // Works table by table, so a table that cannot be brought up to date does not hold back the
    // next one. Nothing is reported to the caller: the outcome is kept in the connection, as a
    // stale mark or as forgotten descriptions.
    bool ok = false;
    const QStringList tables = connection.allTableNames(&ok);
    if (!ok)
        return;
    for (const QString &name : tables) {
        // Tables the schema does not know, such as those made by createTextTable(), have no
        // definition here and are left alone.
        const TableDef *definition = Schema::anyTable(name);
        if (!definition || definition->foldedFields.isEmpty())
            continue;
        QString error;
        // Read from the engine itself, because the file may lack columns that the definition
        // names. The inner block ends the use of this query before a statement that alters the
        // table is run.
        QSet<QString> columns;
        {
            const auto query = connection.prepared(connection.dialect().columnsQuery(), &error);
            if (!query)
                continue;
            StatementUse use(*query);
            query->bindValue(0, name);
            if (!query->exec())
                continue;
            while (query->next())
                columns.insert(query->value(0).toString().toCaseFolded());
        }
        const QString table = SqlDialect::quoteIdentifier(name);
        QStringList work;
        for (const QString &field : definition->foldedFields) {
            if (!columns.contains(field.toCaseFolded()))
                continue;
            const QString copy = SqlDialect::quoteIdentifier(Schema::foldedColumn(field));
            const QString source = SqlDialect::quoteIdentifier(field);
            // A record counts as unfilled when the field has a value and its copy has none. Where
            // the field itself is NULL the copy is rightly NULL, and such records must not trigger
            // work at each opening.
            const QString unfilled = QStringLiteral(" WHERE ") + copy + QStringLiteral(" IS NULL AND ") + source
                + QStringLiteral(" IS NOT NULL");
            if (!columns.contains(Schema::foldedColumn(field).toCaseFolded())) {
                work << QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + copy
                        + QLatin1Char(' ') + connection.dialect().foldedColumnType();
            } else {
                // A partial index holds exactly the records without a copy
                // (none, as the store writes them), so the check costs
                // nothing however many records leave the field empty.
                bool filled = false;
                bool indexed = true;
                // This test also works on a file that cannot be written. If the folded index
                // exists, its CREATE does nothing and succeeds; if it is missing, the CREATE
                // fails, `indexed` becomes false and the probe is skipped. The field then goes to
                // the work list, where the failing write marks the copies stale.
                if (connection.dialect().checksIndexesAtOpen()) {
                    const QString unfilledIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS ")
                        + SqlDialect::quoteIdentifier(QStringLiteral("%1_unfolded_%2").arg(name, field))
                        + QStringLiteral(" ON ") + table + QStringLiteral(" (") + copy + QLatin1Char(')') + unfilled;
                    const auto check = connection.prepared(createFoldedIndex(*definition, field), &error);
                    indexed = check && check->exec();
                    if (indexed) {
                        check->finish();
                        QString ignored; // a file that cannot be written is checked without it
                        connection.execute(unfilledIndex, {}, &ignored);
                    }
                }
                if (indexed) {
                    // One record is enough to show that the copies are incomplete, hence LIMIT 1.
                    // A probe that fails leaves `filled` false, so doubt leads to the update and
                    // not to trusting the copies.
                    const auto probe = connection.prepared(QStringLiteral("SELECT 1 FROM ") + table + unfilled
                                                               + QStringLiteral(" LIMIT 1"),
                                                           &error);
                    if (probe) {
                        StatementUse use(*probe);
                        filled = probe->exec() && !probe->next();
                    }
                }
                if (filled)
                    continue;
            }
            // These follow the ALTER TABLE queued above when the column was missing, and the order
            // must stay: the index and the update both need the column. The update touches
            // unfilled records only, so copies that are already there are not written again.
            work << createFoldedIndex(*definition, field);
            work << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + copy + QStringLiteral(" = ")
                    + QLatin1String(SqliteFunctions::foldName) + QLatin1Char('(') + source + QLatin1Char(')') + unfilled;
        }
        // The column, index and values of one table are committed together. After the first
        // failure `done` short-circuits the remaining statements and the commit.
        if (!work.isEmpty()) {
            bool done = connection.beginWrite(&error);
            for (const QString &sql : std::as_const(work))
                done = done && connection.execute(sql, {}, &error);
            done = done && connection.execute(QStringLiteral("COMMIT"), {}, &error);
            if (!done) {
                QString ignored;
                connection.execute(QStringLiteral("ROLLBACK"), {}, &ignored);
                // The stale mark keeps searches away from incomplete copies, and dropping the
                // cached descriptions makes the next use of the table see it. The `continue` also
                // skips the substring index, which would be built on those copies.
                connection.setFoldedCopiesStale(name);
                connection.forgetTables();
                continue;
            }
        }
        // A file that cannot be written searches its copies without the index.
        const QSet<QString> indexed = connection.substringIndexes();
        // Done after the copies are filled. Each index has its own write, so those finished before
        // a failure are kept; the first failure ends the attempts for this table.
        for (const QString &field : definition->foldedPartsSearched ? definition->foldedFields : QStringList()) {
            if (!columns.contains(field.toCaseFolded()) || indexed.contains(StoreConnection::substringIndexKey(name, field)))
                continue;
            bool done = connection.beginWrite(&error)
                && createSubstringIndex(connection, name, field, &error)
                && connection.execute(QStringLiteral("COMMIT"), {}, &error);
            if (!done) {
                QString ignored;
                connection.execute(QStringLiteral("ROLLBACK"), {}, &ignored);
                break;
            }
        }
        connection.forgetTables();
    }
}

// Notes whether the file holds its history table and its table of open
// edits, making them in a file of the schema that lacks them (one made before
// they were kept). A file that cannot be written stays without; it takes no
// change either.
void prepareHistory(StoreConnection &connection, const QString &fileName, const Database::Options &options)
{
    // The context and the keep setting are passed on before the early returns below, so they hold
    // for stores without a history table too.
    connection.setHistory(options.history);
    connection.setKeepsHistory(options.keepHistory);
    bool ok = false;
    const QStringList names = connection.allTableNames(&ok);
    // Makes a name test for one table. The wanted name is captured by value because the returned
    // test outlives the call that received it.
    const auto named = [](const QString &wanted) {
        return [wanted](const QString &name) { return name.compare(wanted, Qt::CaseInsensitive) == 0; };
    };
    const auto has = [&names](const auto &isIt) { return std::any_of(names.cbegin(), names.cend(), isIt); };
    const auto isHistory = named(Schema::historyTable());
    const auto isOpenEdits = named(Schema::openEditsTable());
    // If the list of tables could not be read, both flags come out false as though the tables were
    // missing. That is why `ok` is checked again before anything is created.
    connection.setHasHistoryTable(has(isHistory));
    connection.setHasOpenEditsTable(has(isOpenEdits));
    if (connection.hasHistoryTable() && connection.hasOpenEditsTable())
        return;
    const DatabaseDef *definition = Schema::database(fileName);
    // Tables are added only to a store whose schema definition includes the history table. Another
    // database opened through this class stays as it is.
    if (!ok || options.readOnly || !definition
        || std::none_of(definition->tables.cbegin(), definition->tables.cend(),
                        [&](const TableDef &table) { return isHistory(table.name); }))
        return;
    QString error;
    // Whatever is missing is made in one write, and the flags are raised only after the commit. A
    // failure thus leaves them as found above, agreeing with what the store holds.
    bool made = connection.beginWrite(&error);
    if (made && !connection.hasHistoryTable())
        made = createTable(connection, Schema::historyDefinition(), &error);
    if (made && !connection.hasOpenEditsTable())
        made = createTable(connection, Schema::openEditsDefinition(), &error);
    if (made && connection.execute(QStringLiteral("COMMIT"), {}, &error)) {
        connection.setHasHistoryTable(true);
        connection.setHasOpenEditsTable(true);
    } else {
        QString ignored;
        connection.execute(QStringLiteral("ROLLBACK"), {}, &ignored);
    }
    connection.forgetTables();
}

} // namespace

// Loads the SQLite driver ahead of its first real use, by opening a database in memory that leaves
// no file behind. Later calls return at once.
void Database::prepareEngine()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const QString name = QStringLiteral("kurandis-engine-check");
    {
        // The handle has to be destroyed before removeDatabase(), which Qt warns about while a
        // QSqlDatabase object still refers to the connection. The block takes care of that.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open(); // the engine library loads with its first connection
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

Database::Database(std::shared_ptr<StoreConnection> connection)
    : m_connection(std::move(connection))
{
}

// Record sets share this connection, so closing it here ends their access as well, even if they
// outlive the Database.
Database::~Database()
{
    close();
}

// Returns false so that a method can end with "return fail(...)". It is const because reading
// methods such as property() record their reasons too.
bool Database::fail(const QString &error) const
{
    m_error = error;
    return false;
}

// The common entry for methods that work on a table: a closed database and an unknown table both
// end here with the reason set. The shared pointer keeps the description alive for its holder even
// if the connection forgets its own.
std::shared_ptr<const TableInfo> Database::openTable(const QString &table)
{
    if (!isOpen()) {
        fail(QStringLiteral("the database is closed"));
        return nullptr;
    }
    QString error;
    std::shared_ptr<const TableInfo> info = m_connection->table(table, &error);
    if (!info)
        fail(error);
    return info;
}

namespace {

// True when the file's header says it is in WAL (bytes 18 and 19 both 2).
bool isWalFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Asking for 20 bytes is what makes offsets 18 and 19 readable. An empty or shorter file fails
    // the size test and counts as not in WAL.
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}

// A connection to the file whose password record could be read, or nullptr.
// `sqlite` is the connection's dialect, to be told the journal it is to use.
std::shared_ptr<StoreConnection> connectAndReadPassword(const QString &path, JournalMode mode, const QString &uriMode,
                                                        QString &record, SqliteDialect *&sqlite)
{
    // The raw pointer refers to a dialect that the connection owns, so it may be used only when a
    // connection is returned and while that connection lives.
    auto dialect = std::make_unique<SqliteDialect>(mode);
    sqlite = dialect.get();
    auto connection = std::make_shared<StoreConnection>(std::move(dialect), path);
    if (!connection->open(sqliteUri(path, uriMode), connectOptions()))
        return nullptr;
    QString ignored;
    const auto query = connection->prepared(QStringLiteral("SELECT value FROM ") + StoreConnection::propertiesTable()
                                                + QStringLiteral(" WHERE key = 'password'"),
                                            &ignored);
    if (!query)
        return nullptr;
    StatementUse use(*query);
    // SQLite reads a file only when a statement needs it, so opening proves little. A file of
    // another kind, or one without the properties table, is found out by this query.
    if (!query->exec() || !query->next())
        return nullptr;
    record = query->value(0).toString();
    return connection;
}

} // namespace

std::unique_ptr<Database> Database::open(const QString &path, const QString &password, OpenError *error)
{
    return open(path, password, error, Options());
}

std::unique_ptr<Database> Database::open(const QString &path, const QString &password, OpenError *error,
                                         const Options &options)
{
    auto report = [error](OpenError e) {
        if (error)
            *error = e;
        return nullptr;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return report(OpenError::Missing);

    // A mode given in the options goes before the one chosen from the file's place. It is still a
    // request, which sharedJournalMode() may turn into Delete further down.
    const JournalMode mode = options.journalMode.value_or(JournalModes::forFile(info.absoluteFilePath()));
    QString record;
    const QString file = info.absoluteFilePath();
    const QString immutable = QStringLiteral("ro&immutable=1");
    std::shared_ptr<StoreConnection> connection;
    SqliteDialect *sqlite = nullptr;
    if (!options.readOnly) {
        connection = connectAndReadPassword(file, mode, QStringLiteral("rw"), record, sqlite);
    } else if (isWalFile(file) && !QFileInfo::exists(file + QStringLiteral("-wal"))) {
        // Everything is in the file itself; a reader in WAL would make the
        // shared-memory and log files beside it, which a read-only place
        // (an archive disc) refuses and a read-only folder must not get.
        connection = connectAndReadPassword(file, mode, immutable, record, sqlite);
    } else {
        // The ordinary read-only connection goes first because it still takes locks and notices
        // other writers. With immutable=1 SQLite assumes that nobody changes the file, so that is
        // kept for when the first attempt yields no password record.
        connection = connectAndReadPassword(file, mode, QStringLiteral("ro"), record, sqlite);
        if (!connection)
            connection = connectAndReadPassword(file, mode, immutable, record, sqlite);
    }
    if (!connection)
        return report(OpenError::NotAStoreFile);
    // The check comes before the steps that may write: the journal mark, the folded copies and the
    // history tables. A wrong password therefore leaves the store's contents as they were.
    if (!PasswordRecord::matches(record, password))
        return report(OpenError::WrongPassword);

    // The journal and the timeout are handed to the dialect before prepareConnection(), so that
    // both are known when the session is set up.
    sqlite->requestJournalMode(sharedJournalMode(*connection, mode));
    sqlite->setBusyTimeout(options.busyTimeoutMs);
    QSqlDatabase db = connection->database();
    if (!connection->dialect().prepareConnection(db))
        return report(OpenError::NotAStoreFile);
    // This runs for a read-only opening too. Its writes then fail, and copies found incomplete are
    // marked stale, so searches do without them.
    bringFoldedCopiesUpToDate(*connection);
    prepareHistory(*connection, info.fileName(), options);
    if (error)
        *error = OpenError::None;
    return std::unique_ptr<Database>(new Database(std::move(connection)));
}

bool Database::create(const QString &path, const QString &password, const DatabaseDef &definition, QString *error)
{
    const QFileInfo target(path);
    if (target.exists()) {
        setError(error, QStringLiteral("%1 exists already").arg(path));
        return false;
    }
    if (!target.absoluteDir().exists()) {
        setError(error, QStringLiteral("there is no folder %1").arg(target.absolutePath()));
        return false;
    }
    // The whole definition is checked before a file is made. Table names are compared case-folded,
    // so "Karty" and "KARTY" count as one table defined twice.
    QSet<QString> tableNames;
    for (const TableDef &table : definition.tables) {
        if (!validTable(table, error))
            return false;
        if (tableNames.contains(table.name.toCaseFolded())) {
            setError(error, QStringLiteral("the table %1 is defined twice").arg(table.name));
            return false;
        }
        tableNames.insert(table.name.toCaseFolded());
    }

    // Built under a temporary name and moved into place whole.
    const QString temporary = FileReplace::temporarySibling(target.absoluteFilePath(), QStringLiteral("new"));
    bool made = false;
    {
        // With the rollback journal the committed store is a single file, so moving that file
        // moves everything. The enclosing block ends the connection before the file is flushed and
        // renamed.
        StoreConnection connection(std::make_unique<SqliteDialect>(JournalMode::Delete), temporary);
        if (!connection.open(sqliteUri(temporary, QStringLiteral("rwc")), connectOptions())) {
            setError(error, QStringLiteral("%1 cannot be written").arg(temporary));
        } else if (connection.execute(QStringLiteral("BEGIN IMMEDIATE"), {}, error)) {
            made = createContents(connection, password, definition, error)
                && connection.execute(QStringLiteral("COMMIT"), {}, error);
            if (!made) {
                QString ignored;
                connection.execute(QStringLiteral("ROLLBACK"), {}, &ignored);
            }
        }
    }
    // Flushed before the move, so that a power failure cannot leave the final name on contents
    // that had not reached the disk.
    if (made && !FileReplace::syncFile(temporary)) {
        setError(error, QStringLiteral("%1 cannot be flushed to the disk").arg(temporary));
        made = false;
    }
    if (made && !FileReplace::moveToNew(temporary, target.absoluteFilePath())) {
        setError(error, QStringLiteral("%1 cannot be made").arg(path));
        made = false;
    }
    // SQLite names its rollback journal after the database with "-journal" added, and an
    // interrupted write can leave one behind. Both are cleared away, and the target name has not
    // been used.
    if (!made) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
    }
    return made;
}

QString Database::filePath() const
{
    return m_connection->filePath();
}

bool Database::isOpen() const
{
    return m_connection->isOpen();
}

JournalMode Database::journalMode() const
{
    // A server keeps its own log; to the program it is a file in WAL, shared safely.
    const auto *sqlite = dynamic_cast<const SqliteDialect *>(&m_connection->dialect());
    return sqlite ? sqlite->journalMode() : JournalMode::Wal;
}

void Database::close()
{
    m_connection->close();
}

std::unique_ptr<RecordSet> Database::openRecordSet(const QString &table, RecordSet::Mode mode, const Criterion &filter,
                                                   const QString &orderBy)
{
    const std::shared_ptr<const TableInfo> info = openTable(table);
    if (!info)
        return nullptr;
    QString error;
    // -1 stands for no order asked for. A field name that is given but unknown is an error and not
    // a silent fallback to the default order.
    int orderField = -1;
    if (!orderBy.isEmpty()) {
        orderField = info->indexOf(orderBy);
        if (orderField < 0) {
            fail(QStringLiteral("the table %1 has no field %2").arg(info->name, orderBy));
            return nullptr;
        }
    }
    std::unique_ptr<RecordSet> set(new RecordSet(m_connection, std::move(info), mode, filter, orderField));
    // The records are read before the set is handed out, so a filter that cannot be compiled shows
    // up here as nullptr with a reason in m_error.
    if (!set->load()) {
        fail(set->lastError());
        return nullptr;
    }
    return set;
}

// Leaves out the engine's tables and the store's bookkeeping, which tableCount() mostly includes.
// A closed database gives an empty list without setting an error.
QStringList Database::tableNames() const
{
    QStringList names;
    if (!isOpen())
        return names;
    for (const QString &name : m_connection->allTableNames()) {
        if (!m_connection->dialect().isEngineTable(name) && !StoreConnection::isBookkeepingTable(name))
            names << name;
    }
    return names;
}

bool Database::hasTable(const QString &name) const
{
    for (const QString &existing : tableNames()) {
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// nullopt can mean a closed database, a missing key or a failed query. m_error is set only when
// the statement cannot be prepared, so a missing key leaves an older message in place.
std::optional<QString> Database::property(const QString &key) const
{
    if (!isOpen())
        return std::nullopt;
    QString error;
    const auto query = m_connection->prepared(QStringLiteral("SELECT value FROM ") + StoreConnection::propertiesTable()
                                                  + QStringLiteral(" WHERE key = ?"),
                                              &error);
    if (!query) {
        fail(error);
        return std::nullopt;
    }
    StatementUse use(*query);
    query->bindValue(0, key);
    if (!query->exec() || !query->next())
        return std::nullopt;
    return query->value(0).toString();
}

bool Database::setProperty(const QString &key, const QString &value)
{
    if (!isOpen())
        return fail(QStringLiteral("the database is closed"));
    // An update first and an insert when there was nothing to update: the
    // same two statements on every engine.
    QString error;
    int changed = 0;
    if (!m_connection->execute(QStringLiteral("UPDATE ") + StoreConnection::propertiesTable()
                                   + QStringLiteral(" SET value = ? WHERE key = ?"),
                               {value, key}, &error, &changed))
        return fail(error);
    // The first call for a key updates 0 records and goes on to insert; a later call updates 1 and
    // stops there.
    if (changed == 0
        && !m_connection->execute(QStringLiteral("INSERT INTO ") + StoreConnection::propertiesTable()
                                      + QStringLiteral(" (key, value) VALUES (?, ?)"),
                                  {key, value}, &error))
        return fail(error);
    return true;
}

// Bookkeeping tables are counted here, unlike in tableNames(). A closed database or an unreadable
// list gives -1, so that it cannot be mistaken for a store with 0 tables.
int Database::tableCount() const
{
    if (!isOpen())
        return -1;
    bool ok = false;
    const QStringList all = m_connection->allTableNames(&ok);
    if (!ok)
        return -1;
    // The engine's tables behind the substring indexes are part of an index, not tables of the file.
    const auto behindIndex = [](const QString &name) {
        return name.startsWith(QLatin1String("kurandis_substrings_"), Qt::CaseInsensitive);
    };
    return int(std::count_if(all.cbegin(), all.cend(), [&](const QString &name) { return !behindIndex(name); }));
}

bool Database::createTextTable(const QString &name, const QList<FieldDef> &fields)
{
    if (!isOpen())
        return fail(QStringLiteral("the database is closed"));
    TableDef table;
    table.name = name;
    table.fields = fields;
    QString error;
    if (!validTable(table, &error))
        return fail(error);
    for (const FieldDef &field : fields) {
        if (field.kind != FieldKind::Text)
            return fail(QStringLiteral("the field %1 is not a text field").arg(field.name));
    }
    // An append may still hold a transaction open, and beginWrite() below could not start a second
    // one inside it.
    m_connection->settleAppend();
    bool ok = false;
    const QStringList existing = m_connection->allTableNames(&ok);
    if (!ok)
        return fail(QStringLiteral("the list of tables cannot be read"));
    // Compared with the full list and not with tableNames(), so a clash with a table hidden there
    // is caught as well.
    for (const QString &other : existing) {
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("the table %1 exists already").arg(name));
    }
    if (!m_connection->beginWrite(&error))
        return fail(error);
    if (!createTable(*m_connection, table, &error) || !m_connection->execute(QStringLiteral("COMMIT"), {}, &error)) {
        // The rollback gets its own error string so that it cannot overwrite the reason for the
        // failure, which is reported next.
        QString ignored;
        m_connection->execute(QStringLiteral("ROLLBACK"), {}, &ignored);
        m_connection->forgetTables();
        return fail(error);
    }
    m_connection->forgetTables();
    return true;
}

bool Database::addField(const QString &table, const FieldDef &field, bool indexed)
{
    const std::shared_ptr<const TableInfo> info = openTable(table);
    if (!info)
        return false;
    QString error;
    // A counter is refused because it would be the key, and the key is settled when the table is
    // made. A name already in the table is refused as well.
    if (!isUsableName(field.name) || info->indexOf(field.name) >= 0 || field.kind == FieldKind::Counter)
        return fail(QStringLiteral("the field %1 cannot be added to %2").arg(field.name, info->name));
    if (field.kind == FieldKind::Text && (field.size < 1 || field.size > MaxTextSize))
        return fail(QStringLiteral("the text field %1 needs a size from 1 to %2").arg(field.name).arg(MaxTextSize));
    // The column, its index and its row in the fields table belong together. If only the column
    // were kept, the store's own list of fields would not match the table.
    const bool added = transaction([&] {
        const SqlDialect &dialect = m_connection->dialect();
        if (!m_connection->execute(QStringLiteral("ALTER TABLE ") + info->quotedName + QStringLiteral(" ADD COLUMN ")
                                       + dialect.columnDefinition(field, false),
                                   {}, &error))
            return false;
        if (indexed
            && !m_connection->execute(QStringLiteral("CREATE INDEX ")
                                          + SqlDialect::quoteIdentifier(QStringLiteral("%1_by_%2").arg(info->name, field.name))
                                          + QStringLiteral(" ON ") + info->quotedName + QStringLiteral(" (")
                                          + SqlDialect::quoteIdentifier(field.name) + QLatin1Char(')'),
                                      {}, &error))
            return false;
        // The number of present fields is the next free position, since positions count from 0
        // without gaps.
        return m_connection->execute(QStringLiteral("INSERT INTO ") + StoreConnection::fieldsTable()
                                         + QStringLiteral(" (table_name, position, field_name, kind, size) VALUES (?, ?, ?, ?, ?)"),
                                     {info->name, int(info->fields.size()), field.name,
                                      StoreConnection::kindName(field.kind),
                                      field.kind == FieldKind::Text ? field.size : 0},
                                     &error);
    });
    m_connection->forgetTables();
    // `error` is set when one of the three statements fails; transaction() has then put only its
    // general message into m_error. When beginning or committing fails, `error` is empty and
    // m_error holds the real reason.
    if (!added)
        return fail(error.isEmpty() ? m_error : error);
    return true;
}

// Reads a table in pages by key. With keys 3, 5 and 9 and a limit of 2, a call with afterKey 0
// gives 3 and 5, a call with afterKey 5 gives 9, and one with afterKey 9 gives an empty list.
// Paging by key and not by offset keeps the place when records are removed between calls.
std::optional<QList<QVariantList>> Database::readRecords(const QString &table, const QStringList &fields,
                                                         qint64 afterKey, int limit)
{
    const std::shared_ptr<const TableInfo> info = openTable(table);
    if (!info)
        return std::nullopt;
    QString error;
    QList<int> indexes;
    // The row key leads the select list, so field i of the request is in column i + 1 and each
    // returned record begins with its key.
    QString columns = info->rowKey;
    for (const QString &field : fields) {
        const int index = info->indexOf(field);
        if (index < 0) {
            fail(QStringLiteral("the table %1 has no field %2").arg(info->name, field));
            return std::nullopt;
        }
        indexes << index;
        columns += QStringLiteral(", ") + SqlDialect::quoteIdentifier(info->fields[index].name);
    }
    m_connection->settleAppend();
    const std::shared_ptr<QSqlQuery> query =
        m_connection->prepared(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT ?")
                                   .arg(columns, info->quotedName, info->rowKey),
                               &error);
    if (!query) {
        fail(error);
        return std::nullopt;
    }
    StatementUse use(*query);
    query->bindValue(0, afterKey);
    query->bindValue(1, limit);
    if (!query->exec()) {
        m_connection->noteFailure(query->lastError());
        fail(query->lastError().text());
        return std::nullopt;
    }
    QList<QVariantList> records;
    while (query->next()) {
        QVariantList record{query->value(0).toLongLong()};
        for (int i = 0; i < indexes.size(); ++i)
            record << FieldValues::fromStorage(info->fields[indexes[i]].kind, query->value(i + 1));
        records << record;
    }
    // next() returns false at the end of the records and also on an error. Without this check a
    // broken read would look like a complete, shorter page.
    if (query->lastError().isValid()) {
        m_connection->noteFailure(query->lastError());
        fail(query->lastError().text());
        return std::nullopt;
    }
    return records;
}

std::optional<qint64> Database::countRecords(const QString &table)
{
    const std::shared_ptr<const TableInfo> info = openTable(table);
    if (!info)
        return std::nullopt;
    QString error;
    const std::shared_ptr<QSqlQuery> query =
        m_connection->prepared(QStringLiteral("SELECT COUNT(*) FROM ") + info->quotedName, &error);
    if (!query) {
        fail(error);
        return std::nullopt;
    }
    // A pending append is committed before the count is taken.
    m_connection->settleAppend();
    StatementUse use(*query);
    if (!query->exec() || !query->next()) {
        m_connection->noteFailure(query->lastError());
        fail(query->lastError().text());
        return std::nullopt;
    }
    return query->value(0).toLongLong();
}

std::optional<int> Database::removeRecords(const QString &table, const QList<qint64> &keys)
{
    const std::shared_ptr<const TableInfo> info = openTable(table);
    if (!info)
        return std::nullopt;
    QString error;
    // Where keys are positions, removing a record would leave a gap in the numbering, so the whole
    // request is refused before a statement runs.
    if (info->keysArePositions) {
        fail(QStringLiteral("records of %1 are never removed: their keys are their positions").arg(info->name));
        return std::nullopt;
    }
    // A few hundred keys a statement: two statement texts at most, each prepared once.
    constexpr int KeysPerStatement = 500;
    int removed = 0;
    // For 1200 keys the statements take 500, 500 and 200, which makes two different texts. An
    // empty list skips the loop and returns 0. The batches are not wrapped in a transaction here,
    // so after a failure the earlier ones stay done unless the caller holds one open.
    for (qsizetype start = 0; start < keys.size(); start += KeysPerStatement) {
        const QList<qint64> some = keys.mid(start, KeysPerStatement);
        QStringList marks;
        QVariantList values;
        for (qint64 key : some) {
            marks << QStringLiteral("?");
            values << key;
        }
        int affected = 0;
        if (!m_connection->execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                                       .arg(info->quotedName, info->rowKey, marks.join(QLatin1Char(','))),
                                   values, &error, &affected)) {
            fail(error);
            return std::nullopt;
        }
        // Adds up what the engine really deleted, so a key without a record adds nothing and the
        // result may be smaller than the list.
        removed += affected;
    }
    return removed;
}

bool Database::compact()
{
    if (!isOpen())
        return fail(QStringLiteral("the database is closed"));
    // A compacting statement such as VACUUM is refused inside a transaction, so an append still
    // open is committed first.
    m_connection->settleAppend();
    QString error;
    for (const QString &statement : m_connection->dialect().compactStatements()) {
        if (!m_connection->execute(statement, {}, &error))
            return fail(error);
    }
    return true;
}

// Runs `work` between a begin and a commit, and rolls back when it returns false or the commit
// fails. `work` must send its statements through this same connection, or they fall outside the
// transaction.
bool Database::transaction(const std::function<bool()> &work)
{
    if (!isOpen())
        return fail(QStringLiteral("the database is closed"));
    m_connection->settleAppend();
    QString error;
    if (!m_connection->beginWrite(&error))
        return fail(error);
    if (work() && m_connection->execute(QStringLiteral("COMMIT"), {}, &error))
        return true;
    QString ignored;
    m_connection->execute(QStringLiteral("ROLLBACK"), {}, &ignored);
    // When `work` itself fails, `error` is still empty and the general message replaces whatever
    // `work` left in m_error. Callers that need the detail keep it in a string of their own, as
    // addField() does.
    return fail(error.isEmpty() ? QStringLiteral("the transaction was rolled back") : error);
}

QFileDevice::Permissions Database::copyPermissions() const
{
    constexpr QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // No copy statement means the store is not a file the engine can copy, so there is no file
    // mode to take over.
    if (m_connection->dialect().copyStatement().isEmpty())
        return ownerOnly;
    // The mask drops execute bits and Qt's separate flags for the current user. A file of mode
    // 0440 gives a copy of 0640: the group's read right is kept and the owner gains writing.
    const QFileDevice::Permissions file = QFile::permissions(filePath()) & modeBits;
    // The owner must be able to read the copy back.
    return file | ownerOnly;
}

bool Database::createEmptyFile(const QString &path, QFileDevice::Permissions permissions, QString *error)
{
    QFile file(path);
    // NewOnly fails if the name is taken, so a file or link already there is not written through.
    const bool made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (made && file.setPermissions(permissions))
        return true;
    // If the mode could not be set, the empty file is removed again, so that no contents go into
    // one with wider rights.
    if (made)
        file.remove();
    setError(error, QStringLiteral("%1 cannot be written").arg(path));
    return false;
}

bool Database::copyTo(const QString &targetPath)
{
    return copyToPath(targetPath, true);
}

bool Database::copyToPath(const QString &targetPath, bool flush)
{
    if (!isOpen())
        return fail(QStringLiteral("the database is closed"));
    const QString statement = m_connection->dialect().copyStatement();
    const QFileInfo target(targetPath);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("there is no folder %1").arg(target.absolutePath()));
    // Canonical paths see through symbolic links, so the store is not replaced by its own copy
    // under another name. For a server store filePath() is no existing file, its canonical path is
    // empty, and an existing target cannot match it.
    if (target.exists()
        && (target.isDir() || target.canonicalFilePath() == QFileInfo(filePath()).canonicalFilePath()))
        return fail(QStringLiteral("%1 cannot be replaced by a copy").arg(targetPath));

    // A copy cannot run inside a transaction: a pending append is committed first.
    m_connection->settleAppend();
    const QString temporary = FileReplace::temporarySibling(target.absoluteFilePath(), QStringLiteral("copy"));
    QString error;
    // The copy holds every record of the file, so whoever may not read the
    // file may not read the copy either: it is made empty with the file's
    // mode (owner only for a server's database) before a byte goes in.
    bool ok = createEmptyFile(temporary, copyPermissions(), &error);
    // Each step runs only if the one before it succeeded. A dialect without a copy statement goes
    // through copyToFile(), which fills the same empty file record by record.
    ok = ok
        && (statement.isEmpty() ? copyToFile(temporary, &error)
                                : m_connection->execute(statement, {QDir::toNativeSeparators(temporary)}, &error));
    if (ok && flush && !FileReplace::syncFile(temporary)) {
        error = QStringLiteral("the copy cannot be flushed to the disk");
        ok = false;
    }
    // The target is touched only now, when the copy is complete. An earlier copy under that name
    // survives a failure in the steps above.
    if (ok && !FileReplace::replace(temporary, target.absoluteFilePath())) {
        error = QStringLiteral("%1 cannot be replaced").arg(targetPath);
        ok = false;
    }
    if (!ok) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        return fail(error);
    }
    return true;
}

namespace {

// A connection to the schema of `fileName` on the server, its session set up;
// nullptr with `detail` when the server cannot be reached or refuses the role.
std::shared_ptr<StoreConnection> connectToServer(const StoreLocation &location, const QString &fileName,
                                                 QString *detail, int lockTimeoutMs = PostgresDialect::LockTimeoutMs)
{
    const DatabaseServer &server = location.server;
    // A location that is incomplete or contradictory is reported before a connection is tried.
    if (const QString problem = server.problem(); !problem.isEmpty()) {
        setError(detail, problem);
        return nullptr;
    }
    auto dialect = std::make_unique<PostgresDialect>(StoreLocation::schemaOf(fileName));
    // Has to be set while the dialect is still held here, as it is moved into the connection on
    // the next line.
    dialect->setLockTimeout(lockTimeoutMs);
    auto connection = std::make_shared<StoreConnection>(std::move(dialect), location.placeOf(fileName));
    if (!connection->open(server, PostgresDialect::connectOptions(server.passwordFile, server.tls))) {
        setError(detail, connection->openError());
        return nullptr;
    }
    QSqlDatabase db = connection->database();
    if (!connection->dialect().prepareConnection(db)) {
        setError(detail, QStringLiteral("the session cannot be set up"));
        return nullptr;
    }
    return connection;
}

// Whether the schema exists; nullopt when the catalogue cannot be read.
std::optional<bool> schemaExists(StoreConnection &connection, const QString &schema, QString *error)
{
    // pg_namespace is PostgreSQL's list of schemas. A failed query must stay apart from "no":
    // open() would otherwise report a store as missing, and create() would go on to make one.
    const auto query = connection.prepared(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), error);
    if (!query)
        return std::nullopt;
    StatementUse use(*query);
    query->bindValue(0, schema);
    if (!query->exec()) {
        setError(error, query->lastError().text());
        return std::nullopt;
    }
    return query->next();
}

} // namespace

std::unique_ptr<Database> Database::open(const StoreLocation &location, const QString &fileName,
                                         const QString &password, OpenError *error)
{
    return open(location, fileName, password, error, Options());
}

// A location without a server is passed to the overload for files. On a server the failures are
// told apart by stage: no connection is Unreachable, no schema is Missing, and a schema without a
// password record is NotAStoreFile.
std::unique_ptr<Database> Database::open(const StoreLocation &location, const QString &fileName,
                                         const QString &password, OpenError *error, const Options &options)
{
    if (!location.isServer())
        return open(location.filePath(fileName), password, error, options);
    auto report = [error](OpenError e) {
        if (error)
            *error = e;
        return nullptr;
    };
    const std::shared_ptr<StoreConnection> connection =
        connectToServer(location, fileName, options.detail, options.busyTimeoutMs);
    if (!connection)
        return report(OpenError::Unreachable);
    QString why;
    const std::optional<bool> exists = schemaExists(*connection, StoreLocation::schemaOf(fileName), &why);
    if (!exists) {
        setError(options.detail, why);
        return report(OpenError::Unreachable);
    }
    if (!*exists)
        return report(OpenError::Missing);
    const auto query = connection->prepared(QStringLiteral("SELECT value FROM ") + StoreConnection::propertiesTable()
                                                + QStringLiteral(" WHERE key = 'password'"),
                                            &why);
    // The block ends the use of the query before the statements that follow it on this connection.
    QString record;
    {
        if (!query)
            return report(OpenError::NotAStoreFile);
        StatementUse use(*query);
        if (!query->exec() || !query->next())
            return report(OpenError::NotAStoreFile);
        record = query->value(0).toString();
    }
    if (!PasswordRecord::matches(record, password))
        return report(OpenError::WrongPassword);
    if (options.readOnly) {
        // Set on the session, so transactions begun later on this connection refuse to write. If
        // the setting fails, the opening fails too, because the caller asked for a store that
        // cannot be changed.
        if (!connection->execute(QStringLiteral("SET default_transaction_read_only = on"), {}, &why))
            return report(OpenError::Unreachable);
    } else {
        // Records written past the store (by hand, by another tool) get their copies.
        bringFoldedCopiesUpToDate(*connection);
    }
    // For a read-only opening this still notes which history tables exist; it returns before
    // making one.
    prepareHistory(*connection, fileName, options);
    if (error)
        *error = OpenError::None;
    return std::unique_ptr<Database>(new Database(connection));
}

bool Database::create(const StoreLocation &location, const QString &fileName, const QString &password,
                      const DatabaseDef &definition, QString *error)
{
    if (!location.isServer())
        return create(location.filePath(fileName), password, definition, error);
    // The same checks as for a file, made before connecting, so a bad definition is reported even
    // when the server cannot be reached.
    QSet<QString> tableNames;
    for (const TableDef &table : definition.tables) {
        if (!validTable(table, error))
            return false;
        if (tableNames.contains(table.name.toCaseFolded())) {
            setError(error, QStringLiteral("the table %1 is defined twice").arg(table.name));
            return false;
        }
        tableNames.insert(table.name.toCaseFolded());
    }
    QString detail;
    const std::shared_ptr<StoreConnection> connection = connectToServer(location, fileName, &detail);
    if (!connection) {
        setError(error, QStringLiteral("the server %1 cannot be reached: %2").arg(location.server.label(), detail));
        return false;
    }
    const QString schema = StoreLocation::schemaOf(fileName);
    const std::optional<bool> exists = schemaExists(*connection, schema, error);
    if (!exists)
        return false;
    if (*exists) {
        setError(error, QStringLiteral("%1 exists already").arg(location.placeOf(fileName)));
        return false;
    }
    // One transaction: the schema is there whole or not at all.
    if (!connection->beginWrite(error))
        return false;
    // PostgreSQL can roll back CREATE SCHEMA and CREATE TABLE like other changes, which is what
    // makes this work. If another workstation makes the schema after the check above, this
    // statement fails and that schema is left alone.
    const bool made = connection->execute(QStringLiteral("CREATE SCHEMA ") + SqlDialect::quoteIdentifier(schema), {}, error)
        && createContents(*connection, password, definition, error)
        && connection->execute(QStringLiteral("COMMIT"), {}, error);
    if (!made) {
        QString ignored;
        connection->execute(QStringLiteral("ROLLBACK"), {}, &ignored);
    }
    return made;
}

// Pass false for `inOwnTransaction` when the caller already holds a transaction on the source;
// this method then neither begins nor ends one there.
bool Database::copyToFile(const QString &temporary, QString *error, bool inOwnTransaction)
{
    // Another engine: a new file made table by table, from one consistent view.
    StoreConnection target(std::make_unique<SqliteDialect>(JournalMode::Delete), temporary);
    if (!target.open(sqliteUri(temporary, QStringLiteral("rwc")), connectOptions())) {
        setError(error, QStringLiteral("%1 cannot be written").arg(temporary));
        return false;
    }
    QString ignored;
    // Tables are read one after another, and the read transaction makes them show the same moment.
    // Without it a record saved in between could appear in one table and be missing from a related
    // one.
    if (inOwnTransaction && !m_connection->execute(m_connection->dialect().beginRead(), {}, error))
        return false;
    bool copied = target.beginWrite(error);
    copied = copied && TableCreation::createBookkeeping(target, error)
        && StoreCopy::copyContents(*m_connection, target, error)
        && target.execute(QStringLiteral("COMMIT"), {}, error);
    // Undoes the target's write only. The temporary file itself is removed by copyToPath().
    if (!copied)
        target.execute(QStringLiteral("ROLLBACK"), {}, &ignored);
    // Ends the read. Nothing was written on this side, so its result does not affect the copy.
    if (inOwnTransaction)
        m_connection->execute(QStringLiteral("COMMIT"), {}, &ignored);
    // Closed before returning, because the caller goes on to flush and rename the file.
    target.close();
    return copied;
}

std::optional<QList<StoreCopy::TableSum>> Database::tableSums()
{
    if (!isOpen()) {
        fail(QStringLiteral("the database is closed"));
        return std::nullopt;
    }
    // A pending append is committed first, so the sums are taken over settled records.
    m_connection->settleAppend();
    QString error;
    auto result = StoreCopy::sums(*m_connection, &error);
    if (!result)
        fail(error);
    return result;
}

// Unlike copyToFile(), this leaves the target's bookkeeping tables and its write transaction to
// the caller. It opens a read transaction on the source alone.
bool Database::copyInto(StoreConnection &target, QString *error)
{
    if (!isOpen()) {
        setError(error, QStringLiteral("the database is closed"));
        return false;
    }
    m_connection->settleAppend();
    if (!m_connection->execute(m_connection->dialect().beginRead(), {}, error))
        return false;
    const bool copied = StoreCopy::copyContents(*m_connection, target, error);
    QString ignored;
    m_connection->execute(QStringLiteral("COMMIT"), {}, &ignored);
    return copied;
}

bool Database::hasHistory() const
{
    return isOpen() && m_connection->hasHistoryTable();
}

void Database::setHistoryContext(std::shared_ptr<HistoryContext> context)
{
    m_connection->setHistory(std::move(context));
}

bool Database::appendHistory(const QList<HistoryLine> &lines)
{
    if (!isOpen())
        return fail(QStringLiteral("the database is closed"));
    if (!m_connection->hasHistoryTable())
        return fail(QStringLiteral("%1 has no history").arg(filePath()));
    QString error;
    // Inside a write that is already open the lines join it, so they are kept or rolled back
    // together with the change they describe. Beginning another transaction there would not work.
    if (m_connection->inWrite()) {
        if (!HistoryChain::append(*m_connection, lines, &error))
            return fail(error);
        return true;
    }
    // `error` carries the reason given by the append. It is empty when the transaction could not
    // begin or commit, and then the message already in m_error is kept.
    return transaction([&] { return HistoryChain::append(*m_connection, lines, &error); })
        || fail(error.isEmpty() ? m_error : error);
}

HistoryChain::Check Database::checkHistory()
{
    if (!isOpen()) {
        // A closed database is reported as Unreadable, so the caller does not take it for a fault
        // in the chain itself.
        HistoryChain::Check closed;
        closed.problem = HistoryChain::Check::Unreadable;
        closed.detail = QStringLiteral("the database is closed");
        return closed;
    }
    m_connection->settleAppend();
    return HistoryChain::check(*m_connection);
}

namespace {

// An open edit that no running program will close (Database::closeStaleOpenEdits).
bool isStale(const OpenEdits::Edit &edit, const HistoryContext &context, const QDateTime &now)
{
    // On the same workstation another session is taken as over, so its edits are stale at once,
    // whatever their age.
    if (edit.workstation == context.workstation && edit.session != context.session)
        return true;
    const QDateTime typed = QDateTime::fromString(edit.timeUtc, Qt::ISODateWithMs);
    // For other workstations only age counts. An edit typed on Monday at 10:00 is not yet stale on
    // Tuesday at 10:00 sharp, but it is a moment later. A time that cannot be read leaves the edit
    // open.
    return typed.isValid() && typed.addDays(1) < now;
}

} // namespace

bool Database::closeOpenEdits()
{
    if (!isOpen())
        return fail(QStringLiteral("the database is closed"));
    if (!m_connection->hasOpenEditsTable())
        return true;
    QString error;
    // The first look is limited to this connection's session and made outside a write, so closing
    // with nothing pending takes no write lock.
    const std::optional<QList<OpenEdits::Edit>> pending =
        OpenEdits::read(*m_connection, {{}, 0, m_connection->history().session}, &error);
    if (!pending)
        return fail(error);
    if (pending->isEmpty())
        return true;
    // The edits are read again inside the transaction, because the first list may be out of date
    // by the time the write begins. What is closed is thus what is there at that moment.
    return transaction([&] {
               const auto edits = OpenEdits::read(*m_connection, {{}, 0, m_connection->history().session}, &error);
               return edits && OpenEdits::close(*m_connection, *edits, &error);
           })
        || fail(error.isEmpty() ? m_error : error);
}

bool Database::closeStaleOpenEdits()
{
    if (!isOpen())
        return fail(QStringLiteral("the database is closed"));
    if (!m_connection->hasOpenEditsTable())
        return true;
    const HistoryContext &context = m_connection->history();
    // Taken once, so the look and the later write judge age by the same moment.
    const QDateTime now = context.currentTime().toUTC();
    // Used on both readings, so the edits closed in the write pass the same test as those that led
    // to it.
    const auto stale = [&](const QList<OpenEdits::Edit> &edits) {
        QList<OpenEdits::Edit> found;
        for (const OpenEdits::Edit &edit : edits) {
            if (isStale(edit, context, now))
                found << edit;
        }
        return found;
    };
    QString error;
    // A look first, which costs no write when nothing is left over (nearly always).
    const std::optional<QList<OpenEdits::Edit>> pending = OpenEdits::read(*m_connection, {}, &error);
    if (!pending)
        return fail(error);
    if (stale(*pending).isEmpty())
        return true;
    // Taken again inside the write: another workstation may have closed them meanwhile.
    return transaction([&] {
               // If others have closed them all meanwhile, the filtered list is empty and close()
               // gets nothing to do.
               const auto edits = OpenEdits::read(*m_connection, {}, &error);
               return edits && OpenEdits::close(*m_connection, stale(*edits), &error);
           })
        || fail(error.isEmpty() ? m_error : error);
}
