/*
 * Qt Test cases that drive Database, Schema and JournalModes against real files, made for each
 * test by a local StoreFiles. Slots ending in _data fill a table of rows, and the slot of the same
 * name fetches one row per run. Checks usually go through a Database and its RecordSet, then a
 * second time through plain SQLite connections of the helpers, so that the content of the file is
 * compared and not only what the store reports. Since several checks read the file from outside, a
 * test first closes its Database where the result must come from disk. runDatabaseTests runs the
 * whole class.
 */
#include "StoreFiles.h"

#include "store/JournalMode.h"
#include "store/Schema.h"
#include "support/WrittenFiles.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A column of every row a statement gives, through a connection of its own (not the store's).
QStringList plainRows(const QString &path, const QString &sql, int column = 0)
{
    // Stays empty when the file cannot be opened or the statement fails, so a failure looks the
    // same as a statement that gives no rows. Callers therefore have to compare with something
    // that is not empty, or check the effect in another way.
    QStringList rows;
    {
        // The inner block ends both the query and the connection object before removeDatabase,
        // because Qt keeps a connection in use, and warns, while such objects still refer to it.
        // The name is fixed, so two calls cannot overlap.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain-check"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql)) {
                while (query.next())
                    rows << query.value(column).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain-check"));
    return rows;
}

// No rows, a NULL and an empty text all come back as an empty string here, because value(0) of an
// empty list is a default QString.
QString plainValue(const QString &path, const QString &sql)
{
    return plainRows(path, sql).value(0);
}

} // namespace

// Qt Test calls the private slots in the order they are declared. The class has no fields, so a
// test passes nothing on to the next one and any of them can be run alone.
class DatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void openFailures_data();
    void openFailures();
    void opensPathsWithAnyCharacters_data();
    void opensPathsWithAnyCharacters();
    void createRefusesWhatItMustNotTouch();
    void createRefusesBadDefinitions_data();
    void createRefusesBadDefinitions();
    void everySchemaTableIsCreated();
    void oneDayIsReadThroughAnIndex();
    void foldedCopiesFollowTheirFields();
    void tableCountFollowsCreatedTables();
    void addedFieldAndTransactions();
    void textTablesTakeAnyNameOnce();
    void copyIsConsistentAndReplacesTarget();
    void copyFailureLeavesTargetAlone();
    void journalModeByFilesystem_data();
    void journalModeByFilesystem();
    void journalModeIsApplied_data();
    void journalModeIsApplied();
    void journalReportMatchesFileHeader();
};

void DatabaseTest::openFailures_data()
{
    // The words "store", "truncated" and "foreign" are markers as well: openFailures builds a file
    // for them instead of writing the word itself. Any other value is written byte for byte.
    QTest::addColumn<QByteArray>("contents"); // written to the file; "-" for no file at all
    QTest::addColumn<QString>("password");
    // The enum travels as an int, so a mismatch is printed as two plain numbers.
    QTest::addColumn<int>("expected");

    QTest::newRow("missing file") << QByteArray("-") << StoreFiles::password() << int(Database::OpenError::Missing);
    QTest::newRow("wrong password") << QByteArray("store") << QStringLiteral("zrodlo-hasla 7")
                                    << int(Database::OpenError::WrongPassword);
    // An empty password on a store file counts as a wrong one; there is no separate error for it.
    QTest::newRow("empty password") << QByteArray("store") << QString() << int(Database::OpenError::WrongPassword);
    QTest::newRow("password with a letter's case changed")
        << QByteArray("store") << QStringLiteral("źródło-hasła 7") << int(Database::OpenError::WrongPassword);
    QTest::newRow("text file") << QByteArray("Nazwisko;Imie\r\nKowalski;Jan\r\n") << StoreFiles::password()
                               << int(Database::OpenError::NotAStoreFile);
    // A file of no bytes exists, so it is not Missing. SQLite by itself would take it for a new,
    // empty database, which is why the store has to refuse it.
    QTest::newRow("empty file") << QByteArray("") << StoreFiles::password() << int(Database::OpenError::NotAStoreFile);
    QTest::newRow("foreign SQLite file") << QByteArray("foreign") << StoreFiles::password()
                                         << int(Database::OpenError::NotAStoreFile);
    // The password is the right one here, so the damage alone must lead to NotAStoreFile and not
    // to WrongPassword.
    QTest::newRow("truncated store file") << QByteArray("truncated") << StoreFiles::password()
                                          << int(Database::OpenError::NotAStoreFile);
}

