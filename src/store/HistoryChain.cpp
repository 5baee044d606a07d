/*
 * Appends lines to the history table and checks the chain they form. append() takes the next key
 * and previous hash from the tail the connection remembers, or from readTail() when there is none,
 * and moves that tail on after each insert. check() reads the rows back in key order, recomputes
 * each hash with HistoryLine::chainedHash(), then compares the last key with the counter through
 * readCounterMark(). Both go by column position, so the order of the fields in the schema, in
 * HistoryLine::hashedValues() and in the loops here must agree.
 */
#include "store/HistoryChain.h"

#include "store/HistoryContext.h"
#include "store/Schema.h"
#include "store/StoreConnection.h"
#include "store/TableInfo.h"
#include "store/TextFolding.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A null `error` is allowed here: the text is then dropped.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString quotedHistory()
{
    return SqlDialect::quoteIdentifier(Schema::historyTable());
}

// The columns in schema order. append() binds and check() reads by that position, so reordering
// the schema's fields shifts both.
QString fieldList()
{
    QStringList names;
    for (const FieldDef &field : Schema::historyDefinition().fields)
        names << SqlDialect::quoteIdentifier(field.name);
    return names.join(QStringLiteral(", "));
}

// The highest key the counter has given out; 0 when none.
bool readCounterMark(StoreConnection &connection, qint64 *mark, QString *error)
{
    QVariantList values;
    const QString sql = connection.dialect().counterMarkQuery(Schema::historyTable(), QStringLiteral("Id"), &values);
    const auto query = connection.prepared(sql, error);
    if (!query)
        return false;
    StatementUse use(*query);
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values[i]);
    if (!query->exec()) {
        connection.noteFailure(query->lastError());
        setError(error, query->lastError().text());
        return false;
    }
    *mark = query->next() ? query->value(0).toLongLong() : 0;
    return true;
}

// The key the next line gets and the hash it chains on, in one read: the
// last line and the counter's mark. Keys go on past the mark: a last line
// taken out leaves its key unused for good, so the gap it leaves stays for
// the check to find.
bool readTail(StoreConnection &connection, qint64 *nextId, QString *previousHash, QString *error)
{
    // counterMarkQuery() fills `values` for the placeholders in its text. It stands first in the
    // statement and nothing else there has a placeholder, so they bind from 0.
    QVariantList values;
    const QString mark = connection.dialect().counterMarkQuery(Schema::historyTable(), QStringLiteral("Id"), &values);
    // The one-row "one" with a LEFT JOIN yields a row even when the history is empty. Id and Hash
    // are then null and read as 0 and an empty string, so with a mark of 0 the first line gets key
    // 1 and chains on nothing. With last key 7 and mark 9 the next key is 10, and check() later
    // reports 8–9 as missing.
    const auto query = connection.prepared(QStringLiteral("SELECT (") + mark
                                               + QStringLiteral("), last.\"Id\", last.\"Hash\" FROM (SELECT 1) AS one"
                                                                " LEFT JOIN (SELECT \"Id\", \"Hash\" FROM ")
                                               + quotedHistory()
                                               + QStringLiteral(" ORDER BY \"Id\" DESC LIMIT 1) AS last ON 1 = 1"),
                                           error);
    if (!query)
        return false;
    StatementUse use(*query);
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values[i]);
    if (!query->exec() || !query->next()) {
        connection.noteFailure(query->lastError());
        setError(error, query->lastError().text());
        return false;
    }
    *nextId = std::max(query->value(0).toLongLong(), query->value(1).toLongLong()) + 1;
    *previousHash = query->value(2).toString();
    return true;
}

} // namespace

