/*
 * Checks the store's behaviour that depends on a database server: how opening fails, how text is
 * matched, how databases are copied into files and how an edit outlives a stopped server. A test
 * that needs the server holds an OnServer object, which flips the global testedEngine() before a
 * StoreFiles is built, because StoreFiles picks its location once, in its constructor. The server
 * is shared through TestServer::shared(), so a test that stops it must start it again before any
 * check can end the test.
 */
#include "StoreFiles.h"

#include "store/Schema.h"
#include "support/TestServer.h"

#include <QtTest>

namespace {

const QString Patients = QStringLiteral("Pacjenci");
const QString Surname = QStringLiteral("Nazwisko");
const QString Town = QStringLiteral("Miasto");

// Runs the rest of a test on the server.
struct OnServer
{
    // Has to be declared before the test's StoreFiles, whose constructor reads the switch.
    OnServer() { testedEngine() = TestedEngine::Server; }
    // Runs also when a failed QVERIFY or QCOMPARE returns early, so the next test does not start
    // on the wrong engine.
    ~OnServer() { testedEngine() = TestedEngine::Files; }
};

} // namespace

// What only a database on a server has to show: it cannot be reached, it is
// lost and found again, its copy is one file, its text folds as the files do.
class ServerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void unreachableServerIsSaidSo();
    void missingSchemaAndWrongPassword();
    void textFoldsAsInFiles_data();
    void textFoldsAsInFiles();
    void copyIsOneFileWithTheSameContents();
    void copiesOfEveryDatabaseAreOfOneMoment();
    void lostConnectionKeepsTheChangeUntilTheServerIsBack();
};

// Qt Test calls init before every test function and every data row, so the condition is checked
// anew each time.
void ServerTest::init()
{
    KURANDIS_REQUIRE_SERVER();
}

void ServerTest::unreachableServerIsSaidSo()
{
    Database::OpenError error = Database::OpenError::None;
    QString detail;
    Database::Options options;
    options.detail = &detail;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!Database::open(StoreLocation::onServer(TestServer::shared().unreachable()), Schema::mainDatabase(),
                            StoreFiles::password(), &error, options));
    QCOMPARE(error, Database::OpenError::Unreachable);
    QVERIFY2(!detail.isEmpty(), "the server's own words are kept for the message");
    // An open that reports the right error but blocks for ten seconds or more still fails the
    // test.
    QVERIFY(timer.elapsed() < 10000);
}

void ServerTest::missingSchemaAndWrongPassword()
{
    OnServer server;
    StoreFiles files;
    Database::OpenError error = Database::OpenError::None;
    // The location exists but nothing has been created in it yet, which must read as Missing and
    // not as Unreachable.
    QVERIFY(!Database::open(files.location(), Schema::mainDatabase(), StoreFiles::password(), &error));
    QCOMPARE(error, Database::OpenError::Missing);
    QVERIFY(files.create());
    QVERIFY(!Database::open(files.location(), Schema::mainDatabase(), QStringLiteral("inne"), &error));
    QCOMPARE(error, Database::OpenError::WrongPassword);
    QString why;
    // A second create over the existing database must refuse. The reason is matched by the word
    // "exists", so rewording that message breaks this check.
    QVERIFY(!Database::create(files.location(), Schema::mainDatabase(), StoreFiles::password(),
                              *Schema::database(Schema::mainDatabase()), &why));
    QVERIFY2(why.contains(QLatin1String("exists")), qPrintable(why));
}

void ServerTest::textFoldsAsInFiles_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("found");
    // Each row gives the stored text, the part searched for and whether it must be found.
    QTest::newRow("Polish letters") << QStringLiteral("ŁÓDŹ-Śródmieście") << QStringLiteral("łódź-śród") << true;
    // The capital sigma folds to σ while the searched word ends in ς, so plain lower-casing of the
    // stored text would not match; both forms have to fold to one letter.
    QTest::newRow("final sigma") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδος") << true;
    QTest::newRow("long s") << QStringLiteral("Meſſe") << QStringLiteral("MESSE") << true;
    // Folding goes letter by letter: ß is not widened to ss, so the seven letters of "strasse" are
    // not found in the six of "Straße".
    QTest::newRow("sharp s stays one letter") << QStringLiteral("Straße") << QStringLiteral("strasse") << false;
    QTest::newRow("no accent dropped") << QStringLiteral("Łódź") << QStringLiteral("lodz") << false;
}

void ServerTest::textFoldsAsInFiles()
{
    QFETCH(QString, stored);
    QFETCH(QString, part);
    QFETCH(bool, found);
    for (TestedEngine engine : {TestedEngine::Files, TestedEngine::Server}) {
        testedEngine() = engine;
        StoreFiles files;
        // The switch matters only while StoreFiles is constructed. Putting it back at once means a
        // failing check below cannot leave it on the server.
        testedEngine() = TestedEngine::Files;
        std::unique_ptr<Database> db = files.create();
        QVERIFY(db);
        QVERIFY(addPatients(*db, {stored}, {stored}));
        // The town has no folded copy: the engine folds it; the surname's copy is the store's.
        std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
        QCOMPARE(set->findFirst(Criterion::contains(Town, part)), found);
        QCOMPARE(set->findFirst(Criterion::contains(Surname, part)), found);
        // Holds in every row, also where the searches above must fail: "Straße" is looked up by
        // "STR", and "Meſſe" by "MES", as the long s has S for its capital.
        QCOMPARE(set->findFirst(Criterion::beginsWith(Town, stored.left(3).toUpper())), true);
    }
}

