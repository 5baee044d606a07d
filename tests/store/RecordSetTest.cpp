/*
 * Runs the record store through Qt Test: record sets are opened on a Database, moved, edited,
 * appended to and searched, and the results are compared with what the store should hold. The test
 * functions share no state, since each makes its own StoreFiles and creates its databases from it.
 * Where it matters that a change really got to disk, the test opens the same files again through a
 * second Database and reads there. The usual path of a write is addNew() or edit(), then
 * setValue(), then update(); several tests break that order on purpose to see it refused or taken
 * back.
 */
#include "StoreFiles.h"

#include "store/Schema.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

namespace {

// Spelled exactly as the schema has it: fieldNamesIgnoreLetterCase() opens the table as pacjenci
// and expects tableName() to give back this spelling.
const QString Patients = QStringLiteral("Pacjenci");
const QString Surname = QStringLiteral("Nazwisko");

} // namespace

// Qt Test calls the private slots itself, so a new test has only to be declared here. A slot whose
// name ends in _data is not a test: it fills the table of rows for the slot of the same name
// without the ending, which then runs once for each row.
class RecordSetTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldNamesIgnoreLetterCase();
    void wholeTableWorkGoesByKeyInBatches();
    void editedRecordIsInTheFile();
    void changesNeedEditOrAddNew();
    void appendedRecordHasNextCounterAtOnce();
    void keyEqualsPosition_data();
    void keyEqualsPosition();
    void employeeKeyIsWrittenByTheRegister();
    void cancelledAppendLeavesNoGap();
    void appendIsCommittedByAnotherWrite();
    void appendIsSeenElsewhereOnlyAfterUpdate();
    void movingPastTheEnds();
    void removedRecordStandsBetweenItsNeighbours();
    void seekFindsTheFirstMatchInKeyOrder_data();
    void seekFindsTheFirstMatchInKeyOrder();
    void pagedSetSeesRecordsAppendedElsewhere();
    void snapshotIsReadOnlyAndKeepsItsValues();
    void largeSnapshotStillReadsEveryRecord();
    void valuesByKind_data();
    void valuesByKind();
    void closedDatabaseFailsCleanly();
    void updateKeepsWhatOthersWrote();
    void lockedRecordFailsAsBusy();
};

// Covers the calls that work on a table by key without a record set: readRecords(), countRecords()
// and removeRecords(). Five records are written through a record set first, then read back two at
// a time.
void RecordSetTest::wholeTableWorkGoesByKeyInBatches()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(db);
    auto journal = db->openRecordSet(QStringLiteral("Termin"));
    QVERIFY(journal);
    for (const char *surname : {"Nowak", "Lis", "Kos", "Wrona", "Zięba"}) {
        QVERIFY(journal->addNew());
        // The surnames are plain char literals and one has Polish letters, so they are converted
        // from UTF-8 explicitly.
        QVERIFY(journal->setValue(QStringLiteral("Nazwisko"), QString::fromUtf8(surname)));
        QVERIFY(journal->update());
    }
    journal.reset();

    // Read on from the last key of each batch, field names in any letter case.
    QList<qint64> keys;
    QStringList surnames;
    // Starts at key 0, before the first record. Five records in batches of 2 come as 2, 2 and 1,
    // and the short third batch ends the loop. With four records a third, empty batch would end
    // it.
    for (qint64 after = 0;;) {
        const auto batch = db->readRecords(QStringLiteral("termin"), {QStringLiteral("NAZWISKO")}, after, 2);
        QVERIFY(batch);
        for (const QVariantList &record : *batch) {
            // One field was asked for but two values come back: the key stands first in each
            // record, then the requested fields.
            QCOMPARE(record.size(), 2);
            keys << record[0].toLongLong();
            surnames << record[1].toString();
        }
        // This test has to come before the next start is taken: an empty first batch would leave
        // keys empty, and last() may not be called on an empty list.
        if (batch->size() < 2)
            break;
        after = keys.last();
    }
    QCOMPARE(surnames, (QStringList{"Nowak", "Lis", "Kos", "Wrona", "Zięba"}));
    // Reading on from the last key works only if keys rise within and across batches; otherwise
    // records would be skipped or read twice.
    QVERIFY(std::is_sorted(keys.cbegin(), keys.cend()));
    QCOMPARE(db->countRecords(QStringLiteral("Termin")), std::optional<qint64>(5));

    // Removed by key, inside a transaction; a key of no record is passed over.
    std::optional<int> removed;
    // The lambda hands the count out through removed and returns whether there was one, so a
    // failed removal is also reported to transaction() as a failure.
    QVERIFY(db->transaction([&] {
        return (removed = db->removeRecords(QStringLiteral("Termin"), {keys[1], keys[3], 999999})).has_value();
    }));
    // Three keys were given and two of them had a record, so the count is 2 and 5 - 2 = 3 records
    // stay.
    QCOMPARE(removed, std::optional<int>(2));
    QCOMPARE(db->countRecords(QStringLiteral("Termin")), std::optional<qint64>(3));
    QVERIFY(db->compact());
    QCOMPARE(db->readRecords(QStringLiteral("Termin"), {QStringLiteral("Nazwisko")}, 0, 10)->size(), 3);

    // Unknown names fail; a table whose keys are positions is never removed from.
    QVERIFY(!db->readRecords(QStringLiteral("Termin"), {QStringLiteral("Brak")}, 0, 10));
    QVERIFY(!db->countRecords(QStringLiteral("Brak")));
    auto patients = db->openRecordSet(QStringLiteral("Pacjenci"));
    // One record is put in first, so that the refusal below concerns a key that exists and the
    // count after it can show that the record is still there.
    QVERIFY(patients && patients->addNew() && patients->update());
    patients.reset();
    QVERIFY(!db->removeRecords(QStringLiteral("Pacjenci"), {1}));
    QCOMPARE(db->countRecords(QStringLiteral("Pacjenci")), std::optional<qint64>(1));
}

