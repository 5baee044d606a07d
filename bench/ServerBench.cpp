/*
 * Makes two databases on a test server, one with 100 000 patients and one with 1 000, and
 * registers pairs of benchmarks that do the same work through the record store and through plain
 * SQL on a second connection. Registration fills `large` and `small`, and the bodies reach them
 * through pointers to those globals, so finishServerBenchmarks may run only after the benchmarks.
 * The plain saves and appends also take the write lock and write chained history lines, so that
 * both sides carry the same load. RatioReporter pairs the results by name and compares the two
 * sizes.
 */
#include "ServerBench.h"

#include "BenchData.h"
#include "RatioReporter.h"

#include "store/Criterion.h"
#include "store/Database.h"
#include "store/PostgresDialect.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/TestServer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// One database with two ways in: `db` and `card` go through the store, `plain` is a direct
// connection to the same tables. `card` is opened once and shared by the reach, find and save
// bodies, which therefore leave its position changed for one another.
struct ServerPractice
{
    // The number of records filled in at the start. Appends do not raise it, so random keys stay
    // within the first records.
    int patients = 0;
    // Part of the benchmark names; the comparisons at the end of registration spell the same text
    // out again.
    std::string label;
    StoreLocation location;
    std::unique_ptr<Database> db;
    std::unique_ptr<RecordSet> card;
    QSqlDatabase plain;
};
ServerPractice *large = nullptr;
ServerPractice *small = nullptr;

const QString Main = QStringLiteral("lekovia.mdb");

// A connection that fails to open is returned closed, without a message; in make() the fill
// statement then fails and reports the error.
QSqlDatabase plainConnection(const QString &name, const DatabaseServer &server)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.role);
    db.setDatabaseName(server.database);
    db.setConnectOptions(PostgresDialect::connectOptions(server.passwordFile, server.tls));
    // The plain statements name their tables without a schema, so the search path has to lead to
    // the right one.
    if (db.open())
        QSqlQuery(db).exec(QStringLiteral("SET search_path TO lekovia"));
    return db;
}

// Patients named past the store, one in the middle holding the rare part;
// opening the database again makes their folded copies.
bool make(ServerPractice &practice, int patients)
{
    practice.patients = patients;
    practice.label = patients == 100000 ? "100 000" : "1 000";
    practice.location = StoreLocation::onServer(TestServer::shared().newDatabase());
    // The store creates the tables, the plain connection fills them, and then the store opens the
    // database. The steps cannot change places: the INSERT needs the tables, and the folded copies
    // need the records.
    if (!Database::create(practice.location, Main, BenchData::password(), *Schema::database(Main)))
        return false;
    // The patient count keeps the two connection names apart; adding a second connection under the
    // same name would replace the first.
    practice.plain = plainConnection(QStringLiteral("server-plain-%1").arg(patients), practice.location.server);
    QSqlQuery fill(practice.plain);
    // QString::arg does not know "%%" as an escape, so the doubled sign is turned into a single
    // one after the numbers are in. With 100 000 patients the rare surname gets key 50 000; the
    // others run from Nowak0 to Nowak96 and repeat.
    if (!fill.exec(QStringLiteral("INSERT INTO \"Pacjenci\" (\"Id\", \"Nazwisko\", \"Imie\", \"Miasto\") SELECT k,"
                                  " CASE WHEN k = %1 THEN 'Żółkiewski' ELSE 'Nowak' || (k %% 97) END, 'Anna', 'Łódź'"
                                  " FROM generate_series(1, %2) AS k")
                       .arg(patients / 2)
                       .arg(patients)
                       .replace(QLatin1String("%%"), QLatin1String("%")))) {
        std::fprintf(stderr, "%s\n", qPrintable(fill.lastError().text()));
        return false;
    }
    practice.db = Database::open(practice.location, Main, BenchData::password());
    practice.card = practice.db ? practice.db->openRecordSet(QStringLiteral("Pacjenci")) : nullptr;
    return practice.card != nullptr;
}

// bounded(n) gives 0 to n - 1; adding 1 gives the keys 1 to n that the fill made.
int randomKey(const ServerPractice &practice)
{
    return int(QRandomGenerator::global()->bounded(practice.patients)) + 1;
}

// Reaches a record by its distance from the first one. The filled keys have no gaps, so key 500
// lies 499 records after key 1.
void reachStore(benchmark::State &state, ServerPractice **practice)
{
    RecordSet &card = *(*practice)->card;
    for (auto _ : state) {
        card.moveFirst();
        card.move(randomKey(**practice) - 1);
        benchmark::DoNotOptimize(card.value(QStringLiteral("Nazwisko")));
    }
}

