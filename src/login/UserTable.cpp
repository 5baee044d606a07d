/*
 * Applies the rules for logging in and for changing users on top of a record set of the user
 * table. Each operation opens a record set of its own, moves it to the record concerned and
 * changes that record in place, so no position is carried from one call to the next. Passwords are
 * hashed before a record is touched, and a failed change is cancelled. Removing and renaming put
 * the change and its history line into one transaction.
 */
#include "login/UserTable.h"

#include "login/PasswordHash.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/HistoryEvents.h"

namespace {

const QString UserField = QStringLiteral("user");
const QString PasswordField = QStringLiteral("pass");
const QString LevelField = QStringLiteral("level");

// Works on the current record, so the caller has to position `records` first. The hash is made
// before edit(): if hashing fails, the record has not been touched.
bool storePassword(RecordSet &records, const QString &password)
{
    const QString hashed = PasswordHash::hash(password);
    if (hashed.isEmpty())
        return false;
    if (!records.edit())
        return false;
    if (!records.setValue(PasswordField, hashed) || !records.update()) {
        records.cancelUpdate();
        return false;
    }
    return true;
}

} // namespace

UserTable::UserTable(std::unique_ptr<Database> database) : m_database(std::move(database)) {}

UserTable::~UserTable() = default;

// A null database gives a null record set, so the callers' test of `records` also covers their
// later use of m_database.
std::unique_ptr<RecordSet> UserTable::openRecords(RecordSet::Mode mode) const
{
    return m_database ? m_database->openRecordSet(tableName(), mode) : nullptr;
}

bool UserTable::awaitsFirstPassword(const QString &initialAdminPassword) const
{
    const std::unique_ptr<RecordSet> records = openRecords(RecordSet::Snapshot);
    if (!records || !records->moveFirst())
        return false;
    // All three conditions must hold: a renamed first record, a hashed password or another plain
    // password each mean that the first run is over.
    const QString stored = records->text(PasswordField);
    return records->text(UserField) == administratorName() && !PasswordHash::isHashed(stored)
        && stored == initialAdminPassword;
}

std::optional<QString> UserTable::logIn(const QString &user, const QString &password,
                                        const QString &initialAdminPassword)
{
    // Updatable although a login mostly reads: a plain password that matches is replaced through
    // this same record set.
    const std::unique_ptr<RecordSet> records = openRecords(RecordSet::Updatable);
    if (!records)
        return std::nullopt;
    const Criterion sameName = Criterion::equals(UserField, user);
    // Several records may answer to one name, so a wrong password moves on to the next match
    // instead of refusing at once.
    for (bool found = records->findFirst(sameName); found && !records->noMatch();
         found = records->findNext(sameName)) {
        const QString stored = records->text(PasswordField);
        if (!PasswordHash::matches(stored, password))
            continue;
        // Read before storePassword() puts the record into edit mode.
        const QString level = records->text(LevelField);
        // The shipped record has to stay plain, or awaitsFirstPassword() would no longer recognise
        // it. An "Admin" with the same plain password at position 3 is hashed like any other user.
        const bool shippedFirstRecord = records->position() == 0 && records->text(UserField) == administratorName()
            && stored == initialAdminPassword;
        // Failing to replace the plain value does not refuse a correct password.
        if (!PasswordHash::isHashed(stored) && !shippedFirstRecord)
            storePassword(*records, password);
        return level;
    }
    return std::nullopt;
}

bool UserTable::setAdministratorPassword(const QString &password)
{
    const std::unique_ptr<RecordSet> records = openRecords(RecordSet::Updatable);
    // The first record is taken by position, whatever name it holds; an empty table gives false.
    return records && records->moveFirst() && storePassword(*records, password);
}

bool UserTable::addUser(const QString &name, const QString &password, const QString &level)
{
    // Hashed before addNew(), so a failed hash leaves no half-made record behind.
    const QString hashed = PasswordHash::hash(password);
    const std::unique_ptr<RecordSet> records = openRecords(RecordSet::Updatable);
    if (hashed.isEmpty() || !records || !records->addNew())
        return false;
    if (!records->setValue(UserField, name) || !records->setValue(PasswordField, hashed)
        || !records->setValue(LevelField, level) || !records->update()) {
        records->cancelUpdate();
        return false;
    }
    // The record's own lines are the store's, in its transaction; this one
    // names the event (an append cannot share a transaction).
    m_database->appendHistory({.event = HistoryEvent::UserCreated, .table = tableName(), .key = name, .after = level});
    return true;
}

bool UserTable::removeNamed(const QString &name)
{
    const std::unique_ptr<RecordSet> records = openRecords(RecordSet::Updatable);
    if (!records || !moveToNamed(*records, name) || isAdministrator(*records))
        return false;
    // Taken from the record while it still exists, and in the table's spelling: removing "jan" can
    // log "Jan".
    const QString removed = records->text(UserField);
    // The result is true only when both the removal and its history line succeeded.
    return m_database->transaction([&] {
        return records->remove()
               && m_database->appendHistory(
                   {.event = HistoryEvent::UserRemoved, .table = tableName(), .key = removed, .before = removed});
    });
}

bool UserTable::renameNamed(const QString &name, const QString &newName)
{
    if (newName.isEmpty())
        return false;
    const std::unique_ptr<RecordSet> records = openRecords(RecordSet::Updatable);
    if (!records || !moveToNamed(*records, name) || isAdministrator(*records))
        return false;
    const QString former = records->text(UserField);
    const bool renamed = m_database->transaction([&] {
        if (!records->edit() || !records->setValue(UserField, newName) || !records->update())
            return false;
        return m_database->appendHistory({.event = HistoryEvent::UserRenamed,
                                          .table = tableName(),
                                          .key = newName,
                                          .before = former,
                                          .after = newName});
    });
    // The failure may have come after edit(), so the pending change is dropped and the record does
    // not stay in edit mode.
    if (!renamed)
        records->cancelUpdate();
    return renamed;
}

bool UserTable::moveToNamed(RecordSet &records, const QString &name)
{
    // Both sides are upper-cased, so letter case does not matter; of "Ewa" and "EWA" the one
    // earlier in the table is found.
    const QString wanted = name.toUpper();
    for (bool more = records.moveFirst(); more; more = records.moveNext()) {
        if (records.text(UserField).toUpper() == wanted)
            return true;
    }
    return false;
}

bool UserTable::isAdministrator(const RecordSet &records)
{
    // The first record is the built-in administrator whatever its name says.
    return records.position() == 0 || records.text(UserField) == administratorName();
}