// Names of tables and fields are matched without regard to letter case, but they must be whole
// names known to the schema. An unknown field gives a failed call and an error text, not a crash.
void RecordSetTest::fieldNamesIgnoreLetterCase()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(QStringLiteral("pacjenci"));
    QVERIFY(set);
    QCOMPARE(set->tableName(), Patients);
    for (const QString &name : {QStringLiteral("Nazwisko"), QStringLiteral("nazwisko"), QStringLiteral("NAZWISKO")})
        QCOMPARE(set->text(name), QStringLiteral("Kowalski"));
    QCOMPARE(set->value(QStringLiteral("ID")).toInt(), 1);
    QVERIFY(set->hasField(QStringLiteral("ROZP")));
    QVERIFY(!set->hasField(QStringLiteral("Rozpoznanie")));
    // An unknown field reads as an invalid QVariant, which differs from a known field without a
    // value; lastError() tells why.
    QVERIFY(!set->value(QStringLiteral("Rozpoznanie")).isValid());
    QVERIFY(!set->lastError().isEmpty());

    QVERIFY(set->edit());
    QVERIFY(set->setValue(QStringLiteral("CHOROBY"), QStringLiteral("odra")));
    // A refused setValue() does not end the edit: the change to CHOROBY made before it is still
    // written by the update() below.
    QVERIFY(!set->setValue(QStringLiteral("Rozpoznanie"), QStringLiteral("x")));
    QVERIFY(set->update());
    QCOMPARE(set->text(QStringLiteral("choroby")), QStringLiteral("odra"));

    // Pacjent is one letter short of a real table, so a near match is not enough. The other two
    // names show that a table in the file does not become available just by being named;
    // sqlite_sequence is a table SQLite keeps for itself.
    QVERIFY(!db->openRecordSet(QStringLiteral("Pacjent")));
    QVERIFY(!db->openRecordSet(QStringLiteral("kurandis_store")));
    QVERIFY(!db->openRecordSet(QStringLiteral("sqlite_sequence")));
}

// Follows one record through three edits: one updated, one cancelled and one abandoned by moving
// away. Only the first may be found after the files are opened again.
void RecordSetTest::editedRecordIsInTheFile()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    QVERIFY(set->moveNext());
    QVERIFY(set->edit());
    QVERIFY(set->setValue(QStringLiteral("Uczulony"), QStringLiteral("pyłki\r\nsierść kota")));
    QVERIFY(set->setValue(QStringLiteral("K"), true));
    // The record being edited reads with its changes.
    QCOMPARE(set->value(QStringLiteral("K")).toBool(), true);
    QVERIFY(set->update());
    QVERIFY(!set->isEditing());

    // A change dropped by cancelUpdate() never reaches the file.
    QVERIFY(set->edit());
    QVERIFY(set->setValue(Surname, QStringLiteral("Nowakowska")));
    set->cancelUpdate();
    QCOMPARE(set->text(Surname), QStringLiteral("Nowak"));

    // Moving away from an edit that was not updated drops it too.
    QVERIFY(set->edit());
    QVERIFY(set->setValue(Surname, QStringLiteral("Nowacka")));
    QVERIFY(set->moveFirst());
    QVERIFY(!set->isEditing());

    // The set and its database are both let go before the files are opened again, so the values
    // compared below come from the file and not from anything these objects held.
    set.reset();
    db.reset();
    db = files.reopen();
    set = db->openRecordSet(Patients);
    // A newly opened set stands on its first record, so one step leads to Nowak, the second.
    QVERIFY(set->move(1));
    QCOMPARE(set->text(Surname), QStringLiteral("Nowak"));
    QCOMPARE(set->text(QStringLiteral("Uczulony")), QStringLiteral("pyłki\r\nsierść kota"));
    QCOMPARE(set->value(QStringLiteral("K")).toBool(), true);
    // M was not written in any of the edits; a yes/no field left alone reads as false.
    QCOMPARE(set->value(QStringLiteral("M")).toBool(), false);
}