void DatabaseTest::openFailures()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, password);
    QFETCH(int, expected);

    StoreFiles files;
    const QString path = files.path(QStringLiteral("lekovia.mdb"));
    if (contents == "store" || contents == "truncated") {
        // The Database that create returns is a temporary and ends with this statement, so the
        // file is closed before its bytes are read or cut below.
        QVERIFY(files.create());
        if (contents == "truncated") {
            const QByteArray whole = WrittenFiles::bytesOf(path);
            // Keeps the first third, rounded down: of 90000 bytes, 30000 remain, so the beginning
            // of the file is still as the store wrote it.
            QVERIFY(WrittenFiles::writeBytes(path, whole.left(whole.size() / 3)));
        }
    } else if (contents == "foreign") {
        // Called only for its side effect. CREATE TABLE gives no rows, so the returned text says
        // nothing and the next line checks that the file was made.
        plainValue(path, QStringLiteral("CREATE TABLE Pacjenci (Id INTEGER PRIMARY KEY, Nazwisko TEXT)"));
        QVERIFY(QFile::exists(path));
    } else if (contents != "-") {
        QVERIFY(WrittenFiles::writeBytes(path, contents));
    }
    const QByteArray before = WrittenFiles::bytesOf(path);

    // Starts as None, so an open that fails without setting its error does not pass the comparison
    // with the expected one.
    Database::OpenError error = Database::OpenError::None;
    QVERIFY(!Database::open(path, password, &error));
    QCOMPARE(int(error), expected);
    // A failed open changes nothing, and never makes a file that was missing.
    QCOMPARE(QFile::exists(path), contents != "-");
    QCOMPARE(WrittenFiles::bytesOf(path), before);
}

void DatabaseTest::opensPathsWithAnyCharacters_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("Polish letters and blanks") << QStringLiteral("Gabinet Łódź/baza żółć.mdb");
    // In an SQLite URI "?" starts the parameters, "#" the fragment and "%" an escape. If the path
    // reached the engine as an unescaped URI, this name would be cut at "dane" and ask for
    // read-only mode.
    QTest::newRow("URI characters") << QStringLiteral("dane?mode=ro#1/100% lekovia.mdb");
}

void DatabaseTest::opensPathsWithAnyCharacters()
{
    QFETCH(QString, fileName);
    StoreFiles files;
    // Both names contain a slash, so the folder part has to be made first: Database::create fails
    // in a folder that does not exist, as createRefusesWhatItMustNotTouch checks.
    QVERIFY(QDir(files.folder()).mkpath(QFileInfo(files.path(fileName)).path()));
    std::unique_ptr<Database> db = files.create(fileName);
    QVERIFY(db);
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    // Closes the first connection, so the surname compared below has to come from the file through
    // a new one.
    db.reset();
    db = files.reopen(fileName);
    QVERIFY(db);
    QCOMPARE(db->filePath(), QFileInfo(files.path(fileName)).absoluteFilePath());
    std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"));
    QVERIFY(patients);
    QCOMPARE(patients->text(QStringLiteral("Nazwisko")), QStringLiteral("Kowalski"));
}

