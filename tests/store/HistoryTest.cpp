/*
 * Checks the log that the store writes beside its records and the hash chain that ties its lines
 * together. The tests change records through RecordSet or append lines through Database, then read
 * the history table back as joined strings and ask checkHistory() for its verdict. Some go behind
 * the store with plain SQL to alter, delete or drop history and reopen the file afterwards. User,
 * workstation and clock come from a HistoryContext handed over in the options, which makes whole
 * lines predictable. The suite is started through runHistoryTests.
 */
#include "StoreFiles.h"

#include "store/HistoryEvents.h"
#include "store/Schema.h"

#include <QtTest>

// The history the store keeps of every record change, and its chain.
class HistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void changesAreLoggedWithTheirValues();
    void keptFieldIsLogged();
    void standaloneAppendJoinsOrOwnsItsTransaction();
    void historyTableOnlyReads();
    void tamperingIsFound_data();
    void tamperingIsFound();
    void oldFileGetsItsHistory();
};

namespace {

// The clock is fixed so that stored times can be compared exactly; its 250 ms show that the UTC
// time keeps milliseconds. Copies of the options share the context, since they hold it by pointer.
std::shared_ptr<HistoryContext> context(const QString &user, const QString &workstation)
{
    auto made = std::make_shared<HistoryContext>();
    made->user = user;
    made->workstation = workstation;
    made->now = [] { return QDateTime(QDate(2009, 3, 14), QTime(10, 30, 5, 250), Qt::UTC); };
    return made;
}

// Every line of the file's history, in key order, as "event|table|key|patient|field|before|after".
QStringList lines(Database &db)
{
    // If the table cannot be opened, the error becomes the only entry, so a failing comparison
    // prints the reason. An empty value leaves nothing between its bars.
    QStringList all;
    auto set = db.openRecordSet(Schema::historyTable(), RecordSet::Snapshot);
    if (!set)
        return {QStringLiteral("no history: ") + db.lastError()};
    for (bool more = set->moveFirst(); more; more = set->moveNext()) {
        QStringList values;
        for (const char *field : {"Zdarzenie", "Tabela", "Klucz", "Pacjent", "Pole", "Przed", "Po"})
            values << set->text(QLatin1String(field));
        all << values.join(QLatin1Char('|'));
    }
    return all;
}

QString lineField(Database &db, int id, const QString &field)
{
    // Picks the line by its Id. If there is none, the text returned names the Id and shows up in
    // the failed comparison.
    auto set = db.openRecordSet(Schema::historyTable(), RecordSet::Snapshot,
                                Criterion::exactly(QStringLiteral("Id"), id));
    return set && set->moveFirst() ? set->text(field) : QStringLiteral("(no line %1)").arg(id);
}

} // namespace

