#pragma once

#include "store/Schema.h"

#include <QHash>
#include <QString>

// One table as the store found it in the file: its fields in table order with
// their kinds, and the SQL pieces every record set of it uses.
struct TableInfo
{
    QString name;        // as the file spells it
    QString quotedName;
    QList<FieldDef> fields;
    QString columnList;  // every field, quoted, in table order
    QString rowKey;      // the column naming each row (SqlDialect::rowKeyOf)
    QString selectByKey; // every field of the record with a given row key (one placeholder)
    int counterField = -1; // the field whose value the store assigns, -1 when none
    int keyField = -1;     // the field holding the record keys (counter or whole-number key), -1 when none
    // By field: the quoted column with the field's folded copy, kept up to date
    // by the store; empty for a field without one.
    QStringList foldedColumns;
    // By field: the folded copy has its substring index (SqlDialect::substringKeys).
    QList<bool> substringIndexed;
    // The table keeps the key rule (TableDef::keysArePositions) on its key field.
    bool keysArePositions = false;
    // Changes are written to the file's history (TableDef::keepsHistory).
    bool keepsHistory = false;
    // By field: the history leaves its values out (TableDef::secretFields).
    QList<bool> secret;
    // The history table itself: the store alone appends to it.
    bool isHistory = false;

    QString foldedColumn(int field) const { return foldedColumns.value(field); }

    // The position of a field in table order, the name matched without regard
    // to letter case; -1 when there is no such field.
    int indexOf(const QString &field) const;

    void buildLookup();

private:
    QHash<QString, int> m_exact;
    QHash<QString, int> m_folded;
};