namespace HistoryChain {

bool append(StoreConnection &connection, QList<HistoryLine> lines, QString *error)
{
    if (lines.isEmpty())
        return true;
    qint64 nextId = 0;
    QString previousHash;
    // A remembered tail spares the read. Its `lastId` is the key last inserted, so the next one
    // follows directly.
    if (const auto &tail = connection.historyTail()) {
        nextId = tail->lastId + 1;
        previousHash = tail->hash;
    } else if (!readTail(connection, &nextId, &previousHash, error)) {
        return false;
    }

    const HistoryContext &context = connection.history();
    // Taken once, so every line stamped in this call carries the same instant, and the UTC and
    // local texts agree.
    const QDateTime now = context.currentTime();
    const QString timeUtc = now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    const QString timeLocal = now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    const int fieldCount = int(Schema::historyDefinition().fields.size());
    // The user's folded copy, which the window's filter seeks, where the file
    // has it (one that could not be brought up to date goes without).
    const std::shared_ptr<const TableInfo> info = connection.table(Schema::historyTable(), error);
    if (!info)
        return false;
    // An empty name means there is no folded copy to fill; the column and its placeholder are then
    // left out together.
    const QString userCopy = info->foldedColumn(info->indexOf(QStringLiteral("Uzytkownik")));
    QStringList placeholders;
    for (int i = 0; i < fieldCount + (userCopy.isEmpty() ? 0 : 1); ++i)
        placeholders << QStringLiteral("?");
    const auto insert = connection.prepared(QStringLiteral("INSERT INTO ") + quotedHistory() + QStringLiteral(" (")
                                                + fieldList() + (userCopy.isEmpty() ? QString() : QStringLiteral(", ") + userCopy)
                                                + QStringLiteral(") VALUES (")
                                                + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                            error);
    if (!insert)
        return false;
    for (HistoryLine &line : lines) {
        line.id = nextId++;
        // An empty `timeUtc` marks a line without a time of its own. One that has it keeps all
        // four values, as the lines from OpenEdits::close() do.
        if (line.timeUtc.isEmpty()) {
            line.timeUtc = timeUtc;
            line.timeLocal = timeLocal;
            line.user = context.user;
            line.workstation = context.workstation;
        }
        // Must come after the key and the stamps are set, since the hash covers them; a later
        // change to any of these fields would make check() report the line.
        line.hash = line.chainedHash(previousHash);
        previousHash = line.hash;
        StatementUse use(*insert);
        insert->bindValue(0, line.id);
        const QStringList values = line.hashedValues();
        // Starts at 1 because the key is bound above as a number. Index 8 is the patient, also
        // bound as a number, although the hash takes its decimal text.
        for (int i = 1; i < values.size(); ++i) {
            if (i == 8)
                insert->bindValue(i, line.patient);
            else
                insert->bindValue(i, values[i]);
        }
        // The hash is the last schema field: with the 13 columns check() reads, the values fill 0
        // to 11 and the hash 12. The folded copy, if there is one, follows at 13.
        insert->bindValue(fieldCount - 1, line.hash);
        if (!userCopy.isEmpty())
            insert->bindValue(fieldCount, TextFolding::foldedText(line.user));
        if (!insert->exec()) {
            connection.noteFailure(insert->lastError());
            setError(error, insert->lastError().text());
            return false;
        }
        // Moved only after a successful insert. When a later line fails, the tail stands at the
        // last line inserted, and the earlier lines remain in the caller's transaction.
        connection.setHistoryTail({line.id, line.hash});
    }
    return true;
}

QString Check::message() const
{
    switch (problem) {
    case None:
        if (openEdits > 0) {
            return QStringLiteral("Historia jest nienaruszona (wierszy: %1). Pola w trakcie pisania: %2;"
                                  " ich wiersze powstaną po opuszczeniu pola.")
                .arg(lines)
                .arg(openEdits);
        }
        return QStringLiteral("Historia jest nienaruszona (wierszy: %1).").arg(lines);
    case Changed:
        return QStringLiteral("Wiersz %1 historii nie pasuje do łańcucha: zmieniono go.").arg(lineId);
    case Missing:
        // A gap of several lines is shown as a range, a single one by its number: 3 and 4 give
        // "3–4", 3 and 3 give "3".
        if (lastMissing > lineId)
            return QStringLiteral("Brak wierszy %1–%2 historii: usunięto je.").arg(lineId).arg(lastMissing);
        return QStringLiteral("Brak wiersza %1 historii: usunięto go.").arg(lineId);
    case Unreadable:
        return QStringLiteral("Historii nie można odczytać: %1").arg(detail);
    case NoHistory:
        return QStringLiteral("W pliku nie ma historii.");
    }
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new Problem has no case.
    return {};
}

Check check(StoreConnection &connection)
{
    Check result;
    if (!connection.hasHistoryTable()) {
        result.problem = Check::NoHistory;
        return result;
    }
    // Sets the verdict on the shared `result` and returns a copy, so each failure below can leave
    // in one statement.
    const auto unreadable = [&result](const QString &detail) {
        result.problem = Check::Unreadable;
        result.detail = detail;
        return result;
    };
    QString error;
    // One consistent view of the whole chain and its counter.
    if (!connection.execute(connection.dialect().beginRead(), {}, &error))
        return unreadable(error);
    // Ends the read on every return below. The queries are declared after `endRead`, so they are
    // destroyed before COMMIT runs. A COMMIT error is dropped and leaves the verdict as it is.
    struct EndRead {
        StoreConnection &connection;
        ~EndRead() { QString ignored; connection.execute(QStringLiteral("COMMIT"), {}, &ignored); }
    } endRead{connection};

    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ") + fieldList() + QStringLiteral(" FROM ") + quotedHistory()
                    + QStringLiteral(" ORDER BY \"Id\"")))
        return unreadable(query.lastError().text());
    QString previousHash;
    qint64 expected = 1;
    while (query.next()) {
        HistoryLine line;
        line.id = query.value(0).toLongLong();
        line.timeUtc = query.value(1).toString();
        line.timeLocal = query.value(2).toString();
        line.user = query.value(3).toString();
        line.workstation = query.value(4).toString();
        line.event = query.value(5).toString();
        line.table = query.value(6).toString();
        line.key = query.value(7).toString();
        line.patient = query.value(8).toLongLong();
        line.field = query.value(9).toString();
        line.before = query.value(10).toString();
        line.after = query.value(11).toString();
        line.hash = query.value(12).toString();
        ++result.lines;
        if (line.id != expected) {
            result.problem = Check::Missing;
            result.lineId = expected;
            result.lastMissing = line.id - 1;
            return result;
        }
        if (line.chainedHash(previousHash) != line.hash) {
            result.problem = Check::Changed;
            result.lineId = line.id;
            return result;
        }
        previousHash = line.hash;
        ++expected;
    }
    // next() returns false at the end and on an error alike. Without this test a read broken off
    // halfway would look like missing last lines.
    if (query.lastError().isValid())
        return unreadable(query.lastError().text());
    query.finish();
    qint64 mark = 0;
    if (!readCounterMark(connection, &mark, &error))
        return unreadable(error);
    if (mark >= expected) {
        result.problem = Check::Missing;
        result.lineId = expected;
        result.lastMissing = mark;
    }
    if (connection.hasOpenEditsTable()) {
        QSqlQuery pending(connection.database());
        if (!pending.exec(QStringLiteral("SELECT count(*) FROM ")
                          + SqlDialect::quoteIdentifier(Schema::openEditsTable())))
            return unreadable(pending.lastError().text());
        result.openEdits = pending.next() ? pending.value(0).toLongLong() : 0;
    }
    return result;
}

} // namespace HistoryChain