void DatabaseTest::createRefusesWhatItMustNotTouch()
{
    StoreFiles files;
    const DatabaseDef &main = *Schema::database(Schema::mainDatabase());
    const QString existing = files.path(QStringLiteral("lekovia.mdb"));
    QVERIFY(WrittenFiles::writeBytes(existing, "an older file"));
    QString error;
    QVERIFY(!Database::create(existing, StoreFiles::password(), main, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(WrittenFiles::bytesOf(existing), QByteArray("an older file"));

    // The error pointer is left out, as it may be. The entries compared next show that the failed
    // call added nothing to the folder.
    QVERIFY(!Database::create(files.path(QStringLiteral("no such folder/lekovia.mdb")), StoreFiles::password(), main));
    QCOMPARE(files.entries(), QStringList{QStringLiteral("lekovia.mdb")});
}

void DatabaseTest::createRefusesBadDefinitions_data()
{
    QTest::addColumn<QList<TableDef>>("tables");
    // A well-formed field shared by several rows, so that what is refused there is the table
    // around it and not the field.
    const FieldDef haslo{QStringLiteral("Haslo"), FieldKind::Text, 255};
    // SQLite compares table names without regard to the case of ASCII letters, so Leki and LEKI
    // would be one table.
    QTest::newRow("table twice, letter case aside")
        << QList<TableDef>{{QStringLiteral("Leki"), {haslo}, {}, {}, {}}, {QStringLiteral("LEKI"), {haslo}, {}, {}, {}}};
    QTest::newRow("field twice") << QList<TableDef>{{QStringLiteral("Leki"), {haslo, haslo}, {}, {}, {}}};
    QTest::newRow("text without size")
        << QList<TableDef>{{QStringLiteral("Leki"), {{QStringLiteral("Haslo"), FieldKind::Text, 0}}, {}, {}, {}}};
    // kurandis_store is a table the store keeps in the file for itself, so a definition may not
    // claim the name.
    QTest::newRow("the store's own name") << QList<TableDef>{{QStringLiteral("kurandis_store"), {haslo}, {}, {}, {}}};
    QTest::newRow("no fields") << QList<TableDef>{{QStringLiteral("Leki"), {}, {}, {}, {}}};
    // The third member of a TableDef lists the fields to index; Cena is not among the fields of
    // this table.
    QTest::newRow("index of a missing field")
        << QList<TableDef>{{QStringLiteral("Leki"), {haslo}, {QStringLiteral("Cena")}, {}, {}}};
    // An SQLite table can have only one automatically counted key, so a second Counter field
    // cannot be carried out.
    QTest::newRow("two counters") << QList<TableDef>{
        {QStringLiteral("Leki"), {{QStringLiteral("a"), FieldKind::Counter, 0}, {QStringLiteral("b"), FieldKind::Counter, 0}}, {}, {}, {}}};
}

void DatabaseTest::createRefusesBadDefinitions()
{
    QFETCH(QList<TableDef>, tables);
    StoreFiles files;
    QString error;
    QVERIFY(!Database::create(files.path(QStringLiteral("f2.mdb")), StoreFiles::password(),
                              DatabaseDef{QStringLiteral("f2.mdb"), tables}, &error));
    QVERIFY(!error.isEmpty());
    // The path was free and its folder exists, yet a refused definition must not leave a half-made
    // file there.
    QVERIFY(files.entries().isEmpty());
}

void DatabaseTest::everySchemaTableIsCreated()
{
    // Every file and table the windows open, spelled as the windows spell them.
    const QList<QPair<QString, QStringList>> expected = {
        {QStringLiteral("lekovia.mdb"),
         {QStringLiteral("Pacjenci"), QStringLiteral("wizyta"), QStringLiteral("Termin"), QStringLiteral("Pracownicy"),
          QStringLiteral("Historia"), QStringLiteral("OtwarteZmiany")}},
        {QStringLiteral("f2.mdb"),
         {QStringLiteral("Wyksz"), QStringLiteral("Alergie"), QStringLiteral("Szczepienia"), QStringLiteral("Leki"),
          QStringLiteral("Dawki"), QStringLiteral("Choroby"), QStringLiteral("ceny"), QStringLiteral("Historia"), QStringLiteral("OtwarteZmiany")}},
        {QStringLiteral("pass.mdb"), {QStringLiteral("pass"), QStringLiteral("Historia"), QStringLiteral("OtwarteZmiany")}},
        {QStringLiteral("Wywiad.mdb"), {}},
        {QStringLiteral("Badanie.mdb"), {}},
        {QStringLiteral("Dodatkowe.mdb"), {}},
    };
    // Comparing the sizes makes a database added to the schema fail here until it is listed above;
    // the loop alone would pass over it.
    QCOMPARE(Schema::databases().size(), expected.size());

    StoreFiles files;
    for (const auto &[fileName, tables] : expected) {
        const DatabaseDef *definition = Schema::database(fileName);
        QVERIFY2(definition, qPrintable(fileName));
        std::unique_ptr<Database> db = files.create(fileName);
        QVERIFY2(db, qPrintable(fileName));
        // The comparison is sensitive to order, so the lists above follow the order tableNames
        // gives. The store's own tables are not in it, which is why the files without schema
        // tables expect an empty list.
        QCOMPARE(db->tableNames(), tables);
        for (const TableDef &table : definition->tables) {
            std::unique_ptr<RecordSet> set = db->openRecordSet(table.name);
            QVERIFY2(set, qPrintable(table.name));
            QVERIFY(set->isEmpty());
            QCOMPARE(set->fieldCount(), int(table.fields.size()));
            // Name and kind are compared position by position, since fields can also be reached by
            // index. With the count checked before, a field that is added, lost or moved is
            // noticed.
            for (int i = 0; i < table.fields.size(); ++i) {
                QCOMPARE(set->fieldName(i), table.fields[i].name);
                QCOMPARE(int(set->fieldKind(i)), int(table.fields[i].kind));
            }
        }
    }

    // The patient fields the card file carries, Id first.
    const TableDef *patients = Schema::table(QStringLiteral("LEKOVIA.MDB"), QStringLiteral("pacjenci"));
    // File and table are asked for in another letter case than the schema spells them, and must be
    // found all the same.
    QVERIFY(patients);
    QCOMPARE(patients->fields.first().name, QStringLiteral("Id"));
    QCOMPARE(int(patients->fields.first().kind), int(FieldKind::Counter));
    QCOMPARE(patients->fields.size(), 55);
    const QStringList somePatientFields = {
        QStringLiteral("NrKart"), QStringLiteral("DataUtw"), QStringLiteral("User"), QStringLiteral("WojKod"),
        QStringLiteral("NrUbezp"), QStringLiteral("Uczulony"), QStringLiteral("Szczep"), QStringLiteral("WywS"),
        QStringLiteral("NowyRok"), QStringLiteral("Nark2"), QStringLiteral("PowodZg1")};
    QStringList names;
    for (const FieldDef &field : patients->fields)
        names << field.name;
    for (const QString &name : somePatientFields)
        QVERIFY2(names.contains(name), qPrintable(name));

    const TableDef *visits = Schema::table(Schema::mainDatabase(), QStringLiteral("wizyta"));
    QVERIFY(visits);
    QCOMPARE(visits->fields.size(), 14 + 1 + 40 + 5);
    const TableDef *employees = Schema::table(Schema::mainDatabase(), QStringLiteral("Pracownicy"));
    // In Pracownicy, Id is the key but a plain Integer, while in Pacjenci it is a Counter.
    QCOMPARE(employees->keyField, QStringLiteral("Id"));
    QCOMPARE(int(employees->fields.first().kind), int(FieldKind::Integer));
}

void DatabaseTest::oneDayIsReadThroughAnIndex()
{
    StoreFiles files;
    QVERIFY(files.create());
    // EXPLAIN QUERY PLAN does not run the SELECT; it gives one row per step, and column 3 holds
    // the readable description. The steps are joined so that one search covers them all.
    const QString plan = plainRows(files.path(QStringLiteral("lekovia.mdb")),
                                   QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM Termin WHERE \"DayKey\" = '2009-06-15'"),
                                   3)
                             .join(QLatin1Char(' '));
    // Reading the whole table would be described as something like "SCAN Termin", without the word
    // INDEX. A statement that failed gives an empty plan and fails here too.
    QVERIFY2(plan.contains(QLatin1String("INDEX")), qPrintable(plan));
}

void DatabaseTest::foldedCopiesFollowTheirFields()
{
    StoreFiles files;
    QVERIFY(files.create());
    const QString path = files.path(QStringLiteral("lekovia.mdb"));
    // The file as an older installation has it: no folded copies of the
    // names, no substring index over them, and records another program wrote.
    QStringList older;
    // The order matters: SQLite refuses to drop a column that an index or a trigger still uses, so
    // the triggers and indexes go first and the column last.
    for (const QString &field : {QStringLiteral("Nazwisko"), QStringLiteral("Imie")}) {
        const QString index = Schema::substringIndex(QStringLiteral("Pacjenci"), field);
        for (const QString &trigger : {QStringLiteral("insert"), QStringLiteral("delete"), QStringLiteral("update")})
            older << QStringLiteral("DROP TRIGGER \"%1_after_%2\"").arg(index, trigger);
        // The entry in kurandis_store goes together with the index table; for Nazwisko its key is
        // 'substring index pacjenci.nazwisko'. Only the unfolded index is dropped with IF EXISTS
        // and may be absent; the other drops fail if their object is not there.
        older << QStringLiteral("DROP TABLE \"%1\"").arg(index)
              << QStringLiteral("DELETE FROM kurandis_store WHERE key = 'substring index pacjenci.%1'").arg(field.toLower())
              << QStringLiteral("DROP INDEX \"Pacjenci_by_folded_%1\"").arg(field)
              << QStringLiteral("DROP INDEX IF EXISTS \"Pacjenci_unfolded_%1\"").arg(field)
              << QStringLiteral("ALTER TABLE Pacjenci DROP COLUMN kurandis_folded_%1").arg(field);
    }
    // The rows cover letters outside ASCII, which SQLite's built-in lower() leaves unchanged, and
    // a NULL in either field.
    older << QStringLiteral("INSERT INTO Pacjenci (Nazwisko, Imie) VALUES ('Łukasiewicz', 'Żaneta'),"
                            " ('Nowak', NULL), (NULL, 'JAN')");
    QVERIFY(runPlain(path, older));
    // This opening has to add the missing columns and fill them for the records already there.
    std::unique_ptr<Database> db = files.reopen();
    QVERIFY(db);
    // Joining with || gives NULL as soon as one side is NULL, so ifnull puts '-' in its place: the
    // record (NULL, 'JAN') reads "-/jan".
    const QString copies = QStringLiteral("SELECT ifnull(kurandis_folded_Nazwisko, '-') || '/' || "
                                          "ifnull(kurandis_folded_Imie, '-') FROM Pacjenci ORDER BY Id");
    QCOMPARE(plainRows(path, copies),
             (QStringList{QStringLiteral("łukasiewicz/żaneta"), QStringLiteral("nowak/-"), QStringLiteral("-/jan")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(QStringLiteral("Pacjenci"));
    QCOMPARE(set->fieldCount(), 55); // the copies are no fields of the record

    // The substring index is made and filled at the opening.
    const Criterion kasiew = Criterion::contains(QStringLiteral("Nazwisko"), QStringLiteral("KASIEW"));
    // The capitals are folded before the search, and "kasiew" lies inside "łukasiewicz", after its
    // first two letters.
    QCOMPARE(allFound(*set, kasiew, QStringLiteral("Nazwisko")), QStringList{QStringLiteral("Łukasiewicz")});
    // Asks the index table directly. Only "żaneta" contains "żan"; "jan" does not, and the third
    // Imie is NULL, so the count is 1.
    QCOMPARE(plainValue(path, QStringLiteral("SELECT count(*) FROM kurandis_substrings_Pacjenci_Imie "
                                             "WHERE kurandis_substrings_Pacjenci_Imie MATCH '\"żan\"'")),
             QStringLiteral("1"));

    // A record written past the store is given its copies at the next opening.
    set.reset();
    // Set and database are both let go before the plain write, and the reopening below then finds
    // a record whose folded copies are still NULL.
    db.reset();
    QVERIFY(runPlain(path, {QStringLiteral("INSERT INTO Pacjenci (Nazwisko) VALUES ('ŁUKASZEWSKI')")}));
    db = files.reopen();
    set = db->openRecordSet(QStringLiteral("Pacjenci"));
    const Criterion luk = Criterion::beginsWith(QStringLiteral("Nazwisko"), QStringLiteral("łuk"));
    QCOMPARE(allFound(*set, luk, QStringLiteral("Nazwisko")),
             (QStringList{QStringLiteral("Łukasiewicz"), QStringLiteral("ŁUKASZEWSKI")}));

    // Every write of the store writes the copy with its field.
    QVERIFY(set->moveFirst() && set->edit() && set->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Ćwik"))
            && set->update());
    // An invalid QVariant stores NULL. This is the record of Nowak, whose copy must become NULL as
    // well instead of keeping "nowak".
    QVERIFY(set->moveNext() && set->edit() && set->setValue(QStringLiteral("Nazwisko"), QVariant()) && set->update());
    QVERIFY(set->addNew() && set->setValue(QStringLiteral("Imie"), QStringLiteral("Łucja")) && set->update());
    // Łukasiewicz has become Ćwik, so only the record written past the store still begins with
    // "łuk".
    QCOMPARE(allFound(*set, luk, QStringLiteral("Nazwisko")), QStringList{QStringLiteral("ŁUKASZEWSKI")});
    QCOMPARE(allFound(*set, Criterion::beginsWith(QStringLiteral("Nazwisko"), QStringLiteral("ĆW")),
                      QStringLiteral("Nazwisko")),
             QStringList{QStringLiteral("Ćwik")});
    // The first record is left out by mid(1); its new surname has been found by the search just
    // above. The others are, by Id, the cleared Nowak, JAN, ŁUKASZEWSKI and the new Łucja.
    QCOMPARE(plainRows(path, copies).mid(1),
             (QStringList{QStringLiteral("-/-"), QStringLiteral("-/jan"), QStringLiteral("łukaszewski/-"),
                          QStringLiteral("-/łucja")}));
    // ... and the substring index follows every write, in the same transaction.
    QCOMPARE(allFound(*set, Criterion::contains(QStringLiteral("Nazwisko"), QStringLiteral("wik")),
                      QStringLiteral("Nazwisko")),
             QStringList{QStringLiteral("Ćwik")});
    // The old surname must be gone from the index, not merely joined by the new one.
    QCOMPARE(allFound(*set, kasiew, QStringLiteral("Nazwisko")), QStringList());
    QCOMPARE(allFound(*set, Criterion::contains(QStringLiteral("Imie"), QStringLiteral("łucj")), QStringLiteral("Imie")),
             QStringList{QStringLiteral("Łucja")});
    // The copy is changed through a plain connection, so only the triggers stored in the file can
    // carry the change into the index. Imie still says Łucja, but the index follows the copy and
    // no longer finds it.
    QVERIFY(runPlain(path, {QStringLiteral("UPDATE Pacjenci SET kurandis_folded_Imie = 'beata' WHERE Imie = 'Łucja'")}));
    QCOMPARE(plainValue(path, QStringLiteral("SELECT count(*) FROM kurandis_substrings_Pacjenci_Imie "
                                             "WHERE kurandis_substrings_Pacjenci_Imie MATCH '\"łucja\"'")),
             QStringLiteral("0"));

    // The range from 'ko' up to but not including 'kp' holds the folded names that begin with
    // "ko", such as "kowalski". Written as a range, a prefix search can use an ordinary index.
    const QString plan = plainRows(path,
                                   QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM Pacjenci WHERE "
                                                  "kurandis_folded_Nazwisko >= 'ko' AND kurandis_folded_Nazwisko < 'kp'"),
                                   3)
                             .join(QLatin1Char(' '));
    QVERIFY2(plan.contains(QLatin1String("INDEX")), qPrintable(plan));
}

void DatabaseTest::addedFieldAndTransactions()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(db);
    QVERIFY(addPatients(*db, {QStringLiteral("Nowak"), QStringLiteral("Zięba")}));
    const FieldDef note{QStringLiteral("Notatka"), FieldKind::Text, 20};
    QVERIFY2(db->addField(QStringLiteral("pacjenci"), note, true), qPrintable(db->lastError()));
    // The same field a second time is refused, although the table was spelled "pacjenci" when it
    // was added.
    QVERIFY(!db->addField(QStringLiteral("Pacjenci"), note, false));
    QVERIFY(!db->addField(QStringLiteral("Pacjenci"), FieldDef{QStringLiteral("Za długie"), FieldKind::Text, 300}, false));

    // The field is there for every record, empty, and keeps its size after reopening.
    db.reset();
    db = files.reopen();
    std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"));
    QVERIFY(patients && patients->hasField(QStringLiteral("Notatka")));
    QVERIFY(patients->isNull(QStringLiteral("Notatka")));
    QVERIFY(patients->edit());
    // One character more than the 20 the field was given, so the limit must have been read back
    // from the file.
    QVERIFY(!patients->setValue(QStringLiteral("Notatka"), QString(21, QLatin1Char('x'))));
    // Ends the edit begun above, so that rename can start its own on the first record.
    patients->cancelUpdate();

    // A transaction keeps its changes only when its work succeeds.
    const auto rename = [&](const QString &surname, bool succeed) {
        // succeed comes last in the chain, so with false the new surname has already been written
        // by update() when the work reports failure, and the transaction really has something to
        // undo.
        return db->transaction([&] {
            return patients->moveFirst() && patients->edit()
                && patients->setValue(QStringLiteral("Nazwisko"), surname) && patients->update() && succeed;
        });
    };
    QVERIFY(!rename(QStringLiteral("Cofnięty"), false));
    QVERIFY(rename(QStringLiteral("Kowalska"), true));
    // A second Database on the same file, opened while the first is still open, sees only what has
    // been committed.
    std::unique_ptr<Database> other = files.reopen();
    std::unique_ptr<RecordSet> reread = other->openRecordSet(QStringLiteral("Pacjenci"), RecordSet::Snapshot);
    QCOMPARE(reread->text(QStringLiteral("Nazwisko")), QStringLiteral("Kowalska"));
}

void DatabaseTest::tableCountFollowsCreatedTables()
{
    StoreFiles files;
    std::unique_ptr<Database> phrases = files.create(QStringLiteral("Wywiad.mdb"));
    QVERIFY(phrases);
    // The store's own two tables.
    QCOMPARE(phrases->tableCount(), 2);
    // As the examination texts make their fields: each new table is named by the count.
    while (phrases->tableCount() < 6)
        QVERIFY(phrases->createTextTable(QString::number(phrases->tableCount()), Schema::phraseTableFields()));
    // The loop made the tables "2" to "5", each named by the count before it. Had the count stood
    // still, the next name would have been a duplicate, and its refusal would have ended the test
    // instead of looping for ever.
    QCOMPARE(phrases->tableCount(), 6);
    QVERIFY(phrases->createTextTable(QStringLiteral("6"), Schema::phraseTableFields()));
    QCOMPARE(phrases->tableCount(), 7);
    // Five names against a count of seven: tableCount includes the store's own two tables,
    // tableNames does not.
    QCOMPARE(phrases->tableNames(),
             (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                          QStringLiteral("6")}));

    // The main database: its four tables, the history and its open edits, the store's two and SQLite's counter table.
    std::unique_ptr<Database> main = files.create();
    QVERIFY(main);
    QCOMPARE(main->tableCount(), 9);
    main->close();
    // A closed database answers -1, so it cannot be mistaken for one without tables.
    QCOMPARE(main->tableCount(), -1);
}

void DatabaseTest::textTablesTakeAnyNameOnce()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create(QStringLiteral("Badanie.mdb"));
    QVERIFY(db);
    // The name holds a double quote, a single quote and a semicolon, each of which would break a
    // statement that the name was pasted into without quoting.
    const QString oddName = QStringLiteral("tab\"e'la; DROP");
    QVERIFY(db->createTextTable(QStringLiteral("6"), Schema::phraseTableFields()));
    QVERIFY(db->createTextTable(oddName, Schema::phraseTableFields()));
    QVERIFY(!db->createTextTable(QStringLiteral("6"), Schema::phraseTableFields()));
    // Differs from the existing table only in letter case, and so counts as the same name.
    QVERIFY(!db->createTextTable(oddName.toUpper(), Schema::phraseTableFields()));
    // Text tables take text fields only; the Integer field is the reason for this refusal, since
    // the name 7 is free.
    QVERIFY(!db->createTextTable(QStringLiteral("7"), {{QStringLiteral("Ile"), FieldKind::Integer, 0}}));
    QVERIFY(!db->createTextTable(QString(), Schema::phraseTableFields()));
    // None of the four refused calls has left a table behind.
    QCOMPARE(db->tableNames(), (QStringList{QStringLiteral("6"), oddName}));

    std::unique_ptr<RecordSet> phrases = db->openRecordSet(QStringLiteral("6"));
    QVERIFY(phrases);
    QCOMPARE(phrases->fieldName(0), QStringLiteral("Id"));
    QCOMPARE(phrases->fieldName(1), QStringLiteral("Haslo"));
    // Both fields take empty text; Id takes at most five characters.
    QVERIFY(phrases->addNew());
    // Field names are found whatever their letter case: "id" here, "Id" two lines below.
    QVERIFY(phrases->setValue(QStringLiteral("id"), QString()));
    QVERIFY(phrases->setValue(QStringLiteral("haslo"), QStringLiteral("bez zmian")));
    // Six characters are refused, and the record keeps the empty Id set before; the update still
    // goes through.
    QVERIFY(!phrases->setValue(QStringLiteral("Id"), QStringLiteral("123456")));
    QVERIFY(phrases->update());
    QVERIFY(phrases->moveLast());
    QCOMPARE(phrases->text(QStringLiteral("Haslo")), QStringLiteral("bez zmian"));
    // Qt treats a null and an empty QString as equal, so the comparison of the text below could
    // not tell NULL from empty; this check does.
    QVERIFY(!phrases->isNull(QStringLiteral("Id")));
    QCOMPARE(phrases->text(QStringLiteral("Id")), QString());
    QVERIFY(db->openRecordSet(oddName));
}