// Writing needs an edit() or addNew() first, and edit() and remove() need a current record. Each
// refused call returns false and leaves the set usable for the next step.
void RecordSetTest::changesNeedEditOrAddNew()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    QVERIFY(!set->setValue(Surname, QStringLiteral("x")));
    QVERIFY(!set->update());
    QVERIFY(!set->lastError().isEmpty());
    QVERIFY(!set->setValue(QStringLiteral("Id"), 7)); // not even while editing: the store assigns it
    QVERIFY(set->edit());
    QVERIFY(!set->setValue(QStringLiteral("Id"), 7));
    QVERIFY(set->update()); // nothing changed, nothing to write
    // The table has one record, so a single step leaves the set past the end, where there is
    // nothing to edit or remove.
    QVERIFY(set->moveNext() == false && set->eof());
    QVERIFY(!set->edit());
    QVERIFY(!set->remove());
}

// The key of a new record must be known between addNew() and update(), because callers may need it
// before the record is saved. The table starts empty, so the keys run 1, 2, 3.
void RecordSetTest::appendedRecordHasNextCounterAtOnce()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    QVERIFY(set->isEmpty() && set->bof() && set->eof());
    for (int expected = 1; expected <= 3; ++expected) {
        QVERIFY(set->addNew());
        QCOMPARE(set->counterValue().toInt(), expected);
        QCOMPARE(set->value(QStringLiteral("Id")).toInt(), expected);
        QVERIFY(set->update());
        // counterValue() belongs to the append in progress. Once update() has ended it, the key
        // has to be read from the record itself, which is why the set is moved to the end first.
        QVERIFY(!set->counterValue().isValid());
        QVERIFY(set->moveLast());
        QCOMPARE(set->value(QStringLiteral("Id")).toInt(), expected);
    }

    // After the update the record that was current stays current.
    QVERIFY(set->moveFirst());
    QVERIFY(set->addNew());
    QVERIFY(set->setValue(Surname, QStringLiteral("Zieliński")));
    // During the append the set reads from the new record, though the first one was current before
    // it.
    QCOMPARE(set->text(Surname), QStringLiteral("Zieliński"));
    QVERIFY(set->update());
    // Back at position 0 after the update, while the count has gone from 3 to 4: the new record
    // has to be reached with a move.
    QCOMPARE(set->position(), 0);
    QCOMPARE(set->recordCount(), 4);
    QVERIFY(set->moveLast());
    QCOMPARE(set->text(Surname), QStringLiteral("Zieliński"));

    // The same rule in the visit table, whose key the windows keep as a 32-bit number.
    std::unique_ptr<RecordSet> visits = db->openRecordSet(QStringLiteral("wizyta"));
    QVERIFY(visits->addNew());
    QCOMPARE(visits->counterValue().toInt(), 1);
    QVERIFY(visits->update());
}

// The three tables whose counter keys are checked against positions. The key field is written here
// as Id or id, which makes no difference to the lookup.
void RecordSetTest::keyEqualsPosition_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyField");
    QTest::newRow("patients") << Patients << QStringLiteral("Id");
    QTest::newRow("visits") << QStringLiteral("wizyta") << QStringLiteral("id");
    QTest::newRow("appointments") << QStringLiteral("Termin") << QStringLiteral("Id");
}

// Checks the rule that in these tables the record with key k stands at position k - 1, so a caller
// can go from a key to its record by moveFirst() and move(k - 1).
void RecordSetTest::keyEqualsPosition()
{
    QFETCH(QString, table);
    QFETCH(QString, keyField);
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    std::unique_ptr<RecordSet> set = db->openRecordSet(table);
    constexpr int Records = 120;
    for (int i = 1; i <= Records; ++i) {
        QVERIFY(set->addNew());
        QVERIFY(set->update());
    }
    // Reads the set anew, so that the positions checked are those of the stored table and not just
    // of a set that has followed its own appends.
    QVERIFY(set->requery());
    // Takes both ends, their neighbours and one key from the middle: key 61 is reached by move(60)
    // and must report position 60.
    for (int key : {1, 2, 61, Records - 1, Records}) {
        QVERIFY(set->moveFirst());
        QCOMPARE(set->move(key - 1), true);
        QCOMPARE(set->value(keyField).toInt(), key);
        QCOMPARE(set->position(), key - 1);
    }
    QVERIFY(set->moveFirst());
    // The last of 120 records is at position 119, so 120 steps from the first lead just past it.
    QVERIFY(!set->move(Records));
    QVERIFY(set->eof());
}

// In this table the caller writes the key, so here setValue() on Id is accepted during an append,
// while the patient table refuses it.
void RecordSetTest::employeeKeyIsWrittenByTheRegister()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    std::unique_ptr<RecordSet> set = db->openRecordSet(QStringLiteral("Pracownicy"));
    for (int i = 1; i <= 3; ++i) {
        // moveLast() fails on the empty table, which gives 0 and a first key of 1; after that the
        // last record supplies 1 and then 2, for keys 2 and 3.
        const int last = set->moveLast() ? set->value(QStringLiteral("Id")).toInt() : 0;
        QVERIFY(set->addNew());
        QVERIFY(set->setValue(QStringLiteral("Id"), last + 1));
        QVERIFY(set->setValue(Surname, QStringLiteral("Pracownik %1").arg(i)));
        QVERIFY(set->update());
    }
    QVERIFY(set->moveFirst());
    QVERIFY(set->move(2));
    QCOMPARE(set->value(QStringLiteral("id")).toInt(), 3);
    QCOMPARE(set->text(Surname), QStringLiteral("Pracownik 3"));
}

