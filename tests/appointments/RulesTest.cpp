/*
 * Checks the appointment rules on two levels: pure conversions of times, days and date boxes,
 * driven by data tables, and the journal working on real database files in a temporary folder. The
 * journal tests share one pattern: make a file, open it, call prepare(), then save or append
 * records and compare what readDay() shows with the number of records stored. Changes and
 * cancellations are appended as new records, so what is shown and what is stored differ on
 * purpose. Records written past the journal stand for files and programs that know nothing of the
 * day key.
 */
#include "appointments/AppointmentJournal.h"
#include "appointments/DaySlots.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString password = QStringLiteral("rules-password");
// Fixed, because the century of a two-digit year depends on it: with 2026 the window runs from
// 1946 to 2045. Moving this date changes the expected results in the tables below.
const QDate today(2026, 12, 20);

// The main database as files were made before the journal had its day key.
DatabaseDef mainDatabaseWithoutDayKey()
{
    // A copy, so that removing the field here leaves the shared schema as it is for the other
    // tests in the same process.
    DatabaseDef old = *Schema::database(Schema::mainDatabase());
    for (TableDef &table : old.tables) {
        if (table.name != QLatin1String("Termin"))
            continue;
        table.fields.removeIf([](const FieldDef &f) { return f.name == QLatin1String("DayKey"); });
        // The index list is replaced as well, so that no index names the field just removed.
        table.indexedFields = {QStringLiteral("Dzien")};
    }
    return old;
}

// The values exactly as they go into the table, so that a test can store odd spellings such as
// "8:15" or a day that is no date.
struct Record
{
    QString day, time, surname, firstName, description;
};

// Writes past the journal and leaves DayKey unset. The chain stops at the first step that fails
// and the result is then false, so a caller learns of a failure but not of its place.
bool append(Database &db, const Record &r)
{
    std::unique_ptr<RecordSet> set = db.openRecordSet(QStringLiteral("Termin"));
    return set && set->addNew() && set->setValue(QStringLiteral("Dzien"), r.day)
        && set->setValue(QStringLiteral("Godzina"), r.time) && set->setValue(QStringLiteral("Nazwisko"), r.surname)
        && set->setValue(QStringLiteral("Imie"), r.firstName) && set->setValue(QStringLiteral("Opis"), r.description)
        && set->update();
}

// Counts stored records, replaced and cancelled ones included, unlike shown(). A table that cannot
// be opened gives -1, which no expected count equals.
int recordCount(Database &db)
{
    std::unique_ptr<RecordSet> set = db.openRecordSet(QStringLiteral("Termin"), RecordSet::Snapshot);
    return set ? set->recordCount() : -1;
}

// Turns a day into lines such as "08:15|Nowak|Jan|kontrola", in slot order and without the empty
// slots. Slots count from 1 while the list counts from 0, hence slot - 1.
QStringList shown(AppointmentJournal &journal, QDate day)
{
    QStringList lines;
    const auto slots_ = journal.readDay(day);
    // An unreadable day gets a line of its own, because an empty list is the valid result for a
    // day without appointments.
    if (!slots_)
        return {QStringLiteral("unreadable")};
    for (int slot = 1; slot <= slots_->size(); ++slot) {
        const Appointment &a = slots_->at(slot - 1).appointment;
        if (!a.isEmpty())
            lines << DaySlots::label(slot) + QLatin1Char('|') + a.surname + QLatin1Char('|') + a.firstName
                    + QLatin1Char('|') + a.description;
    }
    return lines;
}

} // namespace

class RulesTest : public QObject
{
    Q_OBJECT

private slots:
    void slotOfATime_data();
    void slotOfATime();
    void dayKeyOfAStoredDay_data();
    void dayKeyOfAStoredDay();
    void weekdayAndPrintedLine();
    void dateBoxes_data();
    void dateBoxes();

    void lastRecordOfASlotWins();
    void oldFileGetsItsDayKeys();
    void savingChecksTheSlotFirst();
    void compactingChangesNothingShown();

private:
    QTemporaryDir m_dir;
    // Creates a file with the current schema and opens it; null if either step fails. The folder
    // is shared by the whole test object, so each test passes a different file name.
    std::unique_ptr<Database> freshDatabase(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        if (!Database::create(path, password, *Schema::database(Schema::mainDatabase())))
            return nullptr;
        return Database::open(path, password);
    }
};