void DatabaseTest::copyIsConsistentAndReplacesTarget()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(db);
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
    const QString target = files.path(QStringLiteral("kopia.mdb"));
    // Unlike Database::create, which refuses a path that is taken, copyTo replaces the file it
    // finds there.
    QVERIFY(WrittenFiles::writeBytes(target, "an older copy"));

    // A record being appended when the copy is asked for is committed first.
    std::unique_ptr<RecordSet> appending = db->openRecordSet(QStringLiteral("Pacjenci"));
    QVERIFY(appending->addNew());
    QVERIFY(db->copyTo(target));
    // The surname is set only after the copy was made, so it reaches the original alone. That it
    // can be set at all shows that the copying did not end the edit.
    QVERIFY(appending->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Wiśniewska")));
    QVERIFY(appending->update());

    std::unique_ptr<Database> copy = files.reopen(QStringLiteral("kopia.mdb"));
    QVERIFY(copy);
    std::unique_ptr<RecordSet> copied = copy->openRecordSet(QStringLiteral("Pacjenci"));
    // Kowalski, Nowak and the record that was still being appended; the last one has no surname in
    // the copy, because it was committed before the surname was set.
    QCOMPARE(copied->recordCount(), 3);
    QCOMPARE(copied->text(QStringLiteral("Nazwisko")), QStringLiteral("Kowalski"));
    QVERIFY(copied->moveLast());
    QVERIFY(copied->isNull(QStringLiteral("Nazwisko")));
    // No temporary file is left beside the target.
    QCOMPARE(files.entries().filter(QStringLiteral(".copy-")), QStringList{});
    // The copy's counter goes on where the original's was.
    QVERIFY(copied->addNew());
    // Ids 1 to 3 are taken by the copied records, so the next one is 4.
    QCOMPARE(copied->counterValue().toInt(), 4);
}

