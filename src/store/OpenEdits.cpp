/*
 * Keeps the rows of the open edits table and turns them into history lines. open() stores the old
 * value with the context's user and time, read() fetches rows by filter, and close() deletes them,
 * compares each old value with the stored one and hands the differences to HistoryChain::append().
 * That comparison is between texts, so old values must have been made the way historyText() makes
 * them. Deletion and history line belong to the caller's one transaction.
 */
#include "store/OpenEdits.h"

#include "store/FieldValues.h"
#include "store/HistoryChain.h"
#include "store/HistoryEvents.h"
#include "store/Schema.h"
#include "store/StoreConnection.h"

#include <QHash>
#include <QSqlError>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString quotedTable()
{
    return SqlDialect::quoteIdentifier(Schema::openEditsTable());
}

// The fields after "Id", in table order.
QStringList editFields()
{
    // "Id" is left out because open() does not supply it; read() puts it in front itself. The
    // order here fixes the positions both of them use.
    QStringList names;
    const QList<FieldDef> &fields = Schema::openEditsDefinition().fields;
    for (int i = 1; i < fields.size(); ++i)
        names << SqlDialect::quoteIdentifier(fields[i].name);
    return names;
}

// Returns false so that a bool function can return the call itself; read() ignores the result and
// returns nullopt.
bool failed(StoreConnection &connection, const QSqlQuery &query, QString *error)
{
    connection.noteFailure(query.lastError());
    setError(error, query.lastError().text());
    return false;
}

} // namespace

namespace OpenEdits {

std::optional<QList<Edit>> read(StoreConnection &connection, const Filter &filter, QString *error)
{
    QStringList conditions;
    QVariantList values;
    if (!filter.table.isEmpty()) {
        conditions << QStringLiteral("\"Tabela\" = ?");
        values << filter.table;
    }
    // The key is compared as text, the form Edit::key has. A filter with only key 7 and a session
    // gives "Klucz" = ? AND "Sesja" = ?, bound to "7" and the session in that order.
    if (filter.key > 0) {
        conditions << QStringLiteral("\"Klucz\" = ?");
        values << QString::number(filter.key);
    }
    if (!filter.session.isEmpty()) {
        conditions << QStringLiteral("\"Sesja\" = ?");
        values << filter.session;
    }
    QString sql = QStringLiteral("SELECT \"Id\", ") + editFields().join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + quotedTable();
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY \"Id\"");
    if (connection.inWrite())
        sql += connection.dialect().lockingRead();
    const auto query = connection.prepared(sql, error);
    if (!query)
        return std::nullopt;
    StatementUse use(*query);
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values[i]);
    if (!query->exec()) {
        failed(connection, *query, error);
        return std::nullopt;
    }
    QList<Edit> edits;
    while (query->next()) {
        Edit edit;
        edit.id = query->value(0).toLongLong();
        edit.session = query->value(1).toString();
        edit.workstation = query->value(2).toString();
        edit.user = query->value(3).toString();
        edit.table = query->value(4).toString();
        edit.key = query->value(5).toString();
        edit.patient = query->value(6).toLongLong();
        edit.field = query->value(7).toString();
        edit.before = query->value(8).toString();
        edit.timeUtc = query->value(9).toString();
        edit.timeLocal = query->value(10).toString();
        edits << edit;
    }
    // The loop also ends when fetching fails, and a partial list must not pass for the whole one.
    if (query->lastError().isValid()) {
        failed(connection, *query, error);
        return std::nullopt;
    }
    return edits;
}