// Slots are quarters of an hour counted from 1 at 08:00, and 0 means that the time is no slot.
// 10:30 is 150 minutes after 08:00, so 150 / 15 + 1 = 11; 20:00 gives 720 / 15 + 1 = 49, the last
// one.
void RulesTest::slotOfATime_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("slot");
    QTest::newRow("first") << "08:00" << 1;
    QTest::newRow("without leading zero") << "8:15" << 2;
    QTest::newRow("half past ten") << "10:30" << 11;
    QTest::newRow("last") << "20:00" << 49;
    QTest::newRow("between slots") << "8:10" << 0;
    QTest::newRow("before the day") << "07:45" << 0;
    QTest::newRow("after the day") << "20:15" << 0;
    QTest::newRow("no time") << "rano" << 0;
}

void RulesTest::slotOfATime()
{
    QFETCH(QString, time);
    QFETCH(int, slot);
    QCOMPARE(DaySlots::slotOf(time), slot);
    // A real slot must survive the way to its label and back. Slot 0 has no label to try.
    if (slot)
        QCOMPARE(DaySlots::slotOf(DaySlots::label(slot)), slot);
}

// The key is the day as year-month-day, so different spellings of one day meet in one key. An
// empty key means that the text names no day, which covers both words and impossible dates such as
// 31 April.
void RulesTest::dayKeyOfAStoredDay_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("key");
    QTest::newRow("dd.mm.yy") << "08.12.98" << "1998-12-08";
    QTest::newRow("d.mm.yy") << "8.12.98" << "1998-12-08";
    QTest::newRow("four-digit year") << "08.12.1998" << "1998-12-08";
    QTest::newRow("turn of the century") << "01.01.00" << "2000-01-01";
    // The window of 80 years before this year and 19 after it.
    QTest::newRow("19 years ahead") << "01.01.45" << "2045-01-01";
    QTest::newRow("80 years back") << "01.01.46" << "1946-01-01";
    QTest::newRow("no such day") << "31.04.98" << "";
    QTest::newRow("no date") << "jutro" << "";
}

void RulesTest::dayKeyOfAStoredDay()
{
    QFETCH(QString, stored);
    QFETCH(QString, key);
    QCOMPARE(DaySlots::dayKeyOf(stored, today), key);
}

void RulesTest::weekdayAndPrintedLine()
{
    QCOMPARE(DaySlots::weekdayName(QDate(1998, 12, 19)), QStringLiteral("Sobota"));
    QCOMPARE(DaySlots::weekdayName(QDate(1998, 12, 20)), QStringLiteral("Niedziela"));
    QCOMPARE(DaySlots::weekdayName(QDate(1998, 12, 23)), QStringLiteral("Środa"));
    // The parts are joined by two spaces, but three stand before the description. With first name
    // and description empty, those two gaps meet and leave five spaces after the surname.
    QCOMPARE(DaySlots::printedLine(QStringLiteral("20.12.98"), QStringLiteral("10:30"), QStringLiteral("Niedziela"),
                                   QStringLiteral("Żak"), QStringLiteral("Łucja"), QStringLiteral("kontrola")),
             QStringLiteral("20.12.98  10:30  Niedziela  Żak  Łucja   kontrola"));
    // Empty parts keep their spaces.
    QCOMPARE(DaySlots::printedLine(QStringLiteral("20.12.98"), QStringLiteral("10:30"), QStringLiteral("Niedziela"),
                                   QStringLiteral("Żak"), QString(), QString()),
             QStringLiteral("20.12.98  10:30  Niedziela  Żak     "));
}

void RulesTest::dateBoxes_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QDate>("chosen");
    QTest::newRow("small numbers") << "5" << "3" << "99" << QDate(1999, 3, 5);
    QTest::newRow("four-digit year") << "5" << "3" << "1999" << QDate(1999, 3, 5);
    // Year "0" is read as 2000, which is a leap year, so 29 February exists; the same day with
    // "99" is refused below because 1999 is not.
    QTest::newRow("leap day") << "29" << "2" << "0" << QDate(2000, 2, 29);
    // An invalid date in this column means that the boxes must be refused.
    QTest::newRow("31 April") << "31" << "4" << "99" << QDate();
    QTest::newRow("29 February of a common year") << "29" << "2" << "99" << QDate();
    QTest::newRow("a word") << "pięć" << "3" << "99" << QDate();
    QTest::newRow("three-digit year") << "5" << "3" << "199" << QDate();
}