void DatabaseTest::copyFailureLeavesTargetAlone()
{
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(db);
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    const QStringList before = files.entries();

    QVERIFY(!db->copyTo(files.path(QStringLiteral("brak/kopia.mdb"))));
    // The source cannot be its own target, since replacing the target would destroy what is being
    // copied.
    QVERIFY(!db->copyTo(db->filePath()));
    QVERIFY(!db->copyTo(files.folder()));

    // A name so long that the temporary copy beside it cannot be made: the copy
    // fails and the file that was there stays as it was.
    const QString longTarget = files.path(QString(240, QLatin1Char('k')) + QStringLiteral(".mdb"));
    QVERIFY(WrittenFiles::writeBytes(longTarget, "keep me"));
    QVERIFY(!db->copyTo(longTarget));
    QVERIFY(!db->lastError().isEmpty());
    QCOMPARE(WrittenFiles::bytesOf(longTarget), QByteArray("keep me"));
    // The one entry more is longTarget itself, written by this test; the failed copies added none.
    QCOMPARE(files.entries().size(), before.size() + 1);

    // The database itself is untouched by all this.
    std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"));
    QVERIFY(patients);
    QCOMPARE(patients->text(QStringLiteral("Nazwisko")), QStringLiteral("Kowalski"));
}

void DatabaseTest::journalModeByFilesystem_data()
{
    // Wide enough to hold values such as 0xFF534D42 as positive numbers; in a signed 32-bit
    // integer that one would turn negative.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("expected");
    QTest::newRow("ext4") << qint64(0xEF53) << true << int(JournalMode::Wal);
    QTest::newRow("btrfs") << qint64(0x9123683E) << true << int(JournalMode::Wal);
    QTest::newRow("tmpfs") << qint64(0x01021994) << true << int(JournalMode::Wal);
    // WAL needs memory shared by all processes that use the file, which machines on a network do
    // not have. From here on the rows expect the rollback journal.
    QTest::newRow("NFS") << qint64(0x6969) << true << int(JournalMode::Delete);
    QTest::newRow("SMB") << qint64(0x517B) << true << int(JournalMode::Delete);
    QTest::newRow("CIFS") << qint64(0xFF534D42) << true << int(JournalMode::Delete);
    QTest::newRow("SMB2") << qint64(0xFE534D42) << true << int(JournalMode::Delete);
    QTest::newRow("FUSE (sshfs, rclone)") << qint64(0x65735546) << true << int(JournalMode::Delete);
    QTest::newRow("9p (shared folder of a VM)") << qint64(0x01021997) << true << int(JournalMode::Delete);
    // When the type cannot be told, the choice falls on the rollback journal, which does not
    // depend on shared memory. The 0 is not used, as known is false.
    QTest::newRow("unknown") << qint64(0) << false << int(JournalMode::Delete);
}

