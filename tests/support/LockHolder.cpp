/*
 * Holds a SQLite lock by starting a transaction on a connection of its own and leaving it open;
 * release() or the destructor rolls it back.
 */
#include "support/LockHolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>

LockHolder::LockHolder(const QString &databasePath, Kind kind)
{
    // Connection names must differ, because addDatabase() replaces an existing connection of the
    // same name.
    static int made = 0;
    m_connection = QStringLiteral("other-workstation-%1").arg(++made);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(databasePath);
    m_held = db.open()
             && QSqlQuery(db).exec(kind == Kind::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                                                           : QStringLiteral("BEGIN IMMEDIATE"));
}

LockHolder::~LockHolder()
{
    release();
    {
        // This handle must go out of scope before removeDatabase().
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool LockHolder::release()
{
    if (!m_held)
        return false;
    m_held = false;
    return QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("ROLLBACK"));
}