void RulesTest::dateBoxes()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QDate, chosen);
    // A refusal comes back as an empty optional. Turning it into an invalid date lets one
    // comparison serve both kinds of row.
    QCOMPARE(DateBoxes::chosenDay(day, month, year, today).value_or(QDate()), chosen);
    // The way back: a stored "05.03.99" must fill the boxes with "5", "3" and "99". Numbers lose
    // their leading zeros, so the year 2000 gives "0" and not "00".
    if (chosen.isValid())
        QCOMPARE(DateBoxes::prefill(chosen.toString(QStringLiteral("dd.MM.yy"))),
                 QStringList({QString::number(chosen.day()), QString::number(chosen.month()),
                              QString::number(chosen.year() % 100)}));
}

void RulesTest::lastRecordOfASlotWins()
{
    std::unique_ptr<Database> db = freshDatabase(QStringLiteral("wins.mdb"));
    QVERIFY(db);
    AppointmentJournal journal(*db, today);
    QVERIFY(journal.prepare());
    const QDate day(1998, 12, 8);
    // Slot 2 is 08:15. The last argument is what the caller believes the slot holds now, here
    // nothing.
    QCOMPARE(journal.save(day, 2, {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("kontrola")}, {}),
             AppointmentJournal::SaveResult::Saved);
    // Index 1 is slot 2. The stored appointment is kept because the next saves must state it as
    // what they saw.
    const Appointment first = journal.readDay(day)->at(1).appointment;
    QVERIFY(journal.readDay(day)->at(1).recordId > 0);
    // The same again is nothing new.
    QCOMPARE(journal.save(day, 2, {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("kontrola")}, first),
             AppointmentJournal::SaveResult::Unchanged);
    QCOMPARE(recordCount(*db), 1);
    // A later record with empty values wins: the appointment is cancelled.
    QCOMPARE(journal.save(day, 2, {}, first), AppointmentJournal::SaveResult::Saved);
    QCOMPARE(shown(journal, day), QStringList());
    // Cancelling appended a second record and left the first in the table, although the day now
    // shows nothing.
    QCOMPARE(recordCount(*db), 2);
    QCOMPARE(shown(journal, day.addDays(1)), QStringList());
}

void RulesTest::oldFileGetsItsDayKeys()
{
    const QString path = m_dir.filePath(QStringLiteral("old.mdb"));
    QVERIFY(Database::create(path, password, mainDatabaseWithoutDayKey()));
    {
        // The inner block ends this connection before the file is opened again, so prepare() meets
        // the old table through a new one.
        std::unique_ptr<Database> old = Database::open(path, password);
        QVERIFY(old);
        // The first two records spell the same day and time differently, so they share slot 2 and
        // the later one must win. The others cover a four-digit year, a time between slots,
        // another day and a day that cannot be read.
        QVERIFY(append(*old, {"8.12.98", "8:15", "Nowak", "Jan", "pierwszy zapis"}));
        QVERIFY(append(*old, {"08.12.98", "08:15", "Wójcik", "Ewa", ""}));
        QVERIFY(append(*old, {"08.12.1998", "09:00", "Zięba", "Ola", "ból głowy"}));
        QVERIFY(append(*old, {"08.12.98", "8:10", "Poza", "Siatką", ""}));
        QVERIFY(append(*old, {"09.12.98", "09:00", "Inny", "Dzień", ""}));
        QVERIFY(append(*old, {"wczoraj", "09:00", "Bez", "Daty", ""}));
    }
    std::unique_ptr<Database> db = Database::open(path, password);
    QVERIFY(db);
    AppointmentJournal journal(*db, today);
    QVERIFY(journal.prepare());
    // 8:10 belongs to no slot and "wczoraj" to no day, so neither of those records appears.
    QCOMPARE(shown(journal, QDate(1998, 12, 8)),
             QStringList({"08:15|Wójcik|Ewa|", "09:00|Zięba|Ola|ból głowy"}));
    QCOMPARE(shown(journal, QDate(1998, 12, 9)), QStringList({"09:00|Inny|Dzień|"}));

    // A record an older program appends without the key is found too.
    QVERIFY(append(*db, {"9.12.98", "9:00", "Później", "Dopisany", ""}));
    QCOMPARE(shown(journal, QDate(1998, 12, 9)), QStringList({"09:00|Później|Dopisany|"}));
    // Opening again finds the field in place.
    AppointmentJournal again(*db, today);
    QVERIFY(again.prepare());
    // Six records from the old file and the one appended later: preparing twice and reading
    // removed and added none.
    QCOMPARE(recordCount(*db), 7);
}