// A key given out by addNew() must be free again if the append is dropped, otherwise keys and
// positions would drift apart. Three ways of dropping it are tried: cancelUpdate(), moving away
// and destroying the set.
void RecordSetTest::cancelledAppendLeavesNoGap()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    QVERIFY(set->addNew());
    QCOMPARE(set->counterValue().toInt(), 4);
    set->cancelUpdate();
    QCOMPARE(set->recordCount(), 3);
    QCOMPARE(set->position(), 0);

    // Moving away, or dropping the set, takes the appended record back too.
    QVERIFY(set->addNew());
    QCOMPARE(set->counterValue().toInt(), 4);
    QVERIFY(set->moveLast());
    // Lands on key 3, not 4: the pending record was taken back before the move chose the last one.
    QCOMPARE(set->value(QStringLiteral("Id")).toInt(), 3);
    QVERIFY(set->addNew());
    set.reset();

    set = db->openRecordSet(Patients);
    QCOMPARE(set->recordCount(), 3);
    QVERIFY(set->addNew());
    // Key 4 is offered for the fourth time here. Had any dropped append used up its key, this
    // would be 5 or more.
    QCOMPARE(set->counterValue().toInt(), 4);
    QVERIFY(set->update());
}

// Two sets over one Database share its writes, so saving through one set also makes the other's
// pending append permanent. A later cancelUpdate() can then no longer take that record back.
void RecordSetTest::appendIsCommittedByAnotherWrite()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    std::unique_ptr<RecordSet> appending = db->openRecordSet(Patients);
    std::unique_ptr<RecordSet> editing = db->openRecordSet(Patients);
    QVERIFY(appending->addNew());
    QCOMPARE(appending->counterValue().toInt(), 2);

    // Another save through the same database is committed when it returns, so
    // it commits the appended record with it.
    QVERIFY(editing->edit());
    QVERIFY(editing->setValue(Surname, QStringLiteral("Kowalska")));
    QVERIFY(editing->update());
    appending->cancelUpdate();

    std::unique_ptr<Database> other = files.reopen();
    std::unique_ptr<RecordSet> seen = other->openRecordSet(Patients);
    // The count is 2 although the append was cancelled, because the other set's update() had
    // already committed it.
    QCOMPARE(seen->recordCount(), 2);
    QCOMPARE(seen->text(Surname), QStringLiteral("Kowalska"));
    QVERIFY(seen->moveLast());
    QCOMPARE(seen->value(QStringLiteral("Id")).toInt(), 2);

    // The committed record stays, empty; the next key follows it.
    QVERIFY(appending->addNew());
    QCOMPARE(appending->counterValue().toInt(), 3);
    QVERIFY(appending->update());
}

// The two sets use separate Database objects on the same files. Until update() the reader must
// neither be blocked by the pending append nor see it.
void RecordSetTest::appendIsSeenElsewhereOnlyAfterUpdate()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    std::unique_ptr<Database> other = files.reopen();
    std::unique_ptr<RecordSet> appending = db->openRecordSet(Patients);

    QVERIFY(appending->addNew());
    QVERIFY(appending->setValue(Surname, QStringLiteral("Nowak")));
    // Other workstations read on while the record is being written.
    std::unique_ptr<RecordSet> reader = other->openRecordSet(Patients, RecordSet::Snapshot);
    QVERIFY(reader);
    QCOMPARE(reader->recordCount(), 1);
    QVERIFY(appending->update());

    // The snapshot was read before the record was saved, so it is read again to take in the second
    // record.
    QVERIFY(reader->requery());
    QCOMPARE(reader->recordCount(), 2);
    QVERIFY(reader->moveLast());
    QCOMPARE(reader->text(Surname), QStringLiteral("Nowak"));
}