void ServerTest::copyIsOneFileWithTheSameContents()
{
    OnServer server;
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski"), QStringLiteral("Żak"), QStringLiteral("Nowak")},
                        {QStringLiteral("Łódź")}));
    // The last key is given out and its record gone: the copy does not give it again.
    std::unique_ptr<RecordSet> visits = db->openRecordSet(QStringLiteral("wizyta"));
    QVERIFY(visits);
    QVERIFY(visits->addNew() && visits->update());
    QVERIFY(visits->addNew() && visits->update());
    QVERIFY(visits->moveLast() && visits->remove());
    // Made by a separate call after create, so the comparison of table names below covers it too.
    QVERIFY(db->createTextTable(QStringLiteral("6"), Schema::phraseTableFields()));

    QTemporaryDir target;
    const QString copy = target.filePath(QStringLiteral("kopia.mdb"));
    QVERIFY2(db->copyTo(copy), qPrintable(db->lastError()));
    // Opened by its plain path, so this is a file database although the source is on the server.
    std::unique_ptr<Database> file = Database::open(copy, StoreFiles::password());
    QVERIFY(file);
    QCOMPARE(file->tableNames(), db->tableNames());
    const auto fileSums = file->tableSums();
    const auto serverSums = db->tableSums();
    QVERIFY(fileSums && serverSums);
    QCOMPARE(*fileSums, *serverSums);
    // The lower-case "ża" has to find "Żak" alone, which shows that folded search still works in
    // the copy.
    std::unique_ptr<RecordSet> copied = file->openRecordSet(Patients, RecordSet::Updatable,
                                                            Criterion::beginsWith(Surname, QStringLiteral("ża")));
    QCOMPARE(copied->recordCount(), 1);
    std::unique_ptr<RecordSet> copiedVisits = file->openRecordSet(QStringLiteral("wizyta"));
    QVERIFY(copiedVisits->addNew());
    // Key 1 is still stored and key 2 was removed, so 3 shows that the counter itself was carried
    // over. Counting on from the highest key left would give 2.
    QCOMPARE(copiedVisits->counterValue().toInt(), 3);
    copiedVisits->cancelUpdate();
}

void ServerTest::copiesOfEveryDatabaseAreOfOneMoment()
{
    OnServer server;
    StoreFiles files;
    const QStringList names{QStringLiteral("lekovia.mdb"), QStringLiteral("druga.mdb")};
    std::unique_ptr<Database> first = files.create(names.at(0));
    std::unique_ptr<Database> second = files.create(names.at(1));
    QVERIFY(first && second && addPatients(*first, {QStringLiteral("Kowalski")}));

    // A patient saved into the second database once the first one is copied
    // is later than the copies' moment: the second copy does not hold it.
    QTemporaryDir target;
    QStringList copied;
    const Database::CopiesResult copies = Database::copyEach(
        files.location(), names, StoreFiles::password(), target.path(), [&](const QString &fileName, const QString &) {
            copied << fileName;
            // On the first call the list holds one name, so "Nowak" is saved into the second
            // database. On the second call it holds two, the left side is true and nothing is
            // added.
            return copied.size() > 1 || addPatients(*second, {QStringLiteral("Nowak")});
        });
    QVERIFY2(copies.ok, qPrintable(copies.detail));
    QCOMPARE(copied, names);
    // The live database does hold the new patient, so the zero expected in its copy below cannot
    // come from a save that failed.
    QCOMPARE(second->openRecordSet(Patients)->recordCount(), 1);
    for (const auto &[name, patients] : {std::pair{names.at(0), 1}, std::pair{names.at(1), 0}}) {
        std::unique_ptr<Database> file = Database::open(target.filePath(name), StoreFiles::password());
        QVERIFY2(file, qPrintable(name));
        QCOMPARE(file->openRecordSet(Patients)->recordCount(), patients);
        // The copies must be readable by neither the group nor others.
        QCOMPARE(QFileInfo(target.filePath(name)).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    // A wrong password names the database and opens nothing else.
    const Database::CopiesResult refused =
        Database::copyEach(files.location(), names, QStringLiteral("inne"), target.path(), {});
    QVERIFY(!refused.ok);
    QCOMPARE(refused.fileName, names.at(0));
    QCOMPARE(refused.openError, Database::OpenError::WrongPassword);
}

void ServerTest::lostConnectionKeepsTheChangeUntilTheServerIsBack()
{
    OnServer server;
    StoreFiles files;
    std::unique_ptr<Database> db = files.create();
    QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    std::unique_ptr<RecordSet> set = db->openRecordSet(Patients);
    QVERIFY(set->edit());
    QVERIFY(set->setValue(Surname, QStringLiteral("Nowak")));
    QVERIFY(TestServer::shared().stop());
    QStringList conflicts;
    // Only stored here and checked after the restart: a QVERIFY at this point could return and
    // leave the shared server stopped for the tests that follow.
    const bool savedWhileAway = set->updateKeepingOthers(&conflicts);
    QVERIFY(TestServer::shared().start());
    QVERIFY(!savedWhileAway);
    QCOMPARE(set->lastFailure(), StoreFailure::Unreachable);
    // The record is still being edited with its new surname, so the save below is simply repeated,
    // without another edit or setValue.
    QVERIFY(set->isEditing());
    QVERIFY2(set->updateKeepingOthers(&conflicts), qPrintable(set->lastError()));
    QVERIFY(conflicts.isEmpty());
    // Read through a new connection, so the value comes from the store and not from the set that
    // saved it.
    QCOMPARE(files.reopen()->openRecordSet(Patients)->text(Surname), QStringLiteral("Nowak"));
}

int runServerTests(int argc, char **argv)
{
    ServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ServerTest.moc"
