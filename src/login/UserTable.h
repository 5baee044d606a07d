#pragma once

#include "store/RecordSet.h"

#include <QString>
#include <memory>
#include <optional>

class Database;

// The rules of the user table `pass` of "pass.mdb": login, the built-in
// administrator in its first record, appending, renaming and deleting users.
// Typed names reach the store only as literal values of a criterion.
class UserTable
{
public:
    explicit UserTable(std::unique_ptr<Database> database);
    ~UserTable();

    static QString tableName() { return QStringLiteral("pass"); }
    static QString administratorName() { return QStringLiteral("Admin"); }
    // True for a name that removeNamed() and renameNamed() refuse: the first
    // record equal to it when upper-cased is always the built-in administrator.
    static bool isAdministratorName(const QString &name)
    {
        return name.toUpper() == administratorName().toUpper();
    }

    // The shipped first record still waits for its first password: it is
    // "Admin" and holds `initialAdminPassword` as a plain value.
    bool awaitsFirstPassword(const QString &initialAdminPassword) const;

    // The level of the first record, in table order, whose name equals `user`
    // (letter case ignored) and whose password is `password`; nullopt when
    // none. A plain password that matched is replaced by its hash, except in
    // the shipped first record, which the first run replaces.
    std::optional<QString> logIn(const QString &user, const QString &password,
                                 const QString &initialAdminPassword);

    // The built-in administrator's password, kept in the table's first record.
    bool setAdministratorPassword(const QString &password);
    bool addUser(const QString &name, const QString &password, const QString &level);

    // The first record whose name equals `name` when both are upper-cased is
    // removed or renamed, unless it is the built-in administrator. False when
    // nothing changed.
    bool removeNamed(const QString &name);
    bool renameNamed(const QString &name, const QString &newName);

    // Every user in table order, for a list to show.
    std::unique_ptr<RecordSet> openRecords(RecordSet::Mode mode) const;

private:
    // Positions `records` on the first record named `name`, upper-cased; false when none.
    static bool moveToNamed(RecordSet &records, const QString &name);
    static bool isAdministrator(const RecordSet &records);

    std::unique_ptr<Database> m_database;
};