void reachSql(benchmark::State &state, ServerPractice **practice)
{
    // Prepared before the loop, so that the time covers the binding, the query and the fetch but
    // not the preparation.
    QSqlQuery query = BenchData::prepared((*practice)->plain, QStringLiteral("SELECT * FROM \"Pacjenci\" WHERE \"Id\" = ?"));
    for (auto _ : state) {
        query.bindValue(0, randomKey(**practice));
        query.exec();
        query.next();
        benchmark::DoNotOptimize(query.value(4));
    }
}

// The search begins at the first record on each turn, so the position left by the turn before does
// not matter.
void findStore(benchmark::State &state, ServerPractice **practice)
{
    RecordSet &card = *(*practice)->card;
    const Criterion rare = Criterion::contains(QStringLiteral("Nazwisko"), BenchData::rareSurnamePart());
    for (auto _ : state)
        benchmark::DoNotOptimize(card.findFirst(rare));
}

void findSql(benchmark::State &state, ServerPractice **practice)
{
    // The cheapest statement with the same answer: the first record at or
    // after the start whose folded surname holds the part, read off the
    // trigram index (without the fence the planner walks the key index).
    QSqlQuery query = BenchData::prepared(
        (*practice)->plain, QStringLiteral("SELECT k FROM (SELECT \"Id\" AS k FROM \"Pacjenci\" WHERE \"%1\" LIKE ? OFFSET 0)"
                                           " AS m WHERE k >= ? ORDER BY k LIMIT 1")
                                .arg(Schema::foldedColumn(QStringLiteral("Nazwisko"))));
    // LIKE respects case and the column holds folded text, so the part must already be in folded
    // form. The signs at both ends let it stand anywhere in the surname.
    const QString pattern = QLatin1Char('%') + BenchData::rareSurnamePart() + QLatin1Char('%');
    for (auto _ : state) {
        query.bindValue(0, pattern);
        // Starting at key 1 covers the whole table, to match findFirst.
        query.bindValue(1, 1);
        query.exec();
        benchmark::DoNotOptimize(query.next());
    }
}

void saveStore(benchmark::State &state, ServerPractice **practice)
{
    RecordSet &card = *(*practice)->card;
    int n = 0;
    for (auto _ : state) {
        card.moveFirst();
        card.move(randomKey(**practice) - 1);
        card.edit();
        // The counter gives the save a new text from turn to turn, so that there is a change to
        // write.
        card.setValue(QStringLiteral("Uwagi"), QString::number(++n));
        benchmark::DoNotOptimize(card.update());
    }
}

