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

    // Compiles `criterion` for `table`. Field names are matched without regard
    // to letter case against the table's own fields; an unknown field or a
    // value its field cannot hold gives nullopt and the reason in `error`.
    // An empty criterion compiles to an empty condition.
    static std::optional<CriterionSql> compile(const Criterion &criterion, const TableInfo &table,
                                               const SqlDialect &dialect, QString *error);
};