// Besides the records there are two resting places: position -1 before the first and one past the
// last. A move that leaves the records returns false but still takes the set to that place, and
// values read there are invalid.
void RecordSetTest::movingPastTheEnds()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    std::unique_ptr<RecordSet> empty = db->openRecordSet(Patients);
    QVERIFY(!empty->moveFirst() && !empty->moveLast() && !empty->moveNext() && !empty->movePrevious());
    QVERIFY(empty->bof() && empty->eof());
    QVERIFY(!empty->value(Surname).isValid());

    QVERIFY(addPatients(*db, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    QCOMPARE(set->position(), 0);
    QVERIFY(!set->bof() && !set->eof());
    QVERIFY(!set->movePrevious());
    QVERIFY(set->bof());
    QCOMPARE(set->position(), -1);
    QVERIFY(!set->value(Surname).isValid());
    // From position -1 one step forward leads to the first record, not the second.
    QVERIFY(set->moveNext());
    QCOMPARE(set->text(Surname), QStringLiteral("A"));

    QVERIFY(set->moveLast());
    QVERIFY(!set->moveNext());
    QVERIFY(set->eof());
    // A further step at the end changes nothing: the set stays one past the last record, so a
    // single movePrevious() below reaches C again.
    QVERIFY(!set->moveNext());
    QVERIFY(set->movePrevious());
    QCOMPARE(set->text(Surname), QStringLiteral("C"));

    QVERIFY(set->moveFirst());
    QVERIFY(set->move(2));
    QCOMPARE(set->text(Surname), QStringLiteral("C"));
    QVERIFY(set->move(-2));
    QCOMPARE(set->text(Surname), QStringLiteral("A"));
    QVERIFY(!set->move(-1));
    QVERIFY(set->bof());
    QVERIFY(set->move(1));
    // From A at position 0 this would be position 5, but the set stops one past C. That is why
    // move(-1) then finds C and not a place beyond it.
    QVERIFY(!set->move(5));
    QVERIFY(set->eof());
    QVERIFY(set->move(-1));
    QCOMPARE(set->text(Surname), QStringLiteral("C"));
    QVERIFY(set->move(0));
}

// After remove() the set stands in the gap the record left, without a current record. The next
// move in either direction goes to the neighbour on that side, so a loop that removes records
// skips none.
void RecordSetTest::removedRecordStandsBetweenItsNeighbours()
{
    StoreFiles files;
    // The drugs are in the dictionary database, so its schema is given both here and when the
    // files are reopened below.
    std::unique_ptr<Database> db = files.create(Schema::dictionaryDatabase());
    std::unique_ptr<RecordSet> set = db->openRecordSet(QStringLiteral("Leki"));
    for (const QString &drug : {QStringLiteral("Apap"), QStringLiteral("Biseptol"), QStringLiteral("Cholinex")}) {
        QVERIFY(set->addNew() && set->setValue(QStringLiteral("Haslo"), drug) && set->update());
    }
    QVERIFY(set->moveFirst() && set->moveNext());
    QVERIFY(set->remove());
    QVERIFY(!set->hasCurrent());
    QVERIFY(!set->value(QStringLiteral("Haslo")).isValid());
    // A second remove() without a move between must fail and not take a neighbour; the count of 2
    // below confirms it.
    QVERIFY(!set->remove());
    QCOMPARE(set->recordCount(), 2);
    QVERIFY(set->moveNext());
    QCOMPARE(set->text(QStringLiteral("Haslo")), QStringLiteral("Cholinex"));

    QVERIFY(set->moveFirst() && set->remove());
    // Apap was the first record, so nothing stands before its gap and the step back ends at bof().
    QVERIFY(!set->movePrevious());
    QVERIFY(set->bof());

    std::unique_ptr<Database> reopened = files.reopen(Schema::dictionaryDatabase());
    std::unique_ptr<RecordSet> again = reopened->openRecordSet(QStringLiteral("Leki"));
    QCOMPARE(again->recordCount(), 1);
    QCOMPARE(again->text(QStringLiteral("Haslo")), QStringLiteral("Cholinex"));
}

namespace {

// 3 000 patients, most of them Nowak: Kowalski at key 10, Kowalczyk at 2 500
// (before him in the index of surnames), Zając
// from key 2 901 on; written past the store, so the copies come from opening.
std::unique_ptr<Database> manyPatients(StoreFiles &files)
{
    // The Database returned by create() is not kept: it is gone by the end of this condition,
    // before the rows are written to its file.
    if (!files.create())
        return nullptr;
    // The first CASE branch that fits wins: keys 10 and 2500 get their own names, 2901 to 3000
    // give 100 times Zając, and the other 2898 are Nowak. Ids are not written, so the seek tests
    // rely on SQLite numbering the rows in the order they are inserted.
    if (!files.runPlain(QStringLiteral("lekovia.mdb"),
                  {QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 3000) "
                                  "INSERT INTO \"Pacjenci\" (\"Nazwisko\") SELECT CASE WHEN k = 10 THEN 'Kowalski' "
                                  "WHEN k = 2500 THEN 'Kowalczyk' WHEN k > 2900 THEN 'Zając' ELSE 'Nowak' END FROM n")}))
        return nullptr;
    return files.reopen();
}

// Collects the Ids of up to most matches in the order the set finds them, fewer if the matches run
// out. findNext() runs once more after the last Id is taken, so the set may end up on a match that
// is not in the list.
QList<int> foundKeys(RecordSet &set, const Criterion &criterion, int most)
{
    QList<int> keys;
    for (bool more = set.findFirst(criterion); more && keys.size() < most; more = set.findNext(criterion))
        keys << set.value(QStringLiteral("Id")).toInt();
    return keys;
}

} // namespace

void RecordSetTest::seekFindsTheFirstMatchInKeyOrder_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QList<int>>("keys");
    // Prefixes are in another letter case than the stored surnames, Polish letters included.
    // Kowalczyk sorts before Kowalski, so an answer in index order would give 2500 first; key
    // order gives 10.
    QTest::newRow("few matches, far apart") << QStringLiteral("KOWAL") << QList<int>{10, 2500};
    QTest::newRow("many matches close by") << QStringLiteral("now") << QList<int>{1, 2, 3};
    QTest::newRow("many matches, none close by") << QStringLiteral("zając") << QList<int>{2901, 2902, 2903};
    // Shares its first three letters with the many Nowak records but matches none of them.
    QTest::newRow("none") << QStringLiteral("nowy") << QList<int>{};
}