void DatabaseTest::journalModeByFilesystem()
{
    QFETCH(qint64, type);
    QFETCH(bool, known);
    QFETCH(int, expected);
    // Both branches need the same type, so the value is wrapped in an optional explicitly; a bare
    // qint64 and nullopt would not compile.
    const std::optional<qint64> filesystem = known ? std::optional<qint64>(type) : std::nullopt;
    QCOMPARE(int(JournalModes::forFilesystem(filesystem)), expected);
}

void DatabaseTest::journalModeIsApplied_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("pragma");
    QTest::newRow("WAL") << int(JournalMode::Wal) << QStringLiteral("wal");
    QTest::newRow("rollback journal") << int(JournalMode::Delete) << QStringLiteral("delete");
}

void DatabaseTest::journalModeIsApplied()
{
    QFETCH(int, mode);
    QFETCH(QString, pragma);
    StoreFiles files;
    std::unique_ptr<Database> db = files.create(QStringLiteral("lekovia.mdb"), {JournalMode(mode)});
    QVERIFY(db);
    QCOMPARE(int(db->journalMode()), mode);
    db.reset();
    QCOMPARE(plainValue(files.path(QStringLiteral("lekovia.mdb")), QStringLiteral("PRAGMA journal_mode")), pragma);

    // Without a choice, the file's own place decides; a file once opened in
    // the rollback journal keeps it.
    std::unique_ptr<Database> placed = files.reopen();
    QVERIFY(placed);
    const JournalMode byPlace = JournalModes::forFilesystem(JournalModes::filesystemTypeOf(files.folder()));
    // A file made in the rollback journal stays there wherever it lies. One made in WAL follows
    // the folder: on ext4 the result is WAL, on NFS the rollback journal.
    QCOMPARE(int(placed->journalMode()), mode == int(JournalMode::Delete) ? mode : int(byPlace));
}

