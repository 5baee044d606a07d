#pragma once

#include "store/Database.h"

#include <QString>
#include <memory>
#include <QVariant>
#include <QVariantMap>

class TestInstallation;

// One table of a test installation, reached through a connection of its own
// (opened at the first use and kept): rows a test stores before the window
// opens, and fields read back as the next workstation would see them. Every
// read is a new query, so it sees what the window committed. Records are named
// by the table's counter.
class StoredTable
{
public:
    StoredTable(TestInstallation &installation, const QString &databaseFile, const QString &table);

    // Appends a record with these fields: its counter value (in a table
    // without a counter, its number among the records), or 0 when the store
    // refused.
    int add(const QVariantMap &fields);
    // A field of the record `key` as stored; a text in angle brackets when the
    // database, the table or the record is missing, so that a comparison fails
    // with it.
    QVariant value(int key, const QString &field) const;
    // Changes or removes the record `key` as another workstation or tool would;
    // false when the store refused or there is no such record.
    bool set(int key, const QString &field, const QVariant &value);
    bool remove(int key);
    int count() const;
    // The text of `field` in every record, in the table's order.
    QStringList texts(const QString &field) const;
    // The counter value of the last record; 0 when the table is empty.
    int lastKey() const;

private:
    QString keyField() const;
    Database *database() const;

    TestInstallation &m_installation;
    QString m_databaseFile;
    QString m_table;
    mutable std::unique_ptr<Database> m_database;
};
