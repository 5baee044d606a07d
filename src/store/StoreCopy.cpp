/*
 * Copies the contents of one open store connection into another and sums up each table so that two
 * stores can be compared. The copy writes properties first, then takes each program table in turn:
 * it is made, filled and given its counter, and the first failure ends the work with what was
 * written left to the caller's transaction. The sums go over the same list of tables in key order,
 * hashing values after conversion from their stored form.
 */
#include "store/StoreCopy.h"

#include "store/FieldValues.h"
#include "store/StoreConnection.h"
#include "store/TableCreation.h"
#include "store/TextFolding.h"

#include <QCryptographicHash>
#include <QSqlError>

namespace StoreCopy {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// An empty list means either that there are no program tables or that reading them failed; only
// the text in `error` tells the two apart, so callers look at it.
QStringList programTables(StoreConnection &connection, QString *error)
{
    bool ok = false;
    const QStringList all = connection.allTableNames(&ok);
    if (!ok) {
        setError(error, QStringLiteral("the list of tables cannot be read"));
        return {};
    }
    QStringList names;
    for (const QString &name : all) {
        if (!connection.dialect().isEngineTable(name) && !StoreConnection::isBookkeepingTable(name))
            names << name;
    }
    return names;
}

// The table as the store made it, for making it again elsewhere.
TableDef definitionOf(const TableInfo &info)
{
    TableDef table;
    table.name = info.name;
    table.fields = info.fields;
    // Only an integer key is named as the key field; for a table with another kind of key, or
    // none, `keyField` stays unset.
    if (info.keyField >= 0 && info.fields[info.keyField].kind == FieldKind::Integer)
        table.keyField = info.fields[info.keyField].name;
    // Indexes and folded copies come from the schema, not from the table that was read, so a table
    // unknown to the schema gets neither. Schema fields that the table lacks are passed over, and
    // names are taken as the table spells them.
    if (const TableDef *known = Schema::anyTable(info.name)) {
        for (const QString &field : known->indexedFields)
            if (info.indexOf(field) >= 0)
                table.indexedFields << info.fields[info.indexOf(field)].name;
        for (const QString &field : known->foldedFields)
            if (info.indexOf(field) >= 0)
                table.foldedFields << info.fields[info.indexOf(field)].name;
        table.foldedPartsSearched = known->foldedPartsSearched;
    }
    return table;
}

bool copyProperties(StoreConnection &from, StoreConnection &to, QString *error)
{
    const auto query = from.prepared(QStringLiteral("SELECT key, value FROM ") + StoreConnection::propertiesTable(), error);
    if (!query)
        return false;
    // Collected before anything is written, so that the inner block can finish the SELECT before
    // the first INSERT runs.
    QList<std::pair<QString, QString>> properties;
    {
        StatementUse use(*query);
        if (!query->exec()) {
            setError(error, query->lastError().text());
            return false;
        }
        while (query->next())
            properties.append({query->value(0).toString(), query->value(1).toString()});
    }
    for (const auto &[key, value] : std::as_const(properties)) {
        // The journal mark says how one file was shared; it is no property of the data.
        if (key == QLatin1String("journal") || key.startsWith(QLatin1String("counter ")))
            continue; // the counters' marks are the engine's, copied with their tables
        if (!to.execute(QStringLiteral("INSERT INTO ") + StoreConnection::propertiesTable()
                            + QStringLiteral(" (key, value) VALUES (?, ?)"),
                        {key, value}, error))
            return false;
    }
    return true;
}

bool copyRecords(StoreConnection &from, StoreConnection &to, const TableInfo &source, const TableDef &made,
                 QString *error)
{
    QStringList columns;
    for (const FieldDef &field : source.fields)
        columns << SqlDialect::quoteIdentifier(field.name);
    // Positions in `source.fields` of the fields with folded copies. Columns and row values must
    // keep one order, fields first and folded copies after: with fields id, name, city and name
    // folded, this holds 1, and each row has four values for four marks.
    QList<int> folded;
    for (const QString &field : made.foldedFields) {
        folded << source.indexOf(field);
        columns << SqlDialect::quoteIdentifier(Schema::foldedColumn(field));
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO ") + source.quotedName + QStringLiteral(" (")
        + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
        + QLatin1Char(')');
    const auto read = from.prepared(QStringLiteral("SELECT ") + source.columnList + QStringLiteral(" FROM ")
                                        + source.quotedName + QStringLiteral(" ORDER BY ") + source.rowKey,
                                    error);
    if (!read)
        return false;
    StatementUse use(*read);
    if (!read->exec()) {
        setError(error, read->lastError().text());
        return false;
    }
    // Read whole first: a connection of some engines runs one statement at a time.
    QList<QVariantList> rows;
    while (read->next()) {
        QVariantList row;
        for (int c = 0; c < source.fields.size(); ++c)
            row << read->value(c);
        for (int field : std::as_const(folded)) {
            // The folded text is computed afresh from the source value. A null stays a null of
            // string type, so it does not turn into an empty text.
            const QVariant value = row.at(field);
            row << (value.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                   : QVariant(TextFolding::foldedText(value.toString())));
        }
        rows << row;
    }
    // next() returns false at the end and on an error alike; without this check a read broken off
    // halfway would pass for a complete copy.
    if (read->lastError().isValid()) {
        setError(error, read->lastError().text());
        return false;
    }
    for (const QVariantList &row : std::as_const(rows)) {
        QString why;
        if (!to.execute(insert, row, &why)) {
            setError(error, QStringLiteral("%1: %2").arg(source.name, why));
            return false;
        }
    }
    return true;
}

// Takes the larger of the engine's counter mark and the highest key present. With a mark of 120
// and a highest key of 118 the copy goes on from 120, so keys of removed records are not given out
// again; if the mark cannot be read it counts as 0 and 118 is used.
bool copyCounterMark(StoreConnection &from, StoreConnection &to, const TableInfo &source, QString *error)
{
    if (source.keyField < 0)
        return true;
    const QString column = source.fields[source.keyField].name;
    QVariantList values;
    const auto query = from.prepared(from.dialect().counterMarkQuery(source.name, column, &values), error);
    qint64 mark = 0;
    if (query) {
        StatementUse use(*query);
        for (int i = 0; i < values.size(); ++i)
            query->bindValue(i, values[i]);
        if (query->exec() && query->next())
            mark = query->value(0).toLongLong();
    }
    // A key field that is not a counter, or one read wrong: the highest key is the mark.
    const auto highest = from.prepared(QStringLiteral("SELECT max(") + SqlDialect::quoteIdentifier(column)
                                           + QStringLiteral(") FROM ") + source.quotedName,
                                       error);
    if (!highest)
        return false;
    {
        StatementUse use(*highest);
        if (!highest->exec()) {
            setError(error, highest->lastError().text());
            return false;
        }
        // On an empty table max() still gives one row, holding null, which converts to 0 and
        // leaves the mark as it was.
        if (highest->next())
            mark = std::max(mark, highest->value(0).toLongLong());
    }
    for (const auto &[sql, bound] : to.dialect().setCounterMark(source.name, column, mark)) {
        if (!to.execute(sql, bound, error))
            return false;
    }
    return true;
}

// Each value is framed so that neighbours cannot run together: "ab", "c" is hashed as 2:ab 1:c and
// "a", "bc" as 1:a 2:bc, each after a leading byte 2. Null is the single byte 1, which keeps it
// apart from an empty text. The length counts UTF-8 bytes, not characters.
void addToSum(QCryptographicHash &hash, const QVariant &value)
{
    if (value.isNull()) {
        hash.addData(QByteArrayView("\x01", 1));
        return;
    }
    const QByteArray bytes = value.toString().toUtf8();
    const QByteArray length = QByteArray::number(bytes.size()) + ':';
    hash.addData(QByteArrayView("\x02", 1));
    hash.addData(length);
    hash.addData(bytes);
}

} // namespace

bool copyContents(StoreConnection &from, StoreConnection &to, QString *error)
{
    if (!copyProperties(from, to, error))
        return false;
    const QStringList tables = programTables(from, error);
    if (tables.isEmpty() && error && !error->isEmpty())
        return false;
    for (const QString &name : tables) {
        const std::shared_ptr<const TableInfo> source = from.table(name, error);
        if (!source)
            return false;
        const TableDef made = definitionOf(*source);
        // The order matters: records need their table, and the counter is set last, after rows
        // have been inserted with their own keys.
        if (!TableCreation::createTable(to, made, error) || !copyRecords(from, to, *source, made, error)
            || !copyCounterMark(from, to, *source, error))
            return false;
    }
    // table() keeps what it once read, so descriptions cached on `to` are dropped and the next
    // lookup sees the tables just made.
    to.forgetTables();
    return true;
}

std::optional<QList<TableSum>> sums(StoreConnection &connection, QString *error)
{
    QList<TableSum> result;
    // A local text, so that a failure is noticed even when the caller passes no `error` or one
    // that already holds a message.
    QString why;
    const QStringList tables = programTables(connection, &why);
    if (!why.isEmpty()) {
        setError(error, why);
        return std::nullopt;
    }
    for (const QString &name : tables) {
        const std::shared_ptr<const TableInfo> info = connection.table(name, error);
        if (!info)
            return std::nullopt;
        const auto query = connection.prepared(QStringLiteral("SELECT ") + info->columnList + QStringLiteral(" FROM ")
                                                   + info->quotedName + QStringLiteral(" ORDER BY ") + info->rowKey,
                                               error);
        if (!query)
            return std::nullopt;
        StatementUse use(*query);
        if (!query->exec()) {
            setError(error, query->lastError().text());
            return std::nullopt;
        }
        TableSum sum;
        sum.table = info->name;
        // A new hash for each table, so a difference points to the table it is in. An empty table
        // gives 0 rows and the hash of no data.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        while (query->next()) {
            ++sum.rows;
            for (int c = 0; c < info->fields.size(); ++c)
                addToSum(hash, FieldValues::fromStorage(info->fields[c].kind, query->value(c)));
        }
        if (query->lastError().isValid()) {
            setError(error, query->lastError().text());
            return std::nullopt;
        }
        sum.checksum = hash.result();
        result << sum;
    }
    return result;
}

} // namespace StoreCopy
