#pragma once

#include "store/Criterion.h"
#include "store/HistoryLine.h"
#include "store/Schema.h"
#include "store/StoreFailure.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;
class StoreConnection;
struct CriterionSql;
struct TableInfo;

// The records of one table, or of those that match a filter, with one current
// record, as a window binds to it. Made by Database::openRecordSet().
//
// Positions run from 0 to recordCount() - 1 in key order (or in the order asked
// for). Before the first record the set is at BOF, after the last at EOF; an
// empty set is at both. Failures return false and leave the reason in
// lastError(); nothing throws.
//
// A set reads the current record by key when a field is first read, so moving
// is immediate however large the table. A set over a whole table that keeps the
// key rule (TableDef::keysArePositions), in key order, holds no keys at all: the
// record at position p has the key p + 1, the count is the last key, and a find
// is one statement from the current key. Any other set keeps the keys of its
// records, fixed when it is opened or re-read. Records other windows append
// show after requery() (in a set that pages by key also after moveLast() and
// when a find reaches them); a record removed elsewhere reads as no record.
//
// In a table that keeps history (TableDef::keepsHistory) every append,
// changed field and removal is written to the file's history table in the
// same transaction as the change itself: a change that fails leaves no line,
// and no line stands without its change. The history table itself only reads.
class RecordSet
{
public:
    enum Mode {
        Updatable, // edit, append and remove are allowed
        Snapshot,  // read only; up to SnapshotRowLimit records are read whole at opening and stay as read;
                   // a larger one reads its records as an updatable set does
    };
    static constexpr int SnapshotRowLimit = 1000;

    ~RecordSet();
    RecordSet(const RecordSet &) = delete;
    RecordSet &operator=(const RecordSet &) = delete;

    Mode mode() const { return m_mode; }
    bool isReadOnly() const { return m_mode == Snapshot; }
    // The set pages by key (see above): it sees records appended elsewhere without a requery().
    bool pagesByKey() const { return m_paged; }
    QString tableName() const;

    // --- position
    bool isEmpty() const { return count() == 0; }
    int recordCount() const { return count(); }
    bool bof() const { return isEmpty() || m_pos < 0; }
    bool eof() const { return isEmpty() || m_pos >= count(); }
    // The 0-based position of the current record; -1 at BOF, EOF or on a removed record.
    int position() const;
    bool hasCurrent() const { return position() >= 0; }

    // Moving ends an edit or an append that was not updated, discarding it.
    bool moveFirst();                 // false when the set is empty
    bool moveLast();                  // false when the set is empty
    bool moveNext();                  // false, at EOF, past the last record
    bool movePrevious();              // false, at BOF, before the first record
    bool move(int records);           // n records on from the current one (back when negative); false and at BOF/EOF past the ends

    // --- fields, in table order; names match without regard to letter case
    int fieldCount() const;
    QString fieldName(int index) const;
    FieldKind fieldKind(int index) const;
    bool hasField(const QString &field) const;
    // The value of the current record (or of the record being edited or
    // appended, with its changes); see FieldValues::fromStorage for the types.
    // Invalid QVariant for an unknown field or when there is no current record.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    // The value as text: empty for no value, "True"/"False" for yes/no.
    QString text(const QString &field) const;
    bool isNull(const QString &field) const;

    // --- changing records (Updatable sets only)
    bool edit();                      // begins changing the current record
    // Appends an empty record; its counter is known at once. Until update() or
    // cancelUpdate(), writers on other connections to the file wait (up to 5 s),
    // so the record is filled and updated in the same handler.
    bool addNew();
    // Sets a field of the record being edited or appended; false when not
    // editing, for an unknown field, a counter, or a value the field cannot hold.
    bool setValue(const QString &field, const QVariant &value);
    // Saves the changes; the record is committed to the file before this returns.
    // After an append the record that was current before addNew() stays
    // current; moveLast() reaches the new one.
    bool update();
    // update() for an edit made from values shown earlier: inside one write
    // transaction the record is read again, and a changed field whose stored
    // value is no longer the one this set last read (another connection wrote
    // it since) is left as stored and named in `conflicts`; the other changes
    // are written. The record then reads as stored, so values written
    // elsewhere to fields not changed here show too. With `waitForLock` false
    // a record locked by another connection fails after a brief wait
    // (tens of milliseconds, Busy) instead of after the busy timeout. An append is updated as by update().
    //
    // A save of `Typing` (the keystroke save of a window, one character more
    // or less) writes no history line for the fields it writes: it opens an
    // open edit of each (store/OpenEdits.h), or finds it open from the
    // keystroke before, and the line follows when the field is left
    // (closeOpenEdits()). Any other save is a whole change: its lines are
    // written at once, after those of this program's open edits of the same
    // record, which it closes first; a save of a field that another
    // workstation has open closes that one first too, so the lines run
    // value after value.
    enum class Change { Whole, Typing };
    bool updateKeepingOthers(QStringList *conflicts, bool waitForLock = true, Change change = Change::Whole);
    // This set has opened edits that are not closed yet.
    bool hasOpenEdits() const { return !m_openEditKeys.isEmpty(); }
    // Closes the open edits this set opened, each into its line, in one
    // transaction: the fields were left. False (and the edits stay open, to
    // be closed later or at the next start) when that cannot be written.
    bool closeOpenEdits();
    // Drops the changes. An appended record is taken back, unless another write
    // through the same database has already committed it: then it stays, empty,
    // so that no key is skipped.
    void cancelUpdate();
    bool isEditing() const { return m_editing != Editing::None; }
    bool isAdding() const { return m_editing == Editing::Adding; }
    // The counter (or key) of the record being appended; invalid when not appending.
    QVariant counterValue() const;
    // The stored key (rowid) of the current record, or of the one being appended; 0 without one.
    qint64 currentKey() const;
    // Removes the current record; the set then stands between its neighbours:
    // moveNext() goes to the record after it.
    bool remove();