// Searches must give matches by rising key, whether these lie near the start, far apart or only
// near the end of a table.
void RecordSetTest::seekFindsTheFirstMatchInKeyOrder()
{
    QFETCH(QString, prefix);
    QFETCH(QList<int>, keys);
    StoreFiles files;
    std::unique_ptr<Database> db = manyPatients(files);
    QVERIFY(db);
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    // Makes sure that 3000 records are enough for the set to page by key; without that the test
    // would pass without touching the paged search.
    QVERIFY(set->pagesByKey());
    QCOMPARE(set->recordCount(), 3000);
    QCOMPARE(foundKeys(*set, Criterion::beginsWith(Surname, prefix), 3), keys);

    // From a record after the last match nothing is found and the set stays.
    QVERIFY(set->moveLast());
    QVERIFY(!set->findNext(Criterion::beginsWith(Surname, QStringLiteral("kowal"))));
    QVERIFY(set->noMatch());
    QCOMPARE(set->position(), 2999);
}

// A set that pages by key takes in records appended through another Database without requery(): a
// search or a move to the end comes upon them.
void RecordSetTest::pagedSetSeesRecordsAppendedElsewhere()
{
    StoreFiles files;
    std::unique_ptr<Database> db = manyPatients(files);
    QVERIFY(db);
    std::unique_ptr<RecordSet> card = db->openRecordSet(Patients);
    std::unique_ptr<Database> other = files.reopen();
    QVERIFY(addPatients(*other, {QStringLiteral("Zieliński")}));

    // The count is still the one from opening. The search below reaches the new record at position
    // 3000, counted from 0, and only then does the count become 3001.
    QCOMPARE(card->recordCount(), 3000);
    QVERIFY(card->findFirst(Criterion::contains(Surname, QStringLiteral("ZIELI"))));
    QCOMPARE(card->position(), 3000);
    QCOMPARE(card->recordCount(), 3001);
    QVERIFY(addPatients(*other, {QStringLiteral("Wójcik")}));
    QVERIFY(card->moveLast());
    QCOMPARE(card->text(Surname), QStringLiteral("Wójcik"));
    // Position 3000 holds key 3001, so the rule that key equals position plus one also holds for
    // records that joined the set later.
    QVERIFY(card->moveFirst() && card->move(3000));
    QCOMPARE(card->value(QStringLiteral("Id")).toInt(), 3001);
}

// A snapshot refuses changes and goes on showing what it read, even after another set of the same
// database has changed the record. It can be turned into an updatable set by reading it again.
void RecordSetTest::snapshotIsReadOnlyAndKeepsItsValues()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
    std::unique_ptr<RecordSet> snapshot = db->openRecordSet(Patients, RecordSet::Snapshot);
    QVERIFY(snapshot->isReadOnly());
    QVERIFY(!snapshot->edit());
    QVERIFY(!snapshot->addNew());
    QVERIFY(!snapshot->remove());
    QCOMPARE(snapshot->recordCount(), 2);

    std::unique_ptr<RecordSet> updatable = db->openRecordSet(Patients);
    QVERIFY(updatable->edit() && updatable->setValue(Surname, QStringLiteral("Kowalska")) && updatable->update());
    QCOMPARE(snapshot->text(Surname), QStringLiteral("Kowalski"));

    // Re-reading it updatable puts it on the first record, now writable.
    QVERIFY(snapshot->move(1));
    QVERIFY(snapshot->requery(RecordSet::Updatable));
    QCOMPARE(snapshot->position(), 0);
    QCOMPARE(snapshot->text(Surname), QStringLiteral("Kowalska"));
    QVERIFY(snapshot->edit());
    QVERIFY(snapshot->setValue(Surname, QStringLiteral("Kowal")));
    QVERIFY(snapshot->update());
}

// Goes five records over SnapshotRowLimit, to show that the limit does not cut off what a snapshot
// can reach.
void RecordSetTest::largeSnapshotStillReadsEveryRecord()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QStringList surnames;
    for (int i = 1; i <= RecordSet::SnapshotRowLimit + 5; ++i)
        surnames << QStringLiteral("Pacjent %1").arg(i);
    QVERIFY(addPatients(*db, surnames));
    std::unique_ptr<RecordSet> snapshot = db->openRecordSet(Patients, RecordSet::Snapshot);
    QCOMPARE(snapshot->recordCount(), surnames.size());
    QVERIFY(snapshot->moveLast());
    QCOMPARE(snapshot->text(Surname), surnames.last());
    QVERIFY(snapshot->moveFirst());
    // From position 0 this leads to position SnapshotRowLimit, the first record beyond that many
    // rows, whose key is one higher.
    QVERIFY(snapshot->move(RecordSet::SnapshotRowLimit));
    QCOMPARE(snapshot->value(QStringLiteral("Id")).toInt(), RecordSet::SnapshotRowLimit + 1);
}

