/*
 * Reads and changes one table through a connection opened on first use and kept for later calls.
 * Each operation opens a fresh record set on it, a snapshot where it only reads. Records are found
 * by the counter field that the schema names for the table. Failures come back as values, such as
 * 0, -1, false or a marker text, and do not stop the test.
 */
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
    // A table missing from the schema, or one without a counter field, falls back to "Id".
    if (const TableDef *def = Schema::table(m_databaseFile, m_table)) {
        for (const FieldDef &field : def->fields) {
            if (field.kind == FieldKind::Counter)
                return field.name;
        }
    }
    return QStringLiteral("Id");
}

Database *StoredTable::database() const
{
    // A failed open leaves the pointer null, so the next call tries again.
    if (!m_database)
        m_database = m_installation.openDatabase(m_databaseFile);
    return m_database.get();
}

int StoredTable::add(const QVariantMap &fields)
{
    Database *db = database();
    auto set = db ? db->openRecordSet(m_table) : nullptr;
    if (!set || !set->addNew())
        return 0;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        set->setValue(it.key(), it.value());
    // Taken while the new record is still being edited, before update() ends that state.
    const QVariant counter = set->counterValue();
    if (!set->update()) {
        set->cancelUpdate();
        return 0;
    }
    // Without a counter the record count stands in: the third record added gives 3.
    return counter.isValid() ? counter.toInt() : set->recordCount();
}

QVariant StoredTable::value(int key, const QString &field) const
{
    Database *db = database();
    // The marker goes into the test's comparison, so its failure message says what was missing.
    if (!db)
        return QStringLiteral("<no database %1>").arg(m_databaseFile);
    auto set = db->openRecordSet(m_table, RecordSet::Snapshot);
    if (!set)
        return QStringLiteral("<no table %1>").arg(m_table);
    if (!set->findFirst(Criterion::exactly(keyField(), key)))
        return QStringLiteral("<no record %1 in %2>").arg(key).arg(m_table);
    return set->value(field);
}

bool StoredTable::set(int key, const QString &field, const QVariant &value)
{
    Database *db = database();
    auto set = db ? db->openRecordSet(m_table) : nullptr;
    if (!set || !set->findFirst(Criterion::exactly(keyField(), key)) || !set->edit())
        return false;
    if (set->setValue(field, value) && set->update())
        return true;
    // Either step may have failed, so the pending edit is dropped.
    set->cancelUpdate();
    return false;
}

bool StoredTable::remove(int key)
{
    Database *db = database();
    auto set = db ? db->openRecordSet(m_table) : nullptr;
    return set && set->findFirst(Criterion::exactly(keyField(), key)) && set->remove();
}

int StoredTable::count() const
{
    Database *db = database();
    auto set = db ? db->openRecordSet(m_table, RecordSet::Snapshot) : nullptr;
    // -1 tells a table that can't be opened from an empty one, which gives 0.
    return set ? set->recordCount() : -1;
}

QStringList StoredTable::texts(const QString &field) const
{
    Database *db = database();
    auto set = db ? db->openRecordSet(m_table, RecordSet::Snapshot) : nullptr;
    QStringList list;
    // A set that is missing or has no first record ends the loop at once, giving an empty list.
    for (bool more = set && set->moveFirst(); more; more = set->moveNext())
        list << set->text(field);
    return list;
}

int StoredTable::lastKey() const
{
    Database *db = database();
    auto set = db ? db->openRecordSet(m_table, RecordSet::Snapshot) : nullptr;
    return set && set->moveLast() ? set->value(keyField()).toInt() : 0;
}