bool open(StoreConnection &connection, Edit edit, QString *error)
{
    // The id, session, user, workstation and times in the passed `edit` are ignored.
    const HistoryContext &context = connection.history();
    const QDateTime now = context.currentTime();
    const QStringList fields = editFields();
    QStringList placeholders;
    for (int i = 0; i < fields.size(); ++i)
        placeholders << QStringLiteral("?");
    const auto insert = connection.prepared(QStringLiteral("INSERT INTO ") + quotedTable() + QStringLiteral(" (")
                                                + fields.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                                + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                            error);
    if (!insert)
        return false;
    StatementUse use(*insert);
    // In the order of editFields(), one value for each placeholder.
    const QVariantList values = {
        context.session,
        context.workstation,
        context.user,
        edit.table,
        edit.key,
        edit.patient,
        edit.field,
        edit.before,
        now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")),
        now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
    };
    for (int i = 0; i < values.size(); ++i)
        insert->bindValue(i, values[i]);
    if (!insert->exec())
        return failed(connection, *insert, error);
    return true;
}

bool close(StoreConnection &connection, const QList<Edit> &edits, QString *error)
{
    QList<HistoryLine> lines;
    // Several edits of one record read it once. A record that is gone is remembered too, as
    // nullopt.
    QHash<QString, std::optional<QList<QVariant>>> records; // by table and key: the record as stored
    const QString remove = QStringLiteral("DELETE FROM ") + quotedTable() + QStringLiteral(" WHERE \"Id\" = ?");
    for (const Edit &edit : edits) {
        // The delete comes first because its row count decides who writes the line: 1 means this
        // call closed the edit, 0 that the row was already gone.
        int removed = 0;
        if (!connection.execute(remove, {edit.id}, error, &removed))
            return false;
        if (removed != 1)
            continue; // closed elsewhere, with its line
        const std::shared_ptr<const TableInfo> table = connection.table(edit.table, error);
        const int field = table ? table->indexOf(edit.field) : -1;
        // The edit is already deleted at this point, so it ends without a line.
        if (field < 0)
            continue; // a table or field no longer there has nothing to compare with
        // The separator keeps pairs apart: table "A1" with key "2" and table "A" with key "12"
        // would otherwise both read "A12".
        const QString recordKey = edit.table + QChar(0x1F) + edit.key;
        if (!records.contains(recordKey)) {
            const auto query = connection.prepared(table->selectByKey, error);
            if (!query)
                return false;
            StatementUse use(*query);
            query->bindValue(0, edit.key.toLongLong());
            if (!query->exec())
                return failed(connection, *query, error);
            std::optional<QList<QVariant>> row;
            // With no row found, `row` stays empty and the value after is an empty text, so an
            // edit with a non-empty old value still gets its line. The columns are taken to be in
            // the order of `table->fields`.
            if (query->next()) {
                row.emplace(table->fields.size());
                for (int c = 0; c < row->size(); ++c)
                    (*row)[c] = query->value(c);
            }
            records.insert(recordKey, row);
        }
        const std::optional<QList<QVariant>> &row = records.value(recordKey);
        const QString after = row ? historyText(*table, field, row->at(field)) : QString();
        // Typed back to what it was: nothing changed, so nothing to record.
        if (after == edit.before)
            continue;
        HistoryLine line;
        line.event = HistoryEvent::Changed;
        line.table = edit.table;
        line.key = edit.key;
        line.patient = edit.patient;
        line.field = table->fields[field].name;
        line.before = edit.before;
        line.after = after;
        // A set time makes append() keep the user and workstation given here instead of the
        // current ones. The key and hash are left for append() to fill.
        line.timeUtc = edit.timeUtc;
        line.timeLocal = edit.timeLocal;
        line.user = edit.user;
        line.workstation = edit.workstation;
        lines << line;
    }
    // Called once after the loop, so the lines follow the order of `edits`. With nothing changed
    // the list is empty and append() returns true at once.
    return HistoryChain::append(connection, lines, error);
}

QString historyText(const TableInfo &table, int field, const QVariant &stored)
{
    // Secret fields give an empty text whatever is stored, so no value of theirs reaches a history
    // line through here.
    if (table.secret.value(field))
        return {};
    const QVariant v = FieldValues::fromStorage(table.fields[field].kind, stored);
    if (v.isNull())
        return {};
    // QVariant would write "true" and "false"; changing the spelling would make open edits stored
    // earlier look changed.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

} // namespace OpenEdits