void HistoryTest::changesAreLoggedWithTheirValues()
{
    StoreFiles files;
    Database::Options options;
    options.history = context(QStringLiteral("Anna"), QStringLiteral("recepcja"));
    // Makes visit 1 belong to patient 10, a number that cannot be confused with the key. Other
    // tables get 0, yet lines of Pacjenci are expected with patient 1, the record's own key.
    options.history->patientOf = [](const QString &table, qint64 key) { return table == QLatin1String("wizyta") ? key * 10 : 0; };
    auto db = files.create(Schema::mainDatabase(), options);
    QVERIFY(db);
    QVERIFY(db->hasHistory());

    auto patients = db->openRecordSet(QStringLiteral("Pacjenci"));
    QVERIFY(patients);
    QVERIFY(patients->addNew());
    QVERIFY(patients->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Łęcka")));
    QVERIFY(patients->update());
    QVERIFY(patients->moveFirst());
    QVERIFY(patients->edit());
    QVERIFY(patients->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Żak")));
    QVERIFY(patients->setValue(QStringLiteral("K"), true));
    QVERIFY(patients->setValue(QStringLiteral("Miasto"), QString())); // as it was: no line
    QVERIFY(patients->update());
    QVERIFY(patients->edit());
    QVERIFY(patients->setValue(QStringLiteral("Uwagi"), QStringLiteral("pierwsza\ndruga")));
    QStringList conflicts;
    // The ordinary save and this one must log in the same way; with no other writer around, it is
    // a plain change here.
    QVERIFY(patients->updateKeepingOthers(&conflicts));

    auto visits = db->openRecordSet(QStringLiteral("wizyta"));
    QVERIFY(visits && visits->addNew());
    QVERIFY(visits->setValue(QStringLiteral("Rozpoznanie"), QStringLiteral("angina")));
    QVERIFY(visits->update());
    QVERIFY(visits->moveFirst());
    QVERIFY(visits->remove());

    // An append taken back takes its line with it.
    QVERIFY(patients->addNew());
    patients->cancelUpdate();

    // An addition gives a line for the record with an empty field name, then one for the field
    // that was set. A change gives lines for changed fields only. A deletion gives the record's
    // line, then the lost value in the "before" place with nothing after it.
    QCOMPARE(lines(*db), (QStringList{
                             "dodanie|Pacjenci|1|1|||",
                             "dodanie|Pacjenci|1|1|Nazwisko||Łęcka",
                             "zmiana|Pacjenci|1|1|Nazwisko|Łęcka|Żak",
                             "zmiana|Pacjenci|1|1|K|False|True",
                             "zmiana|Pacjenci|1|1|Uwagi||pierwsza\ndruga",
                             "dodanie|wizyta|1|10|||",
                             "dodanie|wizyta|1|10|Rozpoznanie||angina",
                             "usunięcie|wizyta|1|10|||",
                             "usunięcie|wizyta|1|10|Rozpoznanie|angina|",
                         }));
    QCOMPARE(lineField(*db, 1, QStringLiteral("Uzytkownik")), QStringLiteral("Anna"));
    QCOMPARE(lineField(*db, 1, QStringLiteral("Stanowisko")), QStringLiteral("recepcja"));
    QCOMPARE(lineField(*db, 1, QStringLiteral("CzasUTC")), QStringLiteral("2009-03-14T10:30:05.250Z"));
    // Worked out through toLocalTime() because the expected text depends on the time zone of the
    // machine running the test. Unlike the UTC time it stops at seconds.
    QCOMPARE(lineField(*db, 1, QStringLiteral("CzasLok")),
             QDateTime(QDate(2009, 3, 14), QTime(10, 30, 5), Qt::UTC).toLocalTime().toString("yyyy-MM-dd HH:mm:ss"));
    // The first line hashes an empty previous hash.
    HistoryLine first;
    first.id = 1;
    first.timeUtc = lineField(*db, 1, QStringLiteral("CzasUTC"));
    first.timeLocal = lineField(*db, 1, QStringLiteral("CzasLok"));
    first.user = QStringLiteral("Anna");
    first.workstation = QStringLiteral("recepcja");
    first.event = HistoryEvent::Added;
    first.table = QStringLiteral("Pacjenci");
    first.key = QStringLiteral("1");
    first.patient = 1;
    QCOMPARE(lineField(*db, 1, QStringLiteral("Hash")), first.chainedHash(QString()));
    QVERIFY2(db->checkHistory().fits(), qPrintable(db->checkHistory().message()));
    // The nine lines compared above; the cancelled append has added none.
    QCOMPARE(db->checkHistory().lines, 9);

    // A user's password hash never enters the history, its change does.
    auto usersDb = files.create(Schema::userDatabase(), options);
    QVERIFY(usersDb);
    auto users = usersDb->openRecordSet(QStringLiteral("pass"));
    QVERIFY(users && users->addNew());
    QVERIFY(users->setValue(QStringLiteral("user"), QStringLiteral("Basia")));
    QVERIFY(users->setValue(QStringLiteral("pass"), QStringLiteral("$argon2id$secret")));
    QVERIFY(users->update());
    // The line for the field pass is there but its value is empty, while the user name is logged
    // in full. The patient is 0, as this table belongs to none.
    QCOMPARE(lines(*usersDb),
             (QStringList{"dodanie|pass|1|0|||", "dodanie|pass|1|0|user||Basia", "dodanie|pass|1|0|pass||"}));
}

void HistoryTest::keptFieldIsLogged()
{
    StoreFiles files;
    Database::Options here;
    here.history = context(QStringLiteral("Anna"), QStringLiteral("gabinet"));
    auto db = files.create(Schema::mainDatabase(), here);
    QVERIFY(db && addPatients(*db, {QStringLiteral("Nowak")}));
    auto mine = db->openRecordSet(QStringLiteral("Pacjenci"));
    QVERIFY(mine && mine->moveFirst());
    // Reads the record before the other connection changes it, so that mine holds an outdated
    // Miasto; the conflict depends on this order.
    QCOMPARE(mine->text(QStringLiteral("Miasto")), QString());

    Database::Options there = here;
    // Replaces the pointer in the copy only. Writing into the shared context would have renamed
    // the user of the first connection too.
    there.history = context(QStringLiteral("Ola"), QStringLiteral("recepcja"));
    {
        // A second connection to the same file, under another user and workstation. It is closed
        // at the end of the block, before mine starts to edit.
        auto other = Database::open(files.location(), Schema::mainDatabase(), StoreFiles::password(), nullptr, there);
        auto theirs = other->openRecordSet(QStringLiteral("Pacjenci"));
        QVERIFY(theirs && theirs->moveFirst() && theirs->edit());
        QVERIFY(theirs->setValue(QStringLiteral("Miasto"), QStringLiteral("Kraków")));
        QVERIFY(theirs->update());
    }
    QVERIFY(mine->edit());
    QVERIFY(mine->setValue(QStringLiteral("Miasto"), QStringLiteral("Gdańsk")));
    QVERIFY(mine->setValue(QStringLiteral("Imie"), QStringLiteral("Jan")));
    QStringList conflicts;
    // Both sides changed Miasto, so the other's value stays and the field is reported as a
    // conflict. Imie was changed here alone and is saved.
    QVERIFY(mine->updateKeepingOthers(&conflicts));
    QCOMPARE(conflicts, QStringList{QStringLiteral("Miasto")});
    const QStringList all = lines(*db);
    // In the line for the kept field, "before" holds the value that was turned down, Gdańsk, and
    // "after" the one that stands, Kraków.
    QCOMPARE(all.mid(all.size() - 3), (QStringList{"zmiana|Pacjenci|1|1|Miasto||Kraków",
                                                   "zmiana|Pacjenci|1|1|Imie||Jan",
                                                   "pole zachowane|Pacjenci|1|1|Miasto|Gdańsk|Kraków"}));
    QCOMPARE(lineField(*db, all.size() - 2, QStringLiteral("Stanowisko")), QStringLiteral("recepcja"));
    QCOMPARE(lineField(*db, all.size(), QStringLiteral("Uzytkownik")), QStringLiteral("Anna"));
    QVERIFY(db->checkHistory().fits());
}

void HistoryTest::standaloneAppendJoinsOrOwnsItsTransaction()
{
    StoreFiles files;
    Database::Options options;
    options.history = context(QStringLiteral("Admin"), QStringLiteral("gabinet"));
    auto db = files.create(Schema::mainDatabase(), options);
    QVERIFY(db);
    // Only event, patient and field are filled in: a printout changes no record, so table, key and
    // both values stay empty.
    HistoryLine printout;
    printout.event = HistoryEvent::Printed;
    printout.patient = 7;
    printout.field = QStringLiteral("Skierowanie");
    QVERIFY2(db->appendHistory(printout), qPrintable(db->lastError()));

    // Inside a transaction the line is part of it: rolled back with it.
    QVERIFY(!db->transaction([&] { return db->appendHistory(printout) && false; }));
    QVERIFY(db->transaction([&] { return db->appendHistory({printout, printout}); }));
    // One line alone, none from the rolled back transaction and two from the committed one make
    // three.
    QCOMPARE(lines(*db), QStringList(3, QStringLiteral("wydruk|||7|Skierowanie||")));
    // The rolled back line has not used up a number; a gap here would look like a deleted line.
    QCOMPARE(lineField(*db, 3, QStringLiteral("Id")), QStringLiteral("3"));

    // Every other connection sees the lines and continues the same chain.
    auto again = files.reopen();
    QVERIFY(again && again->appendHistory(printout));
    QCOMPARE(again->checkHistory().lines, 4);
    // The first connection must accept a chain that another one has lengthened in the meantime.
    QVERIFY(db->checkHistory().fits());

    // A file without a history table (a phrase database) refuses a line.
    auto phrases = files.create(Schema::phraseDatabases().first(), options);
    QVERIFY(phrases && !phrases->hasHistory());
    QVERIFY(!phrases->appendHistory(printout));
}

void HistoryTest::historyTableOnlyReads()
{
    StoreFiles files;
    auto db = files.create();
    QVERIFY(db && addPatients(*db, {QStringLiteral("Nowak")}));
    auto set = db->openRecordSet(Schema::historyTable());
    QVERIFY(set && set->moveFirst());
    // The set opens and can be read, but each way of changing it is refused. The two lines counted
    // at the end are those of the added patient.
    QVERIFY(!set->edit());
    QVERIFY(!set->addNew());
    QVERIFY(!set->remove());
    QCOMPARE(lines(*db).size(), 2);
}

void HistoryTest::tamperingIsFound_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("message");
    QTest::newRow("a value changed") << QStringList{"UPDATE \"Historia\" SET \"Po\" = 'Kowal' WHERE \"Id\" = 3"}
                                     << int(HistoryChain::Check::Changed)
                                     << "Wiersz 3 historii nie pasuje do łańcucha: zmieniono go.";
    QTest::newRow("a time changed")
        << QStringList{"UPDATE \"Historia\" SET \"CzasUTC\" = '2009-03-13T10:30:05.250Z' WHERE \"Id\" = 2"}
        << int(HistoryChain::Check::Changed) << "Wiersz 2 historii nie pasuje do łańcucha: zmieniono go.";
    QTest::newRow("a hash made to fit its own line")
        << QStringList{"UPDATE \"Historia\" SET \"Hash\" = '" + QString(64, QLatin1Char('0')) + "' WHERE \"Id\" = 4"}
        << int(HistoryChain::Check::Changed) << "Wiersz 4 historii nie pasuje do łańcucha: zmieniono go.";
    // A hole in the middle: the lines after it still exist, and the number that is absent is
    // named.
    QTest::newRow("a line deleted") << QStringList{"DELETE FROM \"Historia\" WHERE \"Id\" = 2"}
                                    << int(HistoryChain::Check::Missing) << "Brak wiersza 2 historii: usunięto go.";
    QTest::newRow("the last lines deleted") << QStringList{"DELETE FROM \"Historia\" WHERE \"Id\" >= 5"}
                                            << int(HistoryChain::Check::Missing)
                                            << "Brak wierszy 5–6 historii: usunięto je.";
    // Three added patients give six lines, which is also why the row above ends at 6.
    QTest::newRow("untouched") << QStringList{} << int(HistoryChain::Check::None)
                               << "Historia jest nienaruszona (wierszy: 6).";
}

void HistoryTest::tamperingIsFound()
{
    QFETCH(QStringList, statements);
    QFETCH(int, problem);
    QFETCH(QString, message);
    StoreFiles files;
    {
        // The block closes the store before plain SQL touches its tables; the checks then run on a
        // fresh opening.
        auto db = files.create();
        QVERIFY(db && addPatients(*db, {QStringLiteral("Nowak"), QStringLiteral("Kowalski"), QStringLiteral("Wiśniewska")}));
    }
    if (!statements.isEmpty())
        QVERIFY(files.runPlain(Schema::mainDatabase(), statements));
    auto db = files.reopen();
    QVERIFY(db);
    const HistoryChain::Check check = db->checkHistory();
    // Compared as int because the data column carries the enum value as one.
    QCOMPARE(int(check.problem), problem);
    QCOMPARE(check.message(), message);

    // A line appended after a deleted last line leaves the gap as it was.
    if (problem == HistoryChain::Check::Missing && statements.first().contains(QLatin1String(">="))) {
        // The same message is expected, so the new lines must be numbered after 6. Reusing 5 and 6
        // would close the gap and hide the deletion.
        QVERIFY(addPatients(*db, {QStringLiteral("Zieliński")}));
        QCOMPARE(db->checkHistory().message(), message);
    }
}

void HistoryTest::oldFileGetsItsHistory()
{
    StoreFiles files;
    {
        auto db = files.create();
        QVERIFY(db);
    }
    // Turns a new file into one from before the history: the table, its field descriptions and its
    // line counter all go, so that none of them hints that a history was there.
    QVERIFY(files.runPlain(Schema::mainDatabase(),
                           {"DROP TABLE \"Historia\"", "DELETE FROM kurandis_fields WHERE table_name = 'Historia'",
                            "DELETE FROM kurandis_store WHERE key = 'counter Historia'"}));
    // Opening the file is enough to create the table, and the chain starts afresh with the first
    // change: one added patient, two lines.
    auto db = files.reopen();
    QVERIFY(db && db->hasHistory());
    QVERIFY(addPatients(*db, {QStringLiteral("Nowak")}));
    QCOMPARE(lines(*db).size(), 2);
    QVERIFY(db->checkHistory().fits());
}

// Lets a main function elsewhere run this class with the command-line arguments; the result is 0
// when no test failed.
int runHistoryTests(int argc, char **argv)
{
    HistoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HistoryTest.moc"