// Two connections to one file play two workstations. A save carries the appointment its user saw,
// and it goes through only while the slot still holds that.
void RulesTest::savingChecksTheSlotFirst()
{
    std::unique_ptr<Database> here = freshDatabase(QStringLiteral("two.mdb"));
    QVERIFY(here);
    std::unique_ptr<Database> there = Database::open(m_dir.filePath(QStringLiteral("two.mdb")), password);
    QVERIFY(there);
    AppointmentJournal mine(*here, today), theirs(*there, today);
    QVERIFY(mine.prepare() && theirs.prepare());
    const QDate day(1998, 12, 20);

    QCOMPARE(theirs.save(day, 9, {QStringLiteral("Kos"), QStringLiteral("Adam"), QString()}, {}),
             AppointmentJournal::SaveResult::Saved);
    StoredSlot current;
    // This side still believes slot 9 (10:00) is empty. The save must write nothing and hand back
    // what is stored there, so that the user can decide again.
    QCOMPARE(mine.save(day, 9, {QStringLiteral("Wrona"), QStringLiteral("Ewa"), QString()}, {}, &current),
             AppointmentJournal::SaveResult::ChangedElsewhere);
    QCOMPARE(current.appointment.surname, QStringLiteral("Kos"));
    QCOMPARE(shown(mine, day), QStringList({"10:00|Kos|Adam|"}));
    // Replacing what was seen.
    QCOMPARE(mine.save(day, 9, {QStringLiteral("Wrona"), QStringLiteral("Ewa"), QString()}, current.appointment, &current),
             AppointmentJournal::SaveResult::Saved);
    QCOMPARE(shown(theirs, day), QStringList({"10:00|Wrona|Ewa|"}));
    // Another slot of the day is no conflict.
    QCOMPARE(theirs.save(day, 10, {QStringLiteral("Kos"), QStringLiteral("Adam"), QString()}, {}),
             AppointmentJournal::SaveResult::Saved);
    QCOMPARE(shown(mine, day), QStringList({"10:00|Wrona|Ewa|", "10:15|Kos|Adam|"}));
}

void RulesTest::compactingChangesNothingShown()
{
    std::unique_ptr<Database> db = freshDatabase(QStringLiteral("compact.mdb"));
    QVERIFY(db);
    // Eight records that separate replaced from merely invisible. Only a record with a successor
    // in its day and slot may go, and a cancelling record goes along with what it cancels.
    const QList<Record> journalRecords = {
        {"08.12.98", "08:15", "Nowak", "Jan", ""},
        {"8.12.98", "8:15", "Nowak", "Janusz", "zmiana"},   // replaces the one before: same day and slot
        {"08.12.98", "09:00", "Zięba", "Ola", ""},
        {"08.12.98", "09:00", "", "", ""},                  // cancels it: the whole chain goes
        {"08.12.98", "09:30", "", "", "tylko opis"},        // no names, but shown: kept
        {"08.12.98", "8:10", "Poza", "Siatką", ""},          // shown nowhere, replaced by nothing: kept
        {"09.12.98", "08:15", "Inny", "Dzień", ""},
        {"08.12.98", "10:00", "", "", ""},                  // empty, but replaces nothing: kept
    };
    for (const Record &r : journalRecords)
        QVERIFY(append(*db, r));
    AppointmentJournal journal(*db, today);
    QVERIFY(journal.prepare());
    const QStringList day8 = shown(journal, QDate(1998, 12, 8));
    const QStringList day9 = shown(journal, QDate(1998, 12, 9));
    QCOMPARE(day8, QStringList({"08:15|Nowak|Janusz|zmiana", "09:30|||tylko opis"}));

    // Three go: the first Nowak, Zięba, and the empty record that cancelled her. That leaves 8 - 3
    // = 5, among them the record at 8:10 and the lone empty one at 10:00.
    QCOMPARE(journal.compact(), std::optional<int>(3));
    QCOMPARE(recordCount(*db), 5);
    QCOMPARE(shown(journal, QDate(1998, 12, 8)), day8);
    QCOMPARE(shown(journal, QDate(1998, 12, 9)), day9);
    // A second run finds nothing more to remove, so compacting can be repeated.
    QCOMPARE(journal.compact(), std::optional<int>(0));
}

// Runs without a graphical application object, as nothing here opens a window.
QTEST_GUILESS_MAIN(RulesTest)
#include "RulesTest.moc"
