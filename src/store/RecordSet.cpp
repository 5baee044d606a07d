/*
 * Gives record-by-record access to one table: a set selects records by its filter and order, moves
 * a position over them, reads the fields of the current one, and changes, appends or removes
 * records. load() leaves it paged (a count alone, key k standing at position k - 1), with every
 * value in memory, or with a list of keys whose rows are read one at a time. A change starts with
 * edit() or addNew(), gathers storage values in m_changes through setValue(), and is written by
 * update() or updateKeepingOthers(); moves and finds drop it first. Where history is kept, its
 * lines share the transaction of the change they describe.
 */
#include "store/RecordSet.h"

#include "store/CriterionSql.h"
#include "store/FieldValues.h"
#include "store/HistoryChain.h"
#include "store/HistoryEvents.h"
#include "store/OpenEdits.h"
#include "store/StoreConnection.h"
#include "store/TextFolding.h"

#include <QSet>
#include <QSqlRecord>
#include <QSqlError>
#include <algorithm>

RecordSet::RecordSet(std::shared_ptr<StoreConnection> connection, std::shared_ptr<const TableInfo> table, Mode mode,
                     const Criterion &filter, int orderField)
    : m_connection(std::move(connection))
    , m_table(std::move(table))
    , m_mode(mode)
    , m_filter(filter)
    , m_orderField(orderField)
{
}

RecordSet::~RecordSet()
{
    // An append still open is rolled back here, so a set that goes away in the middle of one
    // leaves no empty record behind.
    discardEdit();
}

QString RecordSet::tableName() const
{
    return m_table->name;
}

// Const, and so usable by plain readers such as value() as well. It returns false so that a caller
// can report and leave in one statement.
bool RecordSet::fail(const QString &error, StoreFailure failure) const
{
    m_error = error;
    m_failure = failure;
    return false;
}

// The kind of failure is whatever the connection noted last, so this has to be called before
// another statement runs on the connection.
bool RecordSet::failStatement(const QString &error) const
{
    return fail(error, m_connection->lastFailure());
}

// For queries executed here rather than through the connection's execute(): the error is noted
// with the connection first, because failStatement() takes the kind of failure from there.
bool RecordSet::failQuery(const QSqlQuery &query) const
{
    m_connection->noteFailure(query.lastError());
    return failStatement(query.lastError().text());
}

bool RecordSet::usable() const
{
    if (!m_connection || !m_connection->isOpen())
        return fail(QStringLiteral("the database is closed"), StoreFailure::Closed);
    return true;
}

bool RecordSet::load()
{
    if (!usable())
        return false;
    // requery() comes here with a set already filled, so everything the former load left is
    // cleared before the table is read.
    m_keys.clear();
    m_snapshotValues.clear();
    m_rowLoaded = false;
    m_onRemoved = false;
    // In an empty set 0 is not below the count, so position() still answers -1 and the set counts
    // as past its end.
    m_pos = 0;
    m_paged = false;
    m_count = 0;

    const SqlDialect &dialect = m_connection->dialect();
    QString error;
    const std::optional<CriterionSql> filter = CriterionSql::compile(m_filter, *m_table, dialect, &error);
    if (!filter)
        return fail(error);
    const QString rowKey = m_table->rowKey;
    const QString where = filter->condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter->condition;
    // The row key is the order itself or its last term, so records whose text compares equal still
    // come in a fixed order.
    QString order = QStringLiteral(" ORDER BY ") + rowKey;
    if (m_orderField >= 0) {
        order = QStringLiteral(" ORDER BY ")
            + dialect.orderByText(SqlDialect::quoteIdentifier(m_table->fields[m_orderField].name))
            + QStringLiteral(", ") + rowKey;
    }
    // A list in key order can be searched by halving; indexOfKey() and the stepwise search in
    // findFrom() depend on this flag being right.
    m_keysAscending = m_orderField < 0;

    // Without filter and order, a table whose keys are its positions needs no list of keys: a last
    // key of 250 stands for 250 records, position 0 being key 1 and position 249 key 250.
    if (m_table->keysArePositions && m_filter.isEmpty() && m_orderField < 0) {
        // The last key is the count; a small snapshot is still read whole below.
        qint64 last = 0;
        if (!readLastKey(&last))
            return false;
        if (m_mode != Snapshot || last > SnapshotRowLimit) {
            m_paged = true;
            m_count = int(last);
            return true;
        }
    }

    if (m_mode == Snapshot) {
        // A small snapshot (one day of appointments, a dictionary) is read whole
        // with one statement; a larger one falls back to keys only.
        // A key field is the row key itself (SQLite's rowid alias): no need to read it twice.
        const int keyColumn = m_table->keyField;
        // The result column of the first field: 0 when the key is itself one of the fields, 1 when
        // the row key is selected ahead of them.
        const int first = keyColumn >= 0 ? 0 : 1;
        // One record more than the limit is asked for, which tells a result that just fits from
        // one that is too large without a separate count.
        const QString sql = QStringLiteral("SELECT ") + (keyColumn >= 0 ? QString() : rowKey + QStringLiteral(", "))
            + m_table->columnList + QStringLiteral(" FROM ") + m_table->quotedName + where + order
            + QStringLiteral(" LIMIT ") + QString::number(SnapshotRowLimit + 1);
        const auto query = m_connection->prepared(sql, &error);
        if (!query)
            return fail(error);
        StatementUse use(*query);
        for (int i = 0; i < filter->values.size(); ++i)
            query->bindValue(i, filter->values[i]);
        if (!query->exec())
            return failQuery(*query);
        const int columns = int(m_table->fields.size());
        while (query->next()) {
            m_keys << query->value(keyColumn >= 0 ? keyColumn : 0).toLongLong();
            // The values lie in one flat list, record after record: with 5 fields, field 3 of
            // record 2 is at 2 * 5 + 3 = 13. value() computes the same place, so the order here
            // must stay that of the fields.
            for (int c = 0; c < columns; ++c)
                m_snapshotValues << query->value(c + first);
        }
        // next() answers false at the end of the result and on an error alike; only lastError()
        // tells the two apart.
        if (query->lastError().isValid())
            return failQuery(*query);
        if (m_keys.size() <= SnapshotRowLimit)
            return true;
        // Too many records: what was read is dropped and the keys are read anew below. The empty
        // m_snapshotValues is also what makes value() fetch rows by key.
        m_keys.clear();
        m_snapshotValues.clear();
    }

    const QString sql = QStringLiteral("SELECT ") + rowKey + QStringLiteral(" FROM ") + m_table->quotedName + where + order;
    const auto query = m_connection->prepared(sql, &error);
    if (!query)
        return fail(error);
    StatementUse use(*query);
    for (int i = 0; i < filter->values.size(); ++i)
        query->bindValue(i, filter->values[i]);
    if (!query->exec())
        return failQuery(*query);
    while (query->next())
        m_keys << query->value(0).toLongLong();
    if (query->lastError().isValid()) {
        // A list cut short by an error would pass for a smaller set, so none of it is kept.
        m_keys.clear();
        return failQuery(*query);
    }
    return true;
}