// Each row names a field, the value written, whether setValue() takes it, and the value expected
// back. For refused values the last column is not looked at.
void RecordSetTest::valuesByKind_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("read");

    // A null variant that still has the type QString: text without a value, as opposed to text
    // that is empty. The rows below keep the two apart.
    const QVariant noText = QVariant(QMetaType::fromType<QString>());
    QTest::newRow("yes/no from True") << "NowyRok" << QVariant(QStringLiteral("True")) << true << QVariant(true);
    QTest::newRow("yes/no from False") << "NowyRok" << QVariant(QStringLiteral("False")) << true << QVariant(false);
    QTest::newRow("yes/no from check box") << "Pap1" << QVariant(true) << true << QVariant(true);
    QTest::newRow("yes/no from -1") << "Pap1" << QVariant(-1) << true << QVariant(true);
    // A yes/no field has no third state: written without a value, it reads as false.
    QTest::newRow("yes/no without value") << "Pap1" << QVariant() << true << QVariant(false);
    QTest::newRow("yes/no from nonsense") << "Pap1" << QVariant(QStringLiteral("może")) << false << QVariant();
    // The limit of 255 counts characters, not bytes: this letter takes two bytes in UTF-8, so the
    // text is 510 bytes long and must still fit.
    QTest::newRow("text of the longest size") << "Nazwisko" << QVariant(QString(255, QChar(0x17C))) << true
                                              << QVariant(QString(255, QChar(0x17C)));
    QTest::newRow("text too long") << "Nazwisko" << QVariant(QString(256, QLatin1Char('a'))) << false << QVariant();
    QTest::newRow("empty text stays text") << "Nazwisko" << QVariant(QString()) << true << QVariant(QString());
    QTest::newRow("text without value") << "Nazwisko" << QVariant() << true << noText;
    QTest::newRow("number into text") << "NrKart" << QVariant(17) << true << QVariant(QStringLiteral("17"));
    QTest::newRow("long memo") << "Uwagi" << QVariant(QString(70000, QLatin1Char('m'))) << true
                               << QVariant(QString(70000, QLatin1Char('m')));
    // Every character a statement could take for its own, and Polish letters.
    const QString awkward = QStringLiteral("Żółć 'ząb' \"ŁÓDŹ\"\r\nC:\\dane\\%_?; $1 -- \\'");
    QTest::newRow("memo with quotes, backslashes and lines") << "Uwagi" << QVariant(awkward) << true << QVariant(awkward);
    QTest::newRow("long memo of Polish letters") << "Uwagi" << QVariant(awkward.repeated(3000)) << true
                                                 << QVariant(awkward.repeated(3000));
    QTest::newRow("empty memo stays text") << "Uwagi" << QVariant(QString()) << true << QVariant(QString());
    // Dates are kept as text: a QDate is turned into day, month and two-digit year with leading
    // zeros, while typed text in the next row stays as it was, without zeros added.
    QTest::newRow("date from a day") << "DataUtw" << QVariant(QDate(2009, 6, 5)) << true
                                     << QVariant(QStringLiteral("05.06.09"));
    QTest::newRow("date as typed") << "DataUtw" << QVariant(QStringLiteral("5.6.09")) << true
                                   << QVariant(QStringLiteral("5.6.09"));
    // Unlike an ordinary text field, where empty text stays text, an empty date is read back as no
    // value.
    QTest::newRow("date left empty") << "DataUtw" << QVariant(QString()) << true << noText;
}

// Writes one value to the only patient and reads it through a newly opened Database, so the check
// covers the way into the file and back.
void RecordSetTest::valuesByKind()
{
    QFETCH(QString, field);
    QFETCH(QVariant, written);
    QFETCH(bool, accepted);
    QFETCH(QVariant, read);

    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    QVERIFY(set->edit());
    QCOMPARE(set->setValue(field, written), accepted);
    // Succeeds for refused values too: the edit is still open and simply has nothing to write.
    QVERIFY(set->update());
    if (!accepted)
        return;
    std::unique_ptr<Database> reopened = files.reopen();
    std::unique_ptr<RecordSet> again = reopened->openRecordSet(Patients);
    const QVariant value = again->value(field);
    // Type and null state are compared apart from the value, because empty text and text without a
    // value are both of type QString and differ in isNull().
    QCOMPARE(value.typeId(), read.typeId());
    QCOMPARE(value.isNull(), read.isNull());
    QCOMPARE(value, read);
}

// Record sets may outlive their database, first closed and then destroyed. Calls on them must then
// fail with an error or an invalid value, and an append left open must not stay in the file.
void RecordSetTest::closedDatabaseFailsCleanly()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    std::unique_ptr<RecordSet> adding = db->openRecordSet(Patients);
    QVERIFY(adding->addNew());
    db->close();
    QVERIFY(!db->isOpen());
    QVERIFY(!db->openRecordSet(Patients));
    QVERIFY(!set->edit());
    QVERIFY(!set->addNew());
    QVERIFY(!set->requery());
    QVERIFY(!set->findFirst(Criterion::contains(Surname, QStringLiteral("k"))));
    QVERIFY(!set->value(Surname).isValid());
    QVERIFY(!adding->update());
    QCOMPARE(set->lastError(), QStringLiteral("the database is closed"));
    db.reset();
    // The Database object itself is gone by now. The result of the move does not matter, only that
    // the set can still be called.
    set->moveNext();
    QVERIFY(!set->value(Surname).isValid());

    // The append that was open when the database closed was taken back.
    std::unique_ptr<Database> reopened = files.reopen();
    std::unique_ptr<RecordSet> again = reopened->openRecordSet(Patients);
    QCOMPARE(again->recordCount(), 2);
}

