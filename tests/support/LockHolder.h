#pragma once

#include <QString>

// Another workstation holding the write lock of a database file, as a
// program in the middle of a long write does, until release() or the end of
// its scope. Exclusive keeps readers out too; Immediate lets them read.
class LockHolder
{
public:
    enum class Kind { Exclusive, Immediate };

    explicit LockHolder(const QString &databasePath, Kind kind = Kind::Exclusive);
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // The lock was taken.
    bool isHeld() const { return m_held; }
    // Ends the other workstation's write; false when no lock was held.
    bool release();

private:
    QString m_connection;
    bool m_held = false;
};