// Gives 0 for an empty table: max() then returns one row holding NULL, which converts to 0.
bool RecordSet::readLastKey(qint64 *key)
{
    QString error;
    const QString rowKey = m_table->rowKey;
    const auto query = m_connection->prepared(QStringLiteral("SELECT max(") + rowKey + QStringLiteral(") FROM ")
                                                  + m_table->quotedName,
                                              &error);
    if (!query)
        return fail(error);
    StatementUse use(*query);
    if (!query->exec())
        return failQuery(*query);
    *key = query->next() ? query->value(0).toLongLong() : 0;
    return true;
}

// Answers -1 before the first record, past the last and on a removed one. m_pos itself keeps the
// place in each case, so that the next move can go on from it.
int RecordSet::position() const
{
    if (m_onRemoved || m_pos < 0 || m_pos >= count())
        return -1;
    return m_pos;
}

// While a record is being appended this is the new record's key, wherever the position stands;
// otherwise 0 means that there is no current record.
qint64 RecordSet::currentKey() const
{
    if (m_editing == Editing::Adding)
        return m_editKey;
    const int pos = position();
    return pos >= 0 ? keyAt(pos) : 0;
}

// Makes m_row hold the current record. The row is remembered with its key, so a move need not
// clear it: a different key causes a new read. The same key is not read again, so the row may be
// older than the stored one, and updateKeepingOthers() uses that difference to see what changed
// elsewhere.
bool RecordSet::ensureRow() const
{
    const bool adding = m_editing == Editing::Adding;
    if (!adding && position() < 0)
        return fail(QStringLiteral("there is no current record"));
    const qint64 key = currentKey();
    if (m_rowLoaded && m_rowKey == key)
        return true;
    if (!usable())
        return false;
    std::optional<QList<QVariant>> row = readStoredRow(key);
    if (!row) {
        // After any other failure, such as a busy database, the row read earlier stays, still
        // matching its own m_rowKey.
        if (m_failure == StoreFailure::RecordGone)
            m_rowLoaded = false;
        return false;
    }
    m_row = std::move(*row);
    m_rowKey = key;
    m_rowLoaded = true;
    return true;
}

// A target outside the set still moves: anything below 0 becomes -1 and anything past the end
// becomes the count. With 3 records, moveTo(3) and moveTo(7) both leave m_pos at 3 and return
// false.
bool RecordSet::moveTo(int target)
{
    m_onRemoved = false;
    const int records = count();
    if (target < 0) {
        m_pos = -1;
        return false;
    }
    if (target >= records) {
        m_pos = records;
        return false;
    }
    m_pos = target;
    return true;
}

// Each move first drops an edit or append not updated: the target is counted
// among the records that remain.
bool RecordSet::moveFirst()
{
    discardEdit();
    return moveTo(0);
}

bool RecordSet::moveLast()
{
    discardEdit();
    if (m_paged) {
        // The last key says how far the table reaches now.
        qint64 last = 0;
        // The count can only grow here. When the last key cannot be read, the move goes to the
        // last record known so far.
        if (readLastKey(&last) && last > m_count)
            m_count = int(last);
    }
    return moveTo(count() - 1);
}

bool RecordSet::moveNext()
{
    discardEdit();
    // In a list of keys the removal closed the gap, so the following record already stands at
    // m_pos and no step is added.
    if (m_onRemoved)
        return moveTo(m_paged ? m_pos + 1 : m_pos); // a paged set keeps the removed record's place
    // From before the first record (-1) this reaches position 0; from past the end moveTo() brings
    // the result back to the count.
    return moveTo(std::min(m_pos, count()) + 1);
}

bool RecordSet::movePrevious()
{
    discardEdit();
    // From -1 the target is -1 again. After a removal the record before it still stands at m_pos -
    // 1, in a paged set as in a list.
    return moveTo(std::max(m_pos, 0) - 1);
}

bool RecordSet::move(int records)
{
    discardEdit();
    // A move by 0 does not touch the position; it only tells whether there is a current record.
    if (records == 0)
        return hasCurrent() || fail(QStringLiteral("there is no current record"));
    // Added in 64 bits, so that a very large step cannot overflow before it is clamped.
    qint64 target = qint64(m_pos) + records;
    // After a removal from a list the next record has taken the removed one's place, so a step
    // forward counts one less: with position 4 removed, move(1) goes to 4 and move(2) to 5.
    if (m_onRemoved && records > 0 && !m_paged)
        target -= 1;
    target = std::clamp<qint64>(target, -1, count());
    return moveTo(int(target));
}

int RecordSet::fieldCount() const { return int(m_table->fields.size()); }

QString RecordSet::fieldName(int index) const
{
    return index >= 0 && index < m_table->fields.size() ? m_table->fields[index].name : QString();
}

// An index outside the table counts as Text and reports nothing; value() is the one that sets an
// error for it.
FieldKind RecordSet::fieldKind(int index) const
{
    return index >= 0 && index < m_table->fields.size() ? m_table->fields[index].kind : FieldKind::Text;
}

bool RecordSet::hasField(const QString &field) const { return m_table->indexOf(field) >= 0; }

// Looks in three places, in this order: the changes not yet written, the values of a whole
// snapshot, and the row read by key. All three hold storage values, so each result goes through
// FieldValues::fromStorage().
QVariant RecordSet::value(int index) const
{
    if (index < 0 || index >= m_table->fields.size()) {
        fail(QStringLiteral("there is no field number %1").arg(index));
        return {};
    }
    const FieldKind kind = m_table->fields[index].kind;
    if (m_editing != Editing::None) {
        const auto changed = m_changes.constFind(index);
        if (changed != m_changes.constEnd())
            return FieldValues::fromStorage(kind, changed.value());
    }
    // A snapshot held whole answers without the database, even after it is closed. An empty
    // snapshot has no values either and goes on to ensureRow(), which reports that there is no
    // current record.
    if (!m_snapshotValues.isEmpty()) {
        const int pos = position();
        if (pos < 0) {
            fail(QStringLiteral("there is no current record"));
            return {};
        }
        return FieldValues::fromStorage(kind, m_snapshotValues.at(qsizetype(pos) * m_table->fields.size() + index));
    }
    if (!ensureRow())
        return {};
    return FieldValues::fromStorage(kind, m_row.at(index));
}

