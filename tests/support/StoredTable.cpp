#include "support/StoredTable.h"

#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/TestInstallation.h"

StoredTable::StoredTable(TestInstallation &installation, const QString &databaseFile, const QString &table)
    : m_installation(installation), m_databaseFile(databaseFile), m_table(table)
{
}

QString StoredTable::keyField() const
{
    if (const TableDef *def = Schema::table(m_databaseFile, m_table)) {
        for (const FieldDef &field : def->fields) {
            if (field.kind == FieldKind::Counter)
                return field.name;
        }
    }
    return QStringLiteral("Id");
}

int StoredTable::add(const QVariantMap &fields)
{
    auto database = m_installation.openDatabase(m_databaseFile);
    auto set = database ? database->openRecordSet(m_table) : nullptr;
    if (!set || !set->addNew())
        return 0;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        set->setValue(it.key(), it.value());
    const int key = set->counterValue().toInt();
    if (!set->update()) {
        set->cancelUpdate();
        return 0;
    }
    return key;
}

QVariant StoredTable::value(int key, const QString &field) const
{
    auto database = m_installation.openDatabase(m_databaseFile);
    if (!database)
        return QStringLiteral("<no database %1>").arg(m_databaseFile);
    auto set = database->openRecordSet(m_table, RecordSet::Snapshot);
    if (!set)
        return QStringLiteral("<no table %1>").arg(m_table);
    if (!set->findFirst(Criterion::exactly(keyField(), key)))
        return QStringLiteral("<no record %1 in %2>").arg(key).arg(m_table);
    return set->value(field);
}

int StoredTable::count() const
{
    auto database = m_installation.openDatabase(m_databaseFile);
    auto set = database ? database->openRecordSet(m_table, RecordSet::Snapshot) : nullptr;
    return set ? set->recordCount() : -1;
}

int StoredTable::lastKey() const
{
    auto database = m_installation.openDatabase(m_databaseFile);
    auto set = database ? database->openRecordSet(m_table, RecordSet::Snapshot) : nullptr;
    return set && set->moveLast() ? set->value(keyField()).toInt() : 0;
}