// Two workstations change the same record. updateKeepingOthers() writes the fields only this side
// changed, leaves the other side's changes in place and lists the fields both had changed.
void RecordSetTest::updateKeepsWhatOthersWrote()
{
    StoreFiles files;
    std::unique_ptr<Database> mine = files.create();
    QVERIFY(addPatients(*mine, {QStringLiteral("Kowalski")}));
    std::unique_ptr<Database> theirs = files.reopen();
    std::unique_ptr<RecordSet> here = mine->openRecordSet(Patients);
    std::unique_ptr<RecordSet> there = theirs->openRecordSet(Patients);
    QCOMPARE(here->text(Surname), QStringLiteral("Kowalski")); // read before the other write

    QVERIFY(there->edit());
    there->setValue(QStringLiteral("Kasa"), QStringLiteral("Śląska"));
    there->setValue(QStringLiteral("Miasto"), QStringLiteral("Opole"));
    QVERIFY(there->update());

    // The edit starts after the other side has saved, yet Kasa still counts as a conflict: what
    // decides is the record as this set read it earlier.
    QVERIFY(here->edit());
    here->setValue(QStringLiteral("NIP"), QStringLiteral("123"));
    here->setValue(QStringLiteral("kasa"), QStringLiteral("Mazowiecka"));
    QStringList conflicts;
    // A conflict is not a failure: the call returns true, NIP is written and Kasa keeps the other
    // side's value. The list names the field as Kasa, though it was set here as kasa.
    QVERIFY(here->updateKeepingOthers(&conflicts));
    QCOMPARE(conflicts, QStringList{QStringLiteral("Kasa")});
    // The record reads as stored: their two fields and my one.
    QCOMPARE(here->text(QStringLiteral("Kasa")), QStringLiteral("Śląska"));
    QCOMPARE(here->text(QStringLiteral("Miasto")), QStringLiteral("Opole"));
    QCOMPARE(here->text(QStringLiteral("NIP")), QStringLiteral("123"));
    // The Database from reopen() lives only until the end of this statement. The set is therefore
    // a snapshot, which keeps the values it has read for the comparisons below.
    std::unique_ptr<RecordSet> check = files.reopen()->openRecordSet(Patients, RecordSet::Snapshot);
    QCOMPARE(check->text(QStringLiteral("Kasa")), QStringLiteral("Śląska"));
    QCOMPARE(check->text(QStringLiteral("NIP")), QStringLiteral("123"));

    // Once read again, my next change of that field is mine to make.
    QVERIFY(here->edit());
    here->setValue(QStringLiteral("Kasa"), QStringLiteral("Mazowiecka"));
    // The same list is passed again while it still holds Kasa, so finding it empty afterwards also
    // shows that the call clears it.
    QVERIFY(here->updateKeepingOthers(&conflicts));
    QVERIFY(conflicts.isEmpty());
    QCOMPARE(here->text(QStringLiteral("Kasa")), QStringLiteral("Mazowiecka"));
}

// While another Database holds the right to write, a save told not to wait must fail at once as
// Busy and keep the edit, so that the caller can simply try again.
void RecordSetTest::lockedRecordFailsAsBusy()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    // Another workstation appending a record holds the right to write until it is done.
    std::unique_ptr<Database> other = files.reopen();
    QVERIFY(other);
    std::unique_ptr<RecordSet> appending = other->openRecordSet(Patients);
    QVERIFY(appending->addNew());
    QVERIFY(set->edit());
    set->setValue(Surname, QStringLiteral("Nowak"));
    QElapsedTimer timer;
    timer.start();
    QStringList conflicts;
    QVERIFY(!set->updateKeepingOthers(&conflicts, false));
    QVERIFY(timer.elapsed() < 1000); // no wait for the lock
    QCOMPARE(set->lastFailure(), StoreFailure::Busy);
    QVERIFY(set->isEditing()); // the change is still there to try again
    // Ending the append gives up the right to write. The second attempt then succeeds without a
    // new edit() or setValue().
    QVERIFY(appending->update());
    QVERIFY(set->updateKeepingOthers(&conflicts, false));
    // All in one expression, so the temporary Database and its set last until text() has returned.
    QCOMPARE(files.reopen()->openRecordSet(Patients)->text(Surname), QStringLiteral("Nowak"));
}

// Lets a main function elsewhere run this class along with others. The result is that of qExec(),
// 0 when all tests passed.
int runRecordSetTests(int argc, char **argv)
{
    RecordSetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RecordSetTest.moc"