// The history line of a save by hand: the next key past the last line and
// the counter's mark, the line's values chained on the hash before it.
class PlainHistory
{
public:
    // Both statements are prepared once and used for the whole benchmark. The LEFT JOIN on a
    // one-row table returns a row even when the history is empty; the last line's key and hash are
    // then null.
    explicit PlainHistory(QSqlDatabase &db)
        : m_tail(BenchData::prepared(db, QStringLiteral("SELECT (SELECT value::bigint FROM kurandis_store WHERE key = ?),"
                                                        " last.\"Id\", last.\"Hash\" FROM (SELECT 1) AS one LEFT JOIN"
                                                        " (SELECT \"Id\", \"Hash\" FROM \"Historia\" ORDER BY \"Id\" DESC"
                                                        " LIMIT 1) AS last ON 1 = 1")))
        , m_insert(BenchData::prepared(db, QStringLiteral("INSERT INTO \"Historia\" (\"Id\", \"CzasUTC\", \"CzasLok\","
                                                          " \"Uzytkownik\", \"Stanowisko\", \"Zdarzenie\", \"Tabela\","
                                                          " \"Klucz\", \"Pacjent\", \"Pole\", \"Przed\", \"Po\", \"Hash\")"
                                                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
    {
    }
    // Reads the last line: once per transaction, the lines after it follow on.
    bool readTail()
    {
        m_tail.bindValue(0, QStringLiteral("counter Historia"));
        if (!m_tail.exec() || !m_tail.next())
            return false;
        // The counter's mark can lie past the last line: with a mark of 12 and a last key of 10,
        // the next key is 13. Nulls count as 0, so an empty history without a mark starts at 1.
        m_nextId = std::max(m_tail.value(0).toLongLong(), m_tail.value(1).toLongLong()) + 1;
        m_hash = m_tail.value(2).toString();
        m_tail.finish();
        return true;
    }
    // Needs readTail() first in the same transaction, under the write lock; otherwise another
    // writer could take the same key or extend the same hash. Further lines go on from m_nextId
    // and m_hash without a new read. After a rollback these two are ahead of the table, until the
    // next readTail() sets them again.
    bool append(const QString &event, qint64 key, const QString &field, const QString &before, const QString &after)
    {
        // Taken once, so that the UTC and the local column show the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        // These twelve values stand in the order of the INSERT's columns, at places 0 to 11; the
        // hash takes place 12.
        const QStringList values{QString::number(m_nextId), now.toUTC().toString(Qt::ISODateWithMs),
                                 now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString(),
                                 QStringLiteral("bench"), event, QStringLiteral("Pacjenci"), QString::number(key),
                                 QString::number(key), field, before, after};
        // Hashes the previous line's hash together with this line's values, so altering a line
        // breaks the chain from there on. The separator keeps the boundaries: "ab", "c" and "a",
        // "bc" give different hashes.
        m_hash = QString::fromLatin1(QCryptographicHash::hash((QStringList{m_hash} + values).join(QChar(0x1F)).toUtf8(),
                                                              QCryptographicHash::Sha256)
                                         .toHex());
        for (int i = 0; i < values.size(); ++i)
            m_insert.bindValue(i, values[i]);
        // Binds the line's key and, at place 8, the patient as numbers over the texts bound by the
        // loop. The key is raised only here, after its text has gone into the hash.
        m_insert.bindValue(0, m_nextId++);
        m_insert.bindValue(8, key);
        m_insert.bindValue(12, m_hash);
        return m_insert.exec();
    }

private:
    QSqlQuery m_tail;
    QSqlQuery m_insert;
    qint64 m_nextId = 0;
    QString m_hash;
};

// One round trip, as the store begins every write: the transaction and the
// write lock that all workstations take.
bool beginWrite(QSqlQuery &direct)
{
    for (const QString &sql : PostgresDialect(QStringLiteral("lekovia")).beginWrite()) {
        if (!direct.exec(sql))
            return false;
        // One string may hold several statements. Their results are run through to the end, so
        // that an error in a later one reaches the check below.
        while (direct.nextResult()) {
        }
    }
    return !direct.lastError().isValid();
}

// The same save by hand: in one write, the field's value read with the record
// locked (the history's value before), the UPDATE, its history line.
void saveSql(benchmark::State &state, ServerPractice **practice)
{
    QSqlDatabase &db = (*practice)->plain;
    QSqlQuery read = BenchData::prepared(db, QStringLiteral("SELECT \"Uwagi\" FROM \"Pacjenci\" WHERE \"Id\" = ? FOR UPDATE"));
    QSqlQuery update = BenchData::prepared(db, QStringLiteral("UPDATE \"Pacjenci\" SET \"Uwagi\" = ? WHERE \"Id\" = ?"));
    PlainHistory history(db);
    QSqlQuery direct(db);
    int n = 0;
    for (auto _ : state) {
        const int key = randomKey(**practice);
        const QString notes = QString::number(++n);
        // The first failure turns `done` false and the && chains skip the steps that follow, so a
        // write is not continued after a part of it failed.
        bool done = beginWrite(direct);
        read.bindValue(0, key);
        done = done && read.exec() && read.next();
        const QString before = done ? read.value(0).toString() : QString();
        // Releases the result before the other statements run and before the next turn uses the
        // query again.
        read.finish();
        update.bindValue(0, notes);
        update.bindValue(1, key);
        done = done && update.exec() && history.readTail()
            && history.append(QStringLiteral("zmiana"), key, QStringLiteral("Uwagi"), before, notes);
        // One of the two is sent whatever happened, so the transaction and its lock do not last
        // into the next turn. The final && keeps an earlier failure even when the ROLLBACK itself
        // succeeds.
        done = direct.exec(done ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && done;
        if (!done)
            state.SkipWithError("the plain save failed");
    }
}

void appendStore(benchmark::State &state, ServerPractice **practice)
{
    // A record set of its own, so that adding records does not disturb the shared card.
    std::unique_ptr<RecordSet> patients = (*practice)->db->openRecordSet(QStringLiteral("Pacjenci"));
    for (auto _ : state) {
        patients->addNew();
        patients->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Nowy"));
        patients->setValue(QStringLiteral("Imie"), QStringLiteral("Jan"));
        benchmark::DoNotOptimize(patients->update());
    }
}

// The same append by hand: in one write, the record and its line, the two
// fields with their folded copies and a line each.
void appendSql(benchmark::State &state, ServerPractice **practice)
{
    QSqlDatabase &db = (*practice)->plain;
    // The record is made empty and its key comes back with it; the fields follow in the UPDATE,
    // which needs that key.
    QSqlQuery insert = BenchData::prepared(db, QStringLiteral("INSERT INTO \"Pacjenci\" DEFAULT VALUES RETURNING \"Id\""));
    QSqlQuery update = BenchData::prepared(
        db, QStringLiteral("UPDATE \"Pacjenci\" SET \"Nazwisko\" = ?, \"%1\" = ?, \"Imie\" = ?, \"%2\" = ? WHERE \"Id\" = ?")
                .arg(Schema::foldedColumn(QStringLiteral("Nazwisko")), Schema::foldedColumn(QStringLiteral("Imie"))));
    PlainHistory history(db);
    QSqlQuery direct(db);
    for (auto _ : state) {
        bool done = beginWrite(direct) && insert.exec() && insert.next();
        const qint64 key = done ? insert.value(0).toLongLong() : 0;
        insert.finish();
        // Name and folded copy are bound in pairs, the folded one in small letters, because this
        // path bypasses the store.
        update.bindValue(0, QStringLiteral("Nowy"));
        update.bindValue(1, QStringLiteral("nowy"));
        update.bindValue(2, QStringLiteral("Jan"));
        update.bindValue(3, QStringLiteral("jan"));
        update.bindValue(4, key);
        // One readTail() serves three history lines: the record's own line with an empty field
        // name, then one for the surname and one for the first name. Their keys follow one another
        // and their hashes are chained in this order.
        done = done && history.readTail() && history.append(QStringLiteral("dodanie"), key, QString(), QString(), QString())
            && update.exec() && history.append(QStringLiteral("dodanie"), key, QStringLiteral("Nazwisko"), QString(), QStringLiteral("Nowy"))
            && history.append(QStringLiteral("dodanie"), key, QStringLiteral("Imie"), QString(), QStringLiteral("Jan"));
        done = direct.exec(done ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && done;
        if (!done)
            state.SkipWithError("the plain append failed");
    }
}

using Body = void (*)(benchmark::State &, ServerPractice **);

// The "min" statistic is what RatioReporter takes from repeated benchmarks; without it these runs
// would be missing from the summary.
void measure(const std::string &name, Body body, ServerPractice **practice)
{
    benchmark::RegisterBenchmark(name.c_str(), body, practice)
        ->Repetitions(3)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true);
}

} // namespace

bool registerServerBenchmarks(RatioReporter &reporter)
{
    if (TestServer::skipRequested() || !TestServer::shared().isRunning()) {
        std::fprintf(stderr, "no database server for the server benchmarks: %s\n",
                     qPrintable(TestServer::shared().error()));
        return false;
    }
    large = new ServerPractice;
    small = new ServerPractice;
    // The small database is not attempted when the large one fails. What was made by then stays in
    // the two globals for finishServerBenchmarks to release.
    if (!make(*large, 100000) || !make(*small, 1000)) {
        std::fprintf(stderr, "the server benchmark databases cannot be made\n");
        return false;
    }
    for (ServerPractice **practice : {&large, &small}) {
        const std::string size = (*practice)->label;
        measure("server: reach patient by key (" + size + ")/store", reachStore, practice);
        measure("server: reach patient by key (" + size + ")/sql", reachSql, practice);
        measure("server: find next by part of surname (" + size + ")/store", findStore, practice);
        measure("server: find next by part of surname (" + size + ")/sql", findSql, practice);
        measure("server: keystroke save (edit, 1 field, update) (" + size + ")/store", saveStore, practice);
        measure("server: keystroke save (edit, 1 field, update) (" + size + ")/sql", saveSql, practice);
    }
    // Registered last because appends make the table grow: run in this order, the measurements
    // above see the patient counts in their names.
    measure("server: new patient (addNew, 2 fields, update)/store", appendStore, &large);
    measure("server: new patient (addNew, 2 fields, update)/sql", appendSql, &large);
    for (const char *name : {"server: reach patient by key", "server: find next by part of surname",
                             "server: keystroke save (edit, 1 field, update)"}) {
        const std::string operation = name;
        // Both names must equal the ones passed to measure() without their "/store" ending; a name
        // that does not match drops the comparison from the summary.
        reporter.compare(operation + ", 100 000 vs 1 000 patients", operation + " (100 000)",
                         operation + " (1 000)");
    }
    return true;
}

void finishServerBenchmarks()
{
    // References to the globals, so that setting them to null takes effect and a second call finds
    // nothing to do.
    for (ServerPractice *&practice : {std::ref(large), std::ref(small)}) {
        if (!practice)
            continue;
        // The record set goes before the database it was opened from.
        practice->card.reset();
        practice->db.reset();
        const QString name = practice->plain.connectionName();
        practice->plain.close();
        // Qt expects no handle to a connection to be left when it is removed, so the name is
        // copied first and the member emptied before removeDatabase.
        practice->plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        delete practice;
        practice = nullptr;
    }
}