QVariant RecordSet::value(const QString &field) const
{
    const int index = m_table->indexOf(field);
    if (index < 0) {
        fail(QStringLiteral("the table %1 has no field %2").arg(m_table->name, field));
        return {};
    }
    return value(index);
}

// A null field and a failed read both give a null string. Yes/no values come out as the words True
// and False, whatever the language of the program.
QString RecordSet::text(const QString &field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// Also true when the value could not be read, so true alone does not prove that the stored field
// is empty.
bool RecordSet::isNull(const QString &field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

// Writes nothing and takes no lock: the record is only marked for change. Its key is remembered,
// and the later write goes by that key rather than by the position.
bool RecordSet::edit()
{
    if (!usable())
        return false;
    if (isReadOnly())
        return fail(QStringLiteral("the record set is read only"));
    if (m_table->isHistory)
        return refuseHistoryWrite();
    if (!hasCurrent())
        return fail(QStringLiteral("there is no current record"));
    discardEdit();
    m_editing = Editing::Editing;
    // Read after discardEdit(), which may shift m_pos when it takes back an append.
    m_editKey = keyAt(m_pos);
    return true;
}

// Inserts an empty record at once, inside an append transaction of the connection, so that its key
// is known before any field is filled. update() then writes the fields and commits; discardEdit()
// rolls the insert back. Each failure on the way rolls the append back before returning, so none
// is left half begun.
bool RecordSet::addNew()
{
    if (!usable())
        return false;
    if (isReadOnly())
        return fail(QStringLiteral("the record set is read only"));
    if (m_table->isHistory)
        return refuseHistoryWrite();
    discardEdit();
    QString error;
    // A file busy elsewhere says so (Busy), so the window can say why.
    if (!m_connection->beginAppend(this, &error))
        return failStatement(error);
    const SqlDialect &dialect = m_connection->dialect();
    const auto query = m_connection->prepared(dialect.insertEmptyRow(*m_table), &error);
    if (!query) {
        m_connection->rollbackAppend(this);
        return fail(error);
    }
    qint64 key = 0;
    {
        StatementUse use(*query);
        if (!query->exec()) {
            m_connection->noteFailure(query->lastError());
            error = query->lastError().text();
            // The text and the kind of the failure are both taken before the rollback, which runs
            // on the same connection and could replace them.
            const StoreFailure failure = m_connection->dialect().failureOf(query->lastError());
            m_connection->rollbackAppend(this);
            return fail(error, failure);
        }
        // A row left from an earlier append must not be taken for this one, since update() would
        // use it as the values before the change.
        m_appendedRow.reset();
        if (!dialect.insertReturnsKey()) {
            key = query->lastInsertId().toLongLong();
        } else if (query->next()) {
            key = query->value(0).toLongLong();
            // Some dialects return the whole new record after its key, as PostgreSQL's does: with
            // 5 fields that makes 6 columns, field c being column c + 1. With any other count
            // m_appendedRow stays empty and update() reads the record itself.
            if (query->record().count() == m_table->fields.size() + 1) {
                QList<QVariant> row(m_table->fields.size());
                for (int c = 0; c < row.size(); ++c)
                    row[c] = query->value(c + 1);
                m_appendedRow = std::move(row);
            }
        } else {
            error = QStringLiteral("the new record got no key");
        }
    }
    if (!error.isEmpty()) {
        m_connection->rollbackAppend(this);
        return fail(error);
    }
    // The record's line goes with its empty record, whichever write commits it.
    if (keepsHistory() && !HistoryChain::append(*m_connection, {historyLine(HistoryEvent::Added, key)}, &error)) {
        // Kept before the rollback for the same reason as above: the caller should hear why the
        // history line failed.
        const StoreFailure failure = m_connection->lastFailure();
        m_connection->rollbackAppend(this);
        return fail(error, failure);
    }
    // Has to be noted before the new record raises the count. With 3 records and m_pos at 3 the
    // count becomes 4, and m_pos follows to 4 below; left at 3 it would stand on the new record.
    const bool atEnd = m_pos >= count();
    if (m_paged) {
        // The count reaches up to the new key even if others appended meanwhile: a count of 10 and
        // a new key of 13 give 13, which keeps keys and positions in step.
        m_count = std::max<qint64>(m_count, key);
    } else {
        // A key not above the last one breaks the ascending order, and findFrom() must then stop
        // searching the list by halving.
        if (!m_keys.isEmpty() && key <= m_keys.last())
            m_keysAscending = false;
        m_keys << key;
    }
    if (atEnd)
        m_pos = count(); // EOF stays EOF rather than landing on the new record
    m_editing = Editing::Adding;
    m_editKey = key;
    m_changes.clear();
    return true;
}

// The value is converted to its storage form right away, so one the field cannot take is refused
// here and not at update(). Setting a field twice keeps the later value. Nothing reaches the
// database yet.
bool RecordSet::setValue(const QString &field, const QVariant &value)
{
    if (m_editing == Editing::None)
        return fail(QStringLiteral("no record is being edited or appended"));
    const int index = m_table->indexOf(field);
    if (index < 0)
        return fail(QStringLiteral("the table %1 has no field %2").arg(m_table->name, field));
    QString error;
    const std::optional<QVariant> stored = FieldValues::toStorage(m_table->fields[index], value, &error);
    if (!stored)
        return fail(error);
    m_changes.insert(index, *stored);
    return true;
}

// Writes just the fields in m_changes, in one UPDATE by key. It begins no transaction of its own,
// so a caller that needs the write to stand together with history lines has to open one.
bool RecordSet::writeChanges(qint64 key)
{
    // Without changes the database is not asked at all, so success here does not show that the
    // record still exists.
    if (m_changes.isEmpty())
        return true;
    QStringList assignments;
    QVariantList values;
    for (auto it = m_changes.constBegin(); it != m_changes.constEnd(); ++it) {
        assignments << SqlDialect::quoteIdentifier(m_table->fields[it.key()].name) + QStringLiteral(" = ?");
        values << it.value();
        // The folded copy is written with its field, in the same statement.
        const QString folded = m_table->foldedColumn(it.key());
        if (!folded.isEmpty()) {
            assignments << folded + QStringLiteral(" = ?");
            // A null field gets a null folded copy, typed as text, rather than an empty string.
            values << (it.value().isNull() ? QVariant(QMetaType(QMetaType::QString))
                                           : QVariant(TextFolding::foldedText(it.value().toString())));
        }
    }
    // The key is bound last because its placeholder stands last: two changed fields, the first
    // with a folded copy, make three assignments, and the key is value number four.
    values << key;
    const QString sql = QStringLiteral("UPDATE ") + m_table->quotedName + QStringLiteral(" SET ")
        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + m_table->rowKey
        + QStringLiteral(" = ?");
    QString error;
    int affected = 0;
    if (!m_connection->execute(sql, values, &error, &affected))
        return failStatement(error);
    // An UPDATE that finds no row is not an SQL error; the count of rows is the only sign that the
    // record was removed elsewhere.
    if (affected != 1)
        return fail(QStringLiteral("the record no longer exists"), StoreFailure::RecordGone);
    return true;
}

// Returns the values in storage form, one for each field by index. With `toWrite` the dialect's
// locking clause is added (FOR UPDATE on PostgreSQL), which holds the row until the transaction
// ends and so is of use only inside one.
std::optional<QList<QVariant>> RecordSet::readStoredRow(qint64 key, bool toWrite) const
{
    QString error;
    const auto query = m_connection->prepared(
        toWrite ? m_table->selectByKey + m_connection->dialect().lockingRead() : m_table->selectByKey, &error);
    if (!query) {
        failStatement(error);
        return std::nullopt;
    }
    StatementUse use(*query);
    query->bindValue(0, key);
    if (!query->exec()) {
        m_connection->noteFailure(query->lastError());
        failStatement(query->lastError().text());
        return std::nullopt;
    }
    if (!query->next()) {
        fail(QStringLiteral("the record no longer exists"), StoreFailure::RecordGone);
        return std::nullopt;
    }
    QList<QVariant> row(m_table->fields.size());
    for (int c = 0; c < row.size(); ++c)
        row[c] = query->value(c);
    return row;
}

// Writes the changed fields except those that someone else changed since this set last read the
// record. For each field it compares the value last read with the one stored now: read "A", stored
// "B", typed "C" leaves "B" in place, names the field in `conflicts` and logs "C" as not written.
// Where stored is still "A", "C" is written. Anything but an edit goes to update().
bool RecordSet::updateKeepingOthers(QStringList *conflicts, bool waitForLock, Change change)
{
    if (conflicts)
        conflicts->clear();
    if (m_editing != Editing::Editing)
        return update();
    if (!usable())
        return false;
    const qint64 key = m_editKey;
    // What this set last read is what the caller's values were made from.
    if (!ensureRow())
        return false;
    // An append keeps its transaction open on the connection, and a new one cannot begin inside
    // it.
    m_connection->settleAppend(this);

    // The destructor turns waiting on again on every way out, the early returns included. Without
    // waiting, a record locked elsewhere fails quickly as busy instead of holding up the caller.
    struct LockWait {
        StoreConnection &connection;
        LockWait(StoreConnection &c, bool wait) : connection(c) { connection.setLockWait(wait); }
        ~LockWait() { connection.setLockWait(true); }
    } lockWait(*m_connection, waitForLock);

    QString error;
    if (!m_connection->beginWrite(&error))
        return failStatement(error);
    // Reports the failure that led here and not one from the ROLLBACK itself, so the reason is
    // saved first and set again afterwards. It returns false for the caller to pass on.
    const auto rollBack = [this] {
        const StoreFailure failure = m_failure;
        const QString reason = m_error;
        QString ignored;
        m_connection->execute(QStringLiteral("ROLLBACK"), {}, &ignored);
        return fail(reason, failure);
    };

    const std::optional<QList<QVariant>> stored = readStoredRow(key, true);
    if (!stored) {
        rollBack();
        // A record that is gone leaves nothing to write to, so the edit ends. After any other
        // failure at this point the edit and its changes stay, and the caller can try again.
        if (m_failure == StoreFailure::RecordGone)
            discardEdit();
        return false;
    }
    QStringList changedElsewhere;
    QList<HistoryLine> kept;
    for (auto it = m_changes.begin(); it != m_changes.end();) {
        if (stored->at(it.key()) != m_row.at(it.key())) {
            changedElsewhere << m_table->fields[it.key()].name;
            // Before: what was typed here and not written; after: what the record keeps.
            HistoryLine line = historyLine(HistoryEvent::FieldKept, key, it.key());
            line.before = historyText(it.key(), it.value());
            line.after = historyText(it.key(), stored->at(it.key()));
            kept << line;
            // erase() already gives the next entry, which is why the loop itself does not advance.
            // A field taken out here is neither written nor logged as changed.
            it = m_changes.erase(it);
        } else {
            ++it;
        }
    }
    // While the user is typing, a field's change is kept as an open edit instead of a history line
    // for every write. Without the table for open edits it is logged like a whole change.
    const bool typing = change == Change::Typing && keepsHistory() && m_connection->hasOpenEditsTable();
    QSet<int> stillOpen;
    // Done before the write, while the record still holds the values that the ending edits left in
    // it.
    if (keepsHistory() && !settleOpenEdits(key, typing ? Change::Typing : Change::Whole, &stillOpen))
        return rollBack();
    if (!writeChanges(key))
        return rollBack();
    if (typing) {
        // `stored` is the record from before writeChanges(), so the edits opened here start from
        // the value that was replaced.
        if (!openEdits(key, *stored, stillOpen) || !writeHistory(kept))
            return rollBack();
    } else if (keepsHistory() && !writeHistory(fieldLines(HistoryEvent::Changed, key, *stored, m_changes) + kept)) {
        return rollBack();
    }
    // Read inside the transaction, so nothing written elsewhere slips in between.
    const std::optional<QList<QVariant>> written = readStoredRow(key);
    if (!written)
        return rollBack();
    if (!m_connection->execute(QStringLiteral("COMMIT"), {}, &error)) {
        // A COMMIT that fails can leave the transaction open, so it is rolled back like any other
        // failure.
        failStatement(error);
        return rollBack();
    }
    // The set's own state changes only once the commit has succeeded. m_row now also holds what
    // others wrote, so the next call compares against that and does not report the same conflict
    // twice.
    m_row = *written;
    m_rowKey = key;
    m_rowLoaded = true;
    m_editing = Editing::None;
    m_changes.clear();
    // Filled only on success; after a failure the list stays empty, as it was made at the start.
    if (conflicts)
        *conflicts = changedElsewhere;
    return true;
}

// Writes the changes whatever others did to the same fields meanwhile; updateKeepingOthers() is
// the one that spares them. An edit gets a write of its own, while an append still open is filled
// and committed in the transaction that addNew() began.
bool RecordSet::update()
{
    if (!usable())
        return false;
    if (m_editing == Editing::None)
        return fail(QStringLiteral("update without edit or addNew"));
    const qint64 key = m_editKey;
    QString error;
    // The stored record, read inside the write, gives the lines their values before.
    const auto writeLogged = [this, key](const QString &event) {
        if (!keepsHistory())
            return writeChanges(key);
        if (m_changes.isEmpty())
            return true;
        // A record appended in the transaction still open is as its append left it.
        const bool appended = m_editing == Editing::Adding && m_connection->appendOpen(this) && m_appendedRow;
        const std::optional<QList<QVariant>> stored = appended ? m_appendedRow : readStoredRow(key, true);
        QSet<int> stillOpen;
        // The order counts: edits still open on the record are ended first, then the fields are
        // written, then their lines are logged. The first failure stops the rest.
        return stored && (event != HistoryEvent::Changed || settleOpenEdits(key, Change::Whole, &stillOpen))
            && writeChanges(key) && writeHistory(fieldLines(event, key, *stored, m_changes));
    };
    if (m_editing == Editing::Editing) {
        m_connection->settleAppend(this);
        if (!withinWrite([&] { return writeLogged(HistoryEvent::Changed); })) {
            // The edit is dropped only when its record is gone; otherwise it stays, with its
            // changes, for another try.
            if (m_failure == StoreFailure::RecordGone)
                discardEdit();
            return false;
        }
    } else if (m_connection->appendOpen(this)) {
        if (!writeLogged(HistoryEvent::Added))
            return false; // still appending: the caller may correct and update again, or cancel
        if (!m_connection->commitAppend(this, &error)) {
            discardEdit();
            return fail(error);
        }
    } else if (!withinWrite([&] { return writeLogged(HistoryEvent::Added); })) {
        // The append's transaction is no longer open here, so the record is filled by a separate
        // write. When that fails the set is still appending and the changes are kept.
        return false;
    }

    // The row in memory is brought up to date without reading it again, and only if it is this
    // record's. Its other fields stay as last read, unlike after updateKeepingOthers().
    if (m_rowLoaded && m_rowKey == key) {
        for (auto it = m_changes.constBegin(); it != m_changes.constEnd(); ++it)
            m_row[it.key()] = it.value();
    }
    m_editing = Editing::None;
    m_changes.clear();
    return true;
}

void RecordSet::cancelUpdate()
{
    discardEdit();
}

// An edit has written nothing, so forgetting its changes is enough. An append has its record in an
// open transaction: that is rolled back, and the count, key list and position are put back as they
// were before it. If its transaction is no longer open, the record stays.
void RecordSet::discardEdit()
{
    if (m_editing == Editing::Adding && m_connection && m_connection->appendOpen(this)) {
        m_connection->rollbackAppend(this);
        const qsizetype at = m_paged ? -1 : m_keys.lastIndexOf(m_editKey);
        if (m_paged && m_count == m_editKey) {
            // The counter goes back with the record, so the last key does too.
            m_count = int(m_editKey) - 1;
            // A set that stood at its end before the append was moved along with the count, and
            // comes back with it: 13 becomes 12 again.
            m_pos = std::min(m_pos, m_count);
        }
        if (at >= 0) {
            m_keys.removeAt(at);
            // With three records and the set at its end, the append moved m_pos to 4. Taking out
            // the key at place 3 brings it back to 3, the end again.
            if (m_pos > at || m_pos > m_keys.size())
                m_pos = std::max(0, m_pos - 1);
        }
        // The key may be given to another record later, which must not be answered from this row.
        if (m_rowKey == m_editKey)
            m_rowLoaded = false;
    }
    m_editing = Editing::None;
    m_changes.clear();
}

// The key of the record being appended, known before it is saved. It is invalid outside an append,
// and for a table that has neither a counter nor a key field to show it in.
QVariant RecordSet::counterValue() const
{
    if (m_editing != Editing::Adding || (m_table->counterField < 0 && m_table->keyField < 0))
        return {};
    return QVariant(qlonglong(m_editKey));
}

// Deletes the current record and leaves the set standing on its place: m_onRemoved makes
// position() answer -1 while m_pos tells the next move where to go on.
bool RecordSet::remove()
{
    if (!usable())
        return false;
    if (isReadOnly())
        return fail(QStringLiteral("the record set is read only"));
    if (m_table->isHistory)
        return refuseHistoryWrite();
    if (!hasCurrent())
        return fail(QStringLiteral("there is no current record"));
    discardEdit();
    m_connection->settleAppend(this);
    const qint64 key = keyAt(m_pos);
    QString error;
    int affected = 0;
    const bool removed = withinWrite([&] {
        std::optional<QList<QVariant>> stored;
        if (keepsHistory()) {
            stored = readStoredRow(key, true);
            if (!stored)
                return m_failure == StoreFailure::RecordGone; // nothing to remove: as the DELETE finds
            if (!closeEditsOfRecord(key))
                return false;
        }
        if (!m_connection->execute(QStringLiteral("DELETE FROM ") + m_table->quotedName + QStringLiteral(" WHERE ")
                                       + m_table->rowKey + QStringLiteral(" = ?"),
                                   {key}, &error, &affected))
            return failStatement(error);
        if (!stored || affected != 1)
            return true;
        // The record's line, then what each of its fields held (the key is the line's own).
        QList<HistoryLine> lines{historyLine(HistoryEvent::Removed, key)};
        // Each field but the key is compared with null, so fieldLines() gives a line for each one
        // that held something and none for those that were null already.
        QMap<int, QVariant> emptied;
        for (int i = 0; i < stored->size(); ++i) {
            if (i != m_table->keyField)
                emptied.insert(i, QVariant());
        }
        lines += fieldLines(HistoryEvent::Removed, key, *stored, emptied);
        return writeHistory(lines);
    });
    if (!removed)
        return false;
    // A list closes the gap. A paged set keeps its count, because every later key would otherwise
    // stand at the wrong position.
    if (!m_paged)
        m_keys.removeAt(m_pos);
    m_onRemoved = true;
    m_rowLoaded = false;
    // The count is also 0 when the record was found gone before the DELETE. The set treats it as
    // removed either way, but the caller learns that this call did not remove it.
    if (affected != 1)
        return fail(QStringLiteral("the record no longer exists"));
    return true;
}

// For a key the list does not hold, this is the place of the next higher one: in 2, 5, 9 the key 5
// gives 1, 6 gives 2 and 10 gives 3, the size. The list must be ascending, so callers check
// m_keysAscending first or are paged.
int RecordSet::indexOfKey(qint64 key) const
{
    if (m_paged)
        return int(key - 1);
    const auto it = std::lower_bound(m_keys.cbegin(), m_keys.cend(), key);
    return int(it - m_keys.cbegin());
}

bool RecordSet::findFirst(const Criterion &criterion)
{
    return findFrom(0, criterion);
}

bool RecordSet::findNext(const Criterion &criterion)
{
    int start = m_pos + 1;
    // In a list the record after the removed one now stands at m_pos and has not been looked at
    // yet, so the search starts there; a paged set goes on one further.
    if (m_onRemoved)
        start = m_paged ? m_pos + 1 : m_pos;
    else if (m_pos < 0)
        start = 0;
    return findFrom(start, criterion);
}

// Looks for the first match at position `start` or later and moves there. Without a match it makes
// no move. m_noMatch is set at the top, so each early return, a failed statement included, counts
// as no match.
bool RecordSet::findFrom(int start, const Criterion &criterion)
{
    m_noMatch = true;
    if (!usable())
        return false;
    // A find is a move: an edit or append not updated is dropped first. (An
    // appended key is the last one, so `start` still counts the same records.)
    discardEdit();
    if (criterion.isEmpty())
        return fail(QStringLiteral("a find needs a criterion"));
    const SqlDialect &dialect = m_connection->dialect();
    QString error;
    const std::optional<CriterionSql> wanted = CriterionSql::compile(criterion, *m_table, dialect, &error);
    if (!wanted)
        return fail(error);
    // The find asks the table and not the list, so the set's own filter has to be part of the
    // question too.
    const std::optional<CriterionSql> filter = CriterionSql::compile(m_filter, *m_table, dialect, &error);
    if (!filter)
        return fail(error);
    if (m_paged) {
        CriterionSql combined = *wanted;
        qint64 key = 0;
        // Position 4 is key 5, hence the 1 added. A paged set has no filter, so the criterion is
        // the whole condition.
        if (!findByKey(qint64(start) + 1, combined, &key))
            return false;
        if (key <= 0)
            return false;
        // A record appended elsewhere since the set was read is found too.
        m_count = std::max<qint64>(m_count, key);
        moveTo(indexOfKey(key));
        m_noMatch = false;
        return true;
    }
    if (start >= m_keys.size())
        return false;

    // The brackets keep an OR inside the criterion from reaching over the AND that joins it to the
    // filter or the key. The values follow in the order of their conditions.
    QString condition = QLatin1Char('(') + wanted->condition + QLatin1Char(')');
    QVariantList values = wanted->values;
    if (!filter->condition.isEmpty()) {
        condition += QStringLiteral(" AND (") + filter->condition + QLatin1Char(')');
        values += filter->values;
    }
    const QString rowKey = m_table->rowKey;
    int found = -1;

    if (m_keysAscending) {
        // One indexed step per find: the first match at or after the key where
        // the search starts, in key order.
        const QString sql = QStringLiteral("SELECT ") + rowKey + QStringLiteral(" FROM ") + m_table->quotedName
            + QStringLiteral(" WHERE ") + condition + QStringLiteral(" AND ") + rowKey + QStringLiteral(" >= ? ORDER BY ")
            + rowKey + QStringLiteral(" LIMIT 1");
        const auto query = m_connection->prepared(sql, &error);
        if (!query)
            return fail(error);
        // With the keys 2, 5, 9 and a start at 5, a match on 7 appended elsewhere is not in the
        // set; indexOfKey(7) gives the place of 9, and the next round asks from there. A match the
        // set does not hold is above the key asked from, so each round moves forward and the loop
        // ends.
        int from = start;
        while (from < m_keys.size()) {
            StatementUse use(*query);
            for (int i = 0; i < values.size(); ++i)
                query->bindValue(i, values[i]);
            query->bindValue(int(values.size()), m_keys[from]);
            if (!query->exec())
                return failQuery(*query);
            if (!query->next())
                break;
            const qint64 key = query->value(0).toLongLong();
            const int at = indexOfKey(key);
            if (at < m_keys.size() && m_keys[at] == key) {
                found = at;
                break;
            }
            from = at; // a record this set does not hold (appended elsewhere): go on after it
        }
    } else {
        // The list is in another order than the keys, so the lowest matching key need not come
        // first here. All matching keys are collected, and the list is walked in its own order
        // until one of them turns up.
        const QString sql = QStringLiteral("SELECT ") + rowKey + QStringLiteral(" FROM ") + m_table->quotedName
            + QStringLiteral(" WHERE ") + condition;
        const auto query = m_connection->prepared(sql, &error);
        if (!query)
            return fail(error);
        StatementUse use(*query);
        for (int i = 0; i < values.size(); ++i)
            query->bindValue(i, values[i]);
        if (!query->exec())
            return failQuery(*query);
        QSet<qint64> matching;
        while (query->next())
            matching.insert(query->value(0).toLongLong());
        for (int i = start; i < m_keys.size(); ++i) {
            if (matching.contains(m_keys[i])) {
                found = i;
                break;
            }
        }
    }

    if (found < 0)
        return false;
    moveTo(found);
    m_noMatch = false;
    return true;
}

// One statement in the common case. A condition an index narrows is first
// tried on the few records after the start, where a common name matches at
// once; then the index says whether only a few records match, and gives the
// first of them; only a name both common and far away needs a longer pass.
bool RecordSet::findByKey(qint64 fromKey, const CriterionSql &wanted, qint64 *found)
{
    // A true result with *found at 0 means that nothing matches; false means that a statement
    // failed. Starting from key 100, an indexed condition is tried on keys 100 to 163, then by
    // counting up to 65 matches, then on keys 164 to 2147, and last from 2148 on.
    constexpr int FewMatches = 64;
    constexpr int CloseBy = 64;
    constexpr int FurtherOn = 2048;
    const SqlDialect &dialect = m_connection->dialect();
    const QString rowKey = m_table->rowKey;
    const QString where = QStringLiteral(" WHERE (") + wanted.condition + QStringLiteral(") AND ") + rowKey;
    QString error;
    *found = 0;

    // The first `columns` of the one row `sql` gives for `values`.
    const auto firstRow = [&](const QString &sql, const QVariantList &values, QVariantList *row, int columns = 1) {
        const auto query = m_connection->prepared(sql, &error);
        if (!query)
            return fail(error);
        StatementUse use(*query);
        int i = 0;
        for (const QVariant &value : values)
            query->bindValue(i++, value);
        if (!query->exec())
            return failQuery(*query);
        // An empty list stands for no row. Its value(0) is then an invalid QVariant, which
        // converts to 0 and so reads as no match.
        row->clear();
        if (query->next()) {
            for (int c = 0; c < columns; ++c)
                *row << query->value(c);
        }
        if (query->lastError().isValid())
            return failQuery(*query);
        return true;
    };
    // The same, `values` bound after the condition's own.
    const auto first = [&](const QString &sql, const QVariantList &values, QVariantList *row, int columns = 1) {
        return firstRow(sql, wanted.values + values, row, columns);
    };
    // Takes two keys after the condition's values, the lower one included and the upper one not,
    // so neighbouring ranges neither overlap nor leave a key out.
    const QString inKeyOrder = QStringLiteral("SELECT ") + rowKey + QStringLiteral(" FROM ")
        + dialect.inKeyOrder(m_table->quotedName) + where + QStringLiteral(" >= ? AND ") + rowKey
        + QStringLiteral(" < ? ORDER BY ") + rowKey + QStringLiteral(" LIMIT 1");
    QVariantList row;

    if (!wanted.substringKeys.isEmpty()) {
        // A common part matches close by; anything else is read off the
        // substring index from where the search starts, whatever lies between.
        // (The index costs about as much as reading a few dozen records.)
        // Both in one statement, one round trip to a server: COALESCE reads
        // the index only when nothing lies close by.
        constexpr int PartCloseBy = 16;
        QString indexed = QStringLiteral("SELECT kurandis_key FROM (") + wanted.substringKeys
            + QStringLiteral(") AS found WHERE kurandis_key >= ?");
        QVariantList values = wanted.values;
        // The values follow the placeholders in the text: the condition's own, the close range,
        // the part looked for, the key where the index search starts, and below the condition's
        // once more if it is repeated.
        values << fromKey << fromKey + PartCloseBy << wanted.substringValue << fromKey + PartCloseBy;
        // When the substring index does not settle the whole condition, each key it gives is
        // checked against the full condition on its record.
        if (!wanted.substringKeysMatch) {
            indexed += QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + m_table->quotedName + QStringLiteral(" WHERE ")
                + rowKey + QStringLiteral(" = kurandis_key AND (") + wanted.condition + QStringLiteral("))");
            values += wanted.values;
        }
        const QString sql = QStringLiteral("SELECT COALESCE((") + inKeyOrder + QStringLiteral("), (") + indexed
            + QStringLiteral(" ORDER BY kurandis_key LIMIT 1))");
        if (!firstRow(sql, values, &row))
            return false;
        *found = row.value(0).toLongLong();
        return true;
    }

    // No index narrows this condition, so the records are read in key order up to the first match.
    if (!wanted.seeksIndex) {
        if (!first(QStringLiteral("SELECT ") + rowKey + QStringLiteral(" FROM ") + m_table->quotedName + where
                       + QStringLiteral(" >= ? ORDER BY ") + rowKey + QStringLiteral(" LIMIT 1"),
                   {fromKey}, &row))
            return false;
        *found = row.value(0).toLongLong();
        return true;
    }

    if (!first(inKeyOrder, {fromKey, fromKey + CloseBy}, &row))
        return false;
    if (!row.isEmpty()) {
        *found = row.value(0).toLongLong();
        return true;
    }
    if (!first(QStringLiteral("SELECT count(*), min(k) FROM (SELECT ") + rowKey + QStringLiteral(" AS k FROM ")
                   + m_table->quotedName + where + QStringLiteral(" >= ? LIMIT ") + QString::number(FewMatches + 1)
                   + QStringLiteral(") AS few"),
               {fromKey}, &row, 2))
        return false;
    // With 64 matches or fewer all of them were counted, so the smallest key is the first match;
    // none at all gives NULL and so 0. At 65 the inner LIMIT cut the list at an arbitrary point,
    // and its smallest key proves nothing.
    if (row.value(0).toInt() <= FewMatches) {
        *found = row.value(1).toLongLong();
        return true;
    }
    if (!first(inKeyOrder, {fromKey + CloseBy, fromKey + FurtherOn}, &row))
        return false;
    // min() over the remaining keys always returns a row, holding NULL when nothing matches, which
    // again ends as 0.
    if (row.isEmpty()
        && !first(QStringLiteral("SELECT min(") + rowKey + QStringLiteral(") FROM ") + m_table->quotedName + where
                      + QStringLiteral(" >= ?"),
                  {fromKey + FurtherOn}, &row))
        return false;
    *found = row.value(0).toLongLong();
    return true;
}

bool RecordSet::requery(Mode mode)
{
    // An append still open is rolled back before the table is read, so its empty record does not
    // enter the new set.
    discardEdit();
    m_mode = mode;
    return load();
}

// Both have to agree: the table must be one that is logged, and the connection must be keeping a
// history at all.
bool RecordSet::keepsHistory() const
{
    return m_table->keepsHistory && m_connection->keepsHistory();
}

bool RecordSet::refuseHistoryWrite() const
{
    return fail(QStringLiteral("the history is appended to by the store alone"));
}

// Runs `work` in a transaction of its own when history is kept, so that a change and its lines are
// stored together or not at all. Inside a write already open it just runs, and whoever began that
// write ends it. Without history it runs as it is, a save or removal then being a single
// statement.
bool RecordSet::withinWrite(const std::function<bool()> &work)
{
    if (!keepsHistory() || m_connection->inWrite())
        return work();
    QString error;
    if (!m_connection->beginWrite(&error))
        return failStatement(error);
    bool done = work();
    if (done && !m_connection->execute(QStringLiteral("COMMIT"), {}, &error)) {
        failStatement(error);
        done = false;
    }
    if (!done) {
        // The ROLLBACK's own error goes to a separate string, so m_error still tells what went
        // wrong in the work or the COMMIT.
        QString ignored;
        m_connection->execute(QStringLiteral("ROLLBACK"), {}, &ignored);
    }
    return done;
}

QString RecordSet::historyText(int field, const QVariant &stored) const
{
    return OpenEdits::historyText(*m_table, field, stored);
}

HistoryLine RecordSet::historyLine(const QString &event, qint64 key, int field) const
{
    HistoryLine line;
    line.event = event;
    line.table = m_table->name;
    line.key = QString::number(key);
    // In the table Pacjenci the record's own key is the patient. For other tables the connection's
    // patientOf finds it from table and key, if such a function is set.
    if (m_table->name.compare(QLatin1String("Pacjenci"), Qt::CaseInsensitive) == 0)
        line.patient = key;
    else if (const auto &patientOf = m_connection->history().patientOf)
        line.patient = patientOf(m_table->name, key);
    // A field below 0 makes a line about the record as a whole, with no field name.
    if (field >= 0)
        line.field = m_table->fields[field].name;
    return line;
}

// Makes one line for each field in `after` whose value differs from `before`. Fields are compared
// by their history text, so two stored values that read the same give no line; secret fields are
// compared by their stored values instead.
QList<HistoryLine> RecordSet::fieldLines(const QString &event, qint64 key, const QList<QVariant> &before,
                                         const QMap<int, QVariant> &after) const
{
    QList<HistoryLine> lines;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const QString was = historyText(it.key(), before.value(it.key()));
        const QString is = historyText(it.key(), it.value());
        // A secret field's values are left out, but its change is not.
        const bool changed = m_table->secret.value(it.key()) ? before.value(it.key()) != it.value() : was != is;
        if (!changed)
            continue;
        HistoryLine line = historyLine(event, key, it.key());
        line.before = was;
        line.after = is;
        lines << line;
    }
    return lines;
}

// Joins the transaction the change itself was made in, so that the two are committed together.
bool RecordSet::writeHistory(const QList<HistoryLine> &lines)
{
    QString error;
    if (!HistoryChain::append(*m_connection, lines, &error))
        return failStatement(error);
    return true;
}

// Decides which edits still open on the record end with this write. This session's own stay open
// while typing and end with a whole change; another session's end only if this write changes the
// same field. `stillOpen` receives the own fields being written that already have an open edit, so
// that openEdits() does not open them twice.
bool RecordSet::settleOpenEdits(qint64 key, Change change, QSet<int> *stillOpen)
{
    if (!m_connection->hasOpenEditsTable())
        return true;
    QString error;
    const std::optional<QList<OpenEdits::Edit>> edits = OpenEdits::read(*m_connection, {m_table->name, key, {}}, &error);
    if (!edits)
        return failStatement(error);
    const QString session = m_connection->history().session;
    QList<OpenEdits::Edit> ending;
    for (const OpenEdits::Edit &edit : *edits) {
        const int field = m_table->indexOf(edit.field);
        const bool own = edit.session == session;
        const bool written = field >= 0 && m_changes.contains(field);
        if (change == Change::Typing && own) {
            // This program's own keystrokes go on; a box that follows the
            // typing (a computed age) stays open too until the field is left.
            if (written)
                stillOpen->insert(field);
            continue;
        }
        if (own || written)
            ending << edit;
    }
    if (!ending.isEmpty() && !OpenEdits::close(*m_connection, ending, &error))
        return failStatement(error);
    return true;
}

// Keeps, for each field first changed by typing, the value it had before. Later keystrokes find
// the field in `stillOpen` and leave that value alone, so typing "abc" over "x" letter by letter
// keeps "x" as the value before. Secret fields get no open edit; their change is logged at once.
bool RecordSet::openEdits(qint64 key, const QList<QVariant> &stored, const QSet<int> &stillOpen)
{
    QString error;
    QMap<int, QVariant> secret;
    bool open = !stillOpen.isEmpty();
    for (auto it = m_changes.constBegin(); it != m_changes.constEnd(); ++it) {
        const int field = it.key();
        if (stillOpen.contains(field))
            continue;
        if (m_table->secret.value(field)) {
            secret.insert(field, it.value()); // its values are never kept, an open edit's included
            continue;
        }
        const QString before = historyText(field, stored.value(field));
        if (before == historyText(field, it.value()))
            continue;
        OpenEdits::Edit edit;
        edit.table = m_table->name;
        edit.key = QString::number(key);
        edit.patient = historyLine(HistoryEvent::Changed, key).patient;
        edit.field = m_table->fields[field].name;
        edit.before = before;
        if (!OpenEdits::open(*m_connection, edit, &error))
            return failStatement(error);
        open = true;
    }
    // Remembered so that closeOpenEdits() knows which records this set has to look after.
    if (open)
        m_openEditKeys.insert(key);
    return secret.isEmpty() || writeHistory(fieldLines(HistoryEvent::Changed, key, stored, secret));
}

// Ends all edits read for the record, whichever session opened them. remove() calls this before
// its DELETE, while the record is still there.
bool RecordSet::closeEditsOfRecord(qint64 key)
{
    m_openEditKeys.remove(key);
    if (!m_connection->hasOpenEditsTable())
        return true;
    QString error;
    const std::optional<QList<OpenEdits::Edit>> edits = OpenEdits::read(*m_connection, {m_table->name, key, {}}, &error);
    if (!edits || !OpenEdits::close(*m_connection, *edits, &error))
        return failStatement(error);
    return true;
}

// Ends the edits this set left open while typing, for instance once a field is left. Only this
// session's edits on records in m_openEditKeys are taken, so those that another set of the same
// session opened on other records stay open.
bool RecordSet::closeOpenEdits()
{
    if (m_openEditKeys.isEmpty())
        return true;
    if (!usable())
        return false;
    if (!keepsHistory() || !m_connection->hasOpenEditsTable()) {
        m_openEditKeys.clear();
        return true;
    }
    if (isEditing())
        return fail(QStringLiteral("a record is being changed"));
    m_connection->settleAppend(this);
    // A copy, so that exactly the records handled here are taken off the list afterwards. If the
    // write fails the list stays whole, and a later call tries them again.
    const QSet<qint64> keys = m_openEditKeys;
    const bool closed = withinWrite([&] {
        QString error;
        const std::optional<QList<OpenEdits::Edit>> edits =
            OpenEdits::read(*m_connection, {m_table->name, 0, m_connection->history().session}, &error);
        if (!edits)
            return failStatement(error);
        // The read covers the table's edits of the whole session, and their keys are kept as text,
        // hence the conversion before comparing.
        QList<OpenEdits::Edit> mine;
        for (const OpenEdits::Edit &edit : *edits) {
            if (keys.contains(edit.key.toLongLong()))
                mine << edit;
        }
        return OpenEdits::close(*m_connection, mine, &error) || failStatement(error);
    });
    if (closed)
        m_openEditKeys -= keys;
    return closed;
}
