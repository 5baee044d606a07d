#include "ServerBench.h"

#include "BenchData.h"
#include "RatioReporter.h"

#include "store/Criterion.h"
#include "store/Database.h"
#include "store/PostgresDialect.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/TestServer.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct ServerPractice
{
    int patients = 0;
    std::string label;
    StoreLocation location;
    std::unique_ptr<Database> db;
    std::unique_ptr<RecordSet> card;
    QSqlDatabase plain;
};
ServerPractice *large = nullptr;
ServerPractice *small = nullptr;

const QString Main = QStringLiteral("lekovia.mdb");

QSqlDatabase plainConnection(const QString &name, const DatabaseServer &server)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.role);
    db.setDatabaseName(server.database);
    db.setConnectOptions(PostgresDialect::connectOptions(server.passwordFile, server.tls));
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
    if (!Database::create(practice.location, Main, BenchData::password(), *Schema::database(Main)))
        return false;
    practice.plain = plainConnection(QStringLiteral("server-plain-%1").arg(patients), practice.location.server);
    QSqlQuery fill(practice.plain);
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

int randomKey(const ServerPractice &practice)
{
    return int(QRandomGenerator::global()->bounded(practice.patients)) + 1;
}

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
    QSqlQuery query = BenchData::prepared((*practice)->plain, QStringLiteral("SELECT * FROM \"Pacjenci\" WHERE \"Id\" = ?"));
    for (auto _ : state) {
        query.bindValue(0, randomKey(**practice));
        query.exec();
        query.next();
        benchmark::DoNotOptimize(query.value(4));
    }
}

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
    const QString pattern = QLatin1Char('%') + BenchData::rareSurnamePart() + QLatin1Char('%');
    for (auto _ : state) {
        query.bindValue(0, pattern);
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
        card.setValue(QStringLiteral("Uwagi"), QString::number(++n));
        benchmark::DoNotOptimize(card.update());
    }
}

void saveSql(benchmark::State &state, ServerPractice **practice)
{
    QSqlQuery query = BenchData::prepared((*practice)->plain,
                                          QStringLiteral("UPDATE \"Pacjenci\" SET \"Uwagi\" = ? WHERE \"Id\" = ?"));
    int n = 0;
    for (auto _ : state) {
        query.bindValue(0, QString::number(++n));
        query.bindValue(1, randomKey(**practice));
        benchmark::DoNotOptimize(query.exec());
    }
}

void appendStore(benchmark::State &state, ServerPractice **practice)
{
    std::unique_ptr<RecordSet> patients = (*practice)->db->openRecordSet(QStringLiteral("Pacjenci"));
    for (auto _ : state) {
        patients->addNew();
        patients->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Nowy"));
        patients->setValue(QStringLiteral("Imie"), QStringLiteral("Jan"));
        benchmark::DoNotOptimize(patients->update());
    }
}

// The statements the store sends for an append, sent by hand.
void appendSql(benchmark::State &state, ServerPractice **practice)
{
    QSqlDatabase &db = (*practice)->plain;
    const PostgresDialect dialect(QStringLiteral("lekovia"));
    const QStringList begin = dialect.beginWrite();
    QSqlQuery insert = BenchData::prepared(db, QStringLiteral("INSERT INTO \"Pacjenci\" DEFAULT VALUES RETURNING \"Id\""));
    QSqlQuery update = BenchData::prepared(
        db, QStringLiteral("UPDATE \"Pacjenci\" SET \"Nazwisko\" = ?, \"%1\" = ?, \"Imie\" = ?, \"%2\" = ? WHERE \"Id\" = ?")
                .arg(Schema::foldedColumn(QStringLiteral("Nazwisko")), Schema::foldedColumn(QStringLiteral("Imie"))));
    QSqlQuery direct(db);
    for (auto _ : state) {
        for (const QString &sql : begin)
            direct.exec(sql);
        insert.exec();
        insert.next();
        update.bindValue(0, QStringLiteral("Nowy"));
        update.bindValue(1, QStringLiteral("nowy"));
        update.bindValue(2, QStringLiteral("Jan"));
        update.bindValue(3, QStringLiteral("jan"));
        update.bindValue(4, insert.value(0));
        update.exec();
        benchmark::DoNotOptimize(direct.exec(QStringLiteral("COMMIT")));
    }
}

using Body = void (*)(benchmark::State &, ServerPractice **);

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
    measure("server: new patient (addNew, 2 fields, update)/store", appendStore, &large);
    measure("server: new patient (addNew, 2 fields, update)/sql", appendSql, &large);
    for (const char *name : {"server: reach patient by key", "server: find next by part of surname",
                             "server: keystroke save (edit, 1 field, update)"}) {
        const std::string operation = name;
        reporter.compare(operation + ", 100 000 vs 1 000 patients", operation + " (100 000)",
                         operation + " (1 000)");
    }
    return true;
}

void finishServerBenchmarks()
{
    for (ServerPractice *&practice : {std::ref(large), std::ref(small)}) {
        if (!practice)
            continue;
        practice->card.reset();
        practice->db.reset();
        const QString name = practice->plain.connectionName();
        practice->plain.close();
        practice->plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        delete practice;
        practice = nullptr;
    }
}