    // --- finding; the current record stays where it was when nothing matches
    bool findFirst(const Criterion &criterion); // from the first record
    bool findNext(const Criterion &criterion);  // after the current record
    bool noMatch() const { return m_noMatch; }   // the last find found nothing (or failed)

    // Reads the set again in `mode`, positioned on the first record.
    bool requery(Mode mode);
    bool requery() { return requery(m_mode); }

    QString lastError() const { return m_error; }
    // The kind of the last failure, for a message a user understands.
    StoreFailure lastFailure() const { return m_failure; }

private:
    friend class Database;
    RecordSet(std::shared_ptr<StoreConnection> connection, std::shared_ptr<const TableInfo> table, Mode mode,
              const Criterion &filter, int orderField);
    bool load();
    bool fail(const QString &error, StoreFailure failure = StoreFailure::Other) const;
    // A failure of a statement of the connection, of the kind it reported.
    bool failStatement(const QString &error) const;
    // A failure of `query`, noted by the connection.
    bool failQuery(const QSqlQuery &query) const;
    // `toWrite`: inside a write transaction, the row kept from other writers until it ends.
    std::optional<QList<QVariant>> readStoredRow(qint64 key, bool toWrite = false) const;
    bool usable() const;
    bool ensureRow() const;
    bool findFrom(int startIndex, const Criterion &criterion);
    bool findByKey(qint64 fromKey, const CriterionSql &wanted, qint64 *found);
    bool readLastKey(qint64 *key);
    int indexOfKey(qint64 key) const;
    int count() const { return m_paged ? m_count : int(m_keys.size()); }
    qint64 keyAt(int position) const { return m_paged ? qint64(position) + 1 : m_keys[position]; }
    bool writeChanges(qint64 key);
    void discardEdit();

    // --- the history of the table's changes (TableDef::keepsHistory)
    bool keepsHistory() const;
    // Runs `work` inside a write transaction: the open one, else one of its own
    // that commits when `work` succeeds. Without history, `work` runs as it is.
    bool withinWrite(const std::function<bool()> &work);
    // The lines of the fields that `after` (stored values by field) changes
    // from `before` (the record as stored), under `event`.
    QList<HistoryLine> fieldLines(const QString &event, qint64 key, const QList<QVariant> &before,
                                  const QMap<int, QVariant> &after) const;
    HistoryLine historyLine(const QString &event, qint64 key, int field = -1) const;
    QString historyText(int field, const QVariant &stored) const;
    bool writeHistory(const QList<HistoryLine> &lines);
    // Inside the write of a save of record `key` (`stored` as it is before
    // it), before its changes are written: closes the open edits the save
    // ends (see updateKeepingOthers) and gives the fields this program has
    // open already, whose keystrokes go on. Without the table of open edits,
    // nothing is open.
    bool settleOpenEdits(qint64 key, Change change, QSet<int> *stillOpen);
    // After the changes of a typing save are written: the changed fields not
    // open yet get their open edits; a secret field gets its line instead.
    bool openEdits(qint64 key, const QList<QVariant> &stored, const QSet<int> &stillOpen);
    // Closes every open edit of record `key`, whoever has it (the record goes).
    bool closeEditsOfRecord(qint64 key);
    bool refuseHistoryWrite() const;
    bool moveTo(int position);

    enum class Editing { None, Editing, Adding };

    std::shared_ptr<StoreConnection> m_connection;
    std::shared_ptr<const TableInfo> m_table;
    Mode m_mode;
    Criterion m_filter;
    int m_orderField = -1;        // -1: key order
    bool m_keysAscending = true;  // m_keys is sorted, so a key is found by bisection

    bool m_paged = false;         // keys are positions + 1: m_keys stays empty
    int m_count = 0;              // the last key, when paged
    QList<qint64> m_keys;
    QList<QVariant> m_snapshotValues; // whole records of a small snapshot, record after record
    int m_pos = -1;
    bool m_onRemoved = false;     // the current record was removed; m_pos is the record after it

    Editing m_editing = Editing::None;
    qint64 m_editKey = 0;
    QMap<int, QVariant> m_changes; // stored values by field index
    // The record being appended as the engine stored it, where the append gave it back.
    std::optional<QList<QVariant>> m_appendedRow;

    mutable qint64 m_rowKey = 0;
    mutable bool m_rowLoaded = false;
    mutable QList<QVariant> m_row;

    QSet<qint64> m_openEditKeys;   // records this set has open edits of

    bool m_noMatch = false;
    mutable QString m_error;
    mutable StoreFailure m_failure = StoreFailure::None;
};
