#pragma once

#include "store/Criterion.h"
#include "store/Schema.h"
#include "store/StoreFailure.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <utility>

class QSqlDatabase;
struct TableInfo;
class QSqlError;

// What differs between database engines: column types, the hidden row key, text
// comparison, the catalogue, copying. One small class per engine; everything
// above it (Database, RecordSet, the criteria) is written once.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // A table or field name as a quoted SQL identifier; any name, "6" included.
    static QString quoteIdentifier(const QString &name);

    // The Qt SQL driver name.
    virtual QString driverName() const = 0;
    // Installs the text comparison functions and the per-connection settings
    // once the connection is open; false when the engine refuses.
    virtual bool prepareConnection(QSqlDatabase &db) const = 0;
    // Statements that make what prepareConnection() and the tables rely on
    // (functions, collations) in a new, empty database; run before its tables are made.
    virtual QStringList setUpStatements() const { return {}; }
    // Whether a statement without bound values may be prepared (some engines
    // prepare only queries and changes of rows, not BEGIN or CREATE).
    virtual bool preparesEveryStatement() const { return true; }

    // The column naming each row of a table, stable for the row's life:
    // `quotedKeyColumn` when the table has a counter or key field (empty when
    // not), or a hidden one.
    virtual QString rowKeyOf(const QString &quotedKeyColumn) const = 0;
    // The definition of a hidden row key column for a table without a key
    // field; empty when the engine keeps one of its own.
    virtual QString hiddenRowKeyDefinition() const { return {}; }
    // The definition of one column in CREATE TABLE; `isKey` for a whole-number key field.
    virtual QString columnDefinition(const FieldDef &field, bool isKey) const = 0;
    // The type of a folded copy column: compared and ordered code point by code point.
    virtual QString foldedColumnType() const { return QStringLiteral("TEXT"); }
    // Appends a record to `table` with every field at its default and makes
    // its key known: when insertReturnsKey(), the statement gives the key as
    // the first column of its one row, and may give every field after it, in
    // table order, as stored. Run inside a write transaction, so that a cancelled append
    // gives its key back.
    virtual QString insertEmptyRow(const TableInfo &table) const = 0;
    // A statement run after CREATE TABLE that gives a record appended without
    // a key its key, for a table whose key field `keyField` the engine does
    // not fill itself; empty when it does.
    virtual QString keyTrigger(const QString &, const QString &) const { return {}; }
    // Whether the engine checks the folded copies' indexes when a database is
    // opened (a file another program wrote may lack them).
    virtual bool checksIndexesAtOpen() const { return true; }
    virtual bool insertReturnsKey() const { return false; }
    // Statements starting a transaction that holds the right to write the
    // database until it ends; every connection to the database takes the
    // same right, so writers take turns as on one file. One of them may be
    // several joined by ";", sent at once where the engine allows it.
    virtual QStringList beginWrite() const = 0;
    // Starts a transaction that reads one consistent state of the whole database.
    virtual QString beginRead() const = 0;
    // Appended to a SELECT of one row read in order to write it: keeps the row
    // from other writers until the transaction ends.
    virtual QString lockingRead() const { return {}; }
    // A statement setting how long a write waits for another connection's
    // lock: the engine's usual wait, or only briefly (a save while typing).
    virtual QString lockWait(bool wait) const = 0;
    // The kind of failure an error of the driver reports.
    virtual StoreFailure failureOf(const QSqlError &error) const = 0;

    // SQL for one text test with one placeholder, and the value bound to it.
    virtual QString textTest(Criterion::Test test, const QString &quotedColumn) const = 0;
    virtual QVariant textTestValue(Criterion::Test test, const QString &text) const = 0;
    // SQL, with one placeholder, true when the text in `quotedColumn` holds the
    // bound text anywhere, letter case counting (the folded copies compare so).
    virtual QString holdsText(const QString &quotedColumn) const = 0;
    // --- the substring index: a search for a part of a field with a folded
    // copy (TableDef::foldedFields) costs what it finds, not what the table holds.
    //
    // Statements that give the folded copy of `field` in `table` its substring
    // index and keep it right through every write of the copy, within the
    // writing transaction, whoever writes; they fill it from the records
    // there are. Run once inside a write, after the copy is filled.
    virtual QStringList createSubstringIndex(const QString &table, const QString &field) const = 0;
    // A query with one placeholder, bound to substringValue(part), giving in
    // one column "kurandis_key" the row keys of exactly the records of `table` whose
    // folded copy of `field` holds `foldedPart` (already folded, not empty).
    // The store adds "kurandis_key >= ?", ORDER BY and LIMIT 1 around it.
    virtual QString substringKeys(const QString &table, const QString &field, const QString &foldedPart) const = 0;
    virtual QVariant substringValue(const QString &foldedPart) const = 0;

    // The table read in key order, passing over its indexes: for a search that
    // is likely to match soon after where it starts.
    virtual QString inKeyOrder(const QString &quotedTable) const = 0;
    // An ORDER BY term that sorts text as Polish is sorted.
    virtual QString orderByText(const QString &quotedColumn) const = 0;

    // A query listing every table of the database in one column "name", the
    // engine's own ones included.
    virtual QString tableNamesQuery() const = 0;
    // A query with one placeholder (the table name) listing its columns in
    // table order: "name", the declared type "type", and "pk", the column's
    // place in the primary key (0 when not part of it).
    virtual QString columnsQuery() const = 0;
    // A table the engine keeps for itself.
    virtual bool isEngineTable(const QString &name) const = 0;
    // The longest table, field or index name the engine keeps whole, in UTF-8
    // bytes; 0 when there is no limit.
    virtual int maxNameBytes() const { return 0; }

    // A query for the highest value the counter `column` of `table` has given
    // out, with its bound values; no row, or no value, when it has given none.
    virtual QString counterMarkQuery(const QString &table, const QString &column, QVariantList *values) const = 0;
    // Statements, each with its bound values, that make the counter go on
    // after `mark` (run after records with their keys were copied in).
    virtual QList<std::pair<QString, QVariantList>> setCounterMark(const QString &table, const QString &column,
                                                                   qint64 mark) const = 0;

    // A statement with one placeholder (the target file) writing a consistent
    // copy of the open database; empty when the engine has no such thing.
    virtual QString copyStatement() const = 0;
    // The statements that give the room of removed rows back (Database::compact);
    // empty where the engine does it by itself.
    virtual QStringList compactStatements() const { return {}; }
};