void DatabaseTest::journalReportMatchesFileHeader()
{
    // Bytes 18 and 19 of the file: 1 for the rollback journal, 2 for WAL.
    const auto header = [](const QString &path) {
        const QByteArray bytes = WrittenFiles::bytesOf(path);
        // Both bytes have to be there to be read; a shorter file gives -1.
        if (bytes.size() < 20)
            return -1;
        // Both bytes have to be 2 for WAL; they are the versions needed for writing and for
        // reading.
        return bytes.at(18) == 2 && bytes.at(19) == 2 ? int(JournalMode::Wal) : int(JournalMode::Delete);
    };
    StoreFiles files;
    const QString path = files.path(QStringLiteral("lekovia.mdb"));
    std::unique_ptr<Database> local = files.create(QStringLiteral("lekovia.mdb"), {JournalMode::Wal});
    QVERIFY(local);
    QCOMPARE(int(local->journalMode()), int(JournalMode::Wal));
    QCOMPARE(header(path), int(JournalMode::Wal));

    // A workstation on a share asks for the rollback journal while the local
    // program is reading the file in WAL: the engine keeps WAL, and says so.
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal-reader"));
        reader.setDatabaseName(path);
        QVERIFY(reader.open());
        QSqlQuery read(reader);
        QVERIFY(read.exec(QStringLiteral("BEGIN")));
        // A plain BEGIN takes no lock yet; the SELECT starts the read. From then on the engine
        // cannot leave WAL, as that needs the file to itself.
        QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM Pacjenci")) && read.next());
        std::unique_ptr<Database> share = Database::open(path, StoreFiles::password(), nullptr, {JournalMode::Delete});
        QVERIFY(share);
        // The mode reported must be the one the file is really in, not the Delete that was asked
        // for.
        QCOMPARE(int(share->journalMode()), header(path));
        QCOMPARE(int(share->journalMode()), int(JournalMode::Wal));
        // The SELECT is ended first, then the transaction, and the block closes before
        // removeDatabase, which needs the connection to be out of use.
        read.finish();
        read.exec(QStringLiteral("COMMIT"));
        reader.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("wal-reader"));
    // Closes the last connection, so that the next opening has the file to itself and can change
    // the mode.
    local.reset();

    // The file has been met from a share: the local program opens it in the
    // rollback journal from then on, and it never goes back to WAL.
    for (int round = 0; round < 2; ++round) {
        // WAL is asked for and the rollback journal must come back, because of the earlier request
        // from the share, although that one had to stay in WAL. The second round shows that the
        // choice outlasts a closing.
        std::unique_ptr<Database> again = Database::open(path, StoreFiles::password(), nullptr, {JournalMode::Wal});
        QVERIFY(again);
        QCOMPARE(int(again->journalMode()), int(JournalMode::Delete));
        QCOMPARE(header(path), int(JournalMode::Delete));
    }
}

// Gives back what qExec returns, which is 0 when no test failed. No application object is made
// here, and Qt wants one before it loads the SQL driver, so the caller has to hold it.
int runDatabaseTests(int argc, char **argv)
{
    DatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DatabaseTest.moc"
