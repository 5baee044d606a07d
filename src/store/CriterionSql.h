#pragma once

#include "store/Criterion.h"

#include <QString>
#include <QVariantList>
#include <optional>

class SqlDialect;
struct TableInfo;

// A criterion as an SQL condition with placeholders and the values bound to them.
struct CriterionSql
{
    QString condition;
    QVariantList values;
    // The condition narrows the records through an index (a folded copy), so
    // the matching records can be read without a pass over the table.
    bool seeksIndex = false;
    // A query (one placeholder, bound to `substringValue`) giving in column
    // "kurandis_key" the keys of the records holding a part the condition asks for,
    // through the substring index: a condition that needs it (a "contains",
    // or a conjunction with one) is met only by those records. Empty when
    // none applies.
    QString substringKeys;
    QVariant substringValue;
    // The keys of substringKeys are exactly the matching records: the
    // criterion is that one test.
    bool substringKeysMatch = false;
    // The length of the part substringKeys looks for: of two, the longer
    // (and so the rarer) one leads a conjunction.
    int substringPartLength = 0;

    // Compiles `criterion` for `table`. Field names are matched without regard
    // to letter case against the table's own fields; an unknown field or a
    // value its field cannot hold gives nullopt and the reason in `error`.
    // An empty criterion compiles to an empty condition.
    static std::optional<CriterionSql> compile(const Criterion &criterion, const TableInfo &table,
                                               const SqlDialect &dialect, QString *error);
};
