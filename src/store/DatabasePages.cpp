// Database::readPageDescending: the pages of a list read newest first.
#include "store/Database.h"

#include "store/CriterionSql.h"
#include "store/FieldValues.h"
#include "store/StoreConnection.h"

#include <QSqlError>

// Fetches one page by narrowing the caller's filter to keys under `belowKey`, compiling it to a
// condition with separate values, and running a prepared statement sorted by key from the highest
// down. A `belowKey` of 0 or less adds no bound, which gives the first page. nullopt means a step
// failed; an empty list means that no row matched.
std::optional<QList<QVariantList>> Database::readPageDescending(const QString &table, const Criterion &filter,
                                                                qint64 belowKey, int limit)
{
    const std::shared_ptr<const TableInfo> info = openTable(table);
    if (!info)
        return std::nullopt;
    QString error;
    if (info->keyField < 0) {
        fail(QStringLiteral("the table %1 has no key field").arg(info->name));
        return std::nullopt;
    }
    const QString key = SqlDialect::quoteIdentifier(info->fields[info->keyField].name);
    const Criterion wanted =
        belowKey > 0 ? filter.andAlso(Criterion::below(info->fields[info->keyField].name, belowKey)) : filter;
    const std::optional<CriterionSql> condition = CriterionSql::compile(wanted, *info, m_connection->dialect(), &error);
    if (!condition) {
        fail(error);
        return std::nullopt;
    }
    QString sql = QStringLiteral("SELECT ") + info->columnList + QStringLiteral(" FROM ") + info->quotedName;
    if (!condition->condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition->condition;
    // The sort on the key decides which rows LIMIT keeps. A negative limit becomes 0, since SQLite
    // takes LIMIT -1 as no limit at all; such a call gives an empty list.
    sql += QStringLiteral(" ORDER BY ") + key + QStringLiteral(" DESC LIMIT ") + QString::number(qMax(limit, 0));

    const auto query = m_connection->prepared(sql, &error);
    if (!query) {
        fail(error);
        return std::nullopt;
    }
    StatementUse use(*query);
    // Values are bound by position from 0, so their order has to match the placeholders in the
    // condition.
    for (int i = 0; i < condition->values.size(); ++i)
        query->bindValue(i, condition->values[i]);
    if (!query->exec()) {
        m_connection->noteFailure(query->lastError());
        fail(query->lastError().text());
        return std::nullopt;
    }
    QList<QVariantList> rows;
    while (query->next()) {
        QVariantList row;
        row.reserve(info->fields.size());
        for (int i = 0; i < info->fields.size(); ++i)
            row << FieldValues::fromStorage(info->fields[i].kind, query->value(i));
        rows << row;
    }
    // next() is false at the end and on an error alike; without this test a broken read would pass
    // for a short page.
    if (query->lastError().isValid()) {
        m_connection->noteFailure(query->lastError());
        fail(query->lastError().text());
        return std::nullopt;
    }
    return rows;
}
