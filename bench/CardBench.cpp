#include "CardBench.h"

#include "BenchData.h"
#include "Practice.h"
#include "RatioReporter.h"

#include "dictionaries/BazaNazw.h"
#include "patients/Foto.h"
#include "app/PatientSearch.h"
#include "app/VisitList.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>

namespace {

using BenchData::plainConnection;
using BenchData::prepared;

// One size of practice as the benchmarks use it: the card's record set, and a
// connection of its own for the plain SQL.
struct Side
{
    std::string patients; // "1 000"
    Practice *practice = nullptr;
    std::unique_ptr<Database> database;
    std::unique_ptr<RecordSet> card;
    PatientSearchState state;
    QString plainName;
    QSqlDatabase plain;
    std::unique_ptr<Foto> foto;

    Program &program() { return practice->program(); }
};
std::list<Side> sides;

QAtomicInt plainCounter;


// The next key after `current` that `find` gives (one indexed or scanning
// SELECT ... LIMIT 1), or the first from the start when none follows, as the
// card's searches wrap round; the record is read as the card reads it.
qint64 plainFindNext(QSqlQuery &find, QSqlQuery &record, qint64 current, const QVariantList &values)
{
    qint64 found = 0;
    for (qint64 from : {current, qint64(0)}) {
        find.bindValue(0, from);
        for (int i = 0; i < values.size(); ++i)
            find.bindValue(i + 1, values[i]);
        find.exec();
        found = find.next() ? find.value(0).toLongLong() : 0;
        find.finish();
        if (found > 0)
            break;
    }
    record.bindValue(0, found);
    record.exec();
    if (record.next())
        benchmark::DoNotOptimize(record.value(4));
    record.finish();
    return found;
}

// --- the card's searches

void surnameSearchStore(benchmark::State &state, Side *side)
{
    RecordSet &set = *side->card;
    set.moveFirst();
    for (auto _ : state) {
        FindNextPatient(side->program(), set, side->state, QStringLiteral("Nazwisko"), QStringLiteral("Kowal"));
        benchmark::DoNotOptimize(set.value(QStringLiteral("Nazwisko")));
    }
}

void surnameSearchSql(benchmark::State &state, Side *side)
{
    QSqlQuery find = prepared(side->plain, QStringLiteral("SELECT Id FROM Pacjenci WHERE Id > ? AND Nazwisko LIKE ? "
                                                          "ORDER BY Id LIMIT 1"));
    QSqlQuery record = prepared(side->plain, QStringLiteral("SELECT * FROM Pacjenci WHERE Id = ?"));
    qint64 current = 1;
    for (auto _ : state)
        current = plainFindNext(find, record, current, {QStringLiteral("%Kowal%")});
}

Criterion nowakInTorun()
{
    return Criterion::contains(QStringLiteral("Nazwisko"), QStringLiteral("Nowak"))
        && Criterion::contains(QStringLiteral("Miasto"), QStringLiteral("Toruń"));
}

void combinedSearchStore(benchmark::State &state, Side *side)
{
    RecordSet &set = *side->card;
    set.moveFirst();
    const Criterion wanted = nowakInTorun();
    for (auto _ : state) {
        CriteriaSearch(side->program(), set, side->state, wanted);
        benchmark::DoNotOptimize(set.value(QStringLiteral("Nazwisko")));
    }
}

void combinedSearchSql(benchmark::State &state, Side *side)
{
    QSqlQuery find = prepared(side->plain, QStringLiteral("SELECT Id FROM Pacjenci WHERE Id > ? AND Nazwisko LIKE ? "
                                                          "AND Miasto LIKE ? ORDER BY Id LIMIT 1"));
    QSqlQuery record = prepared(side->plain, QStringLiteral("SELECT * FROM Pacjenci WHERE Id = ?"));
    qint64 current = 1;
    for (auto _ : state)
        current = plainFindNext(find, record, current, {QStringLiteral("%Nowak%"), QStringLiteral("%Toruń%")});
}

// --- the name lookup window (F2 on the surname)

// The rows a list of the window's height shows.
constexpr int ShownRows = 16;

void lookupOpenStore(benchmark::State &state, Side *side)
{
    BazaNazw &lookup = side->program().window<BazaNazw>();
    for (auto _ : state) {
        lookup.open(Schema::mainDatabase(), QStringLiteral("pacjenci"));
        QCoreApplication::processEvents(); // laid out and painted, as on screen
        benchmark::DoNotOptimize(lookup.currentEntry());
        lookup.close();
    }
}

void lookupOpenSql(benchmark::State &state, Side *side)
{
    const QString path = side->practice->mainDatabasePath();
    for (auto _ : state) {
        const QString name = QStringLiteral("lookup-open-%1").arg(plainCounter.fetchAndAddRelaxed(1));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
            QSqlQuery rows = prepared(db, QStringLiteral("SELECT Nazwisko, Imie FROM Pacjenci ORDER BY Id LIMIT ?"));
            rows.bindValue(0, ShownRows);
            rows.exec();
            while (rows.next())
                benchmark::DoNotOptimize(rows.value(0));
            rows.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// Typed as a user types a surname, one letter after another.
QStringList typed(const QString &word)
{
    QStringList prefixes;
    for (int i = 1; i <= word.size(); ++i)
        prefixes << word.left(i);
    return prefixes;
}

void lookupKeystrokeStore(benchmark::State &state, Side *side, const QString &word)
{
    BazaNazw &lookup = side->program().window<BazaNazw>();
    lookup.open(Schema::mainDatabase(), QStringLiteral("pacjenci"));
    QLineEdit *box = lookup.firstBox();
    const QStringList prefixes = typed(word);
    int i = 0;
    for (auto _ : state) {
        const QString &prefix = prefixes[i++ % prefixes.size()];
        box->setText(prefix);
        emit box->textEdited(prefix);
        benchmark::DoNotOptimize(lookup.currentValue());
    }
    lookup.close();
}

void lookupKeystrokeSql(benchmark::State &state, Side *side, const QString &word)
{
    QSqlQuery find = prepared(side->plain, QStringLiteral("SELECT Id, Nazwisko, Imie FROM Pacjenci WHERE Nazwisko "
                                                          "LIKE ? ORDER BY Id LIMIT 1"));
    const QStringList prefixes = typed(word);
    int i = 0;
    for (auto _ : state) {
        find.bindValue(0, prefixes[i++ % prefixes.size()] + QLatin1Char('%'));
        find.exec();
        if (find.next())
            benchmark::DoNotOptimize(find.value(2));
        find.finish();
    }
}

// --- the card: opened after login, and paged through patients with long visit lists

void cardOpenStore(benchmark::State &state, Side *side)
{
    for (auto _ : state) {
        Foto card(side->program());
        emit side->program().loggedIn();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(card.recordCount());
    }
}

void cardOpenSql(benchmark::State &state, Side *side)
{
    const QString path = side->practice->mainDatabasePath();
    for (auto _ : state) {
        const QString name = QStringLiteral("card-open-%1").arg(plainCounter.fetchAndAddRelaxed(1));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
            QSqlQuery first = prepared(db, QStringLiteral("SELECT * FROM Pacjenci ORDER BY Id LIMIT 1"));
            first.exec();
            if (first.next())
                benchmark::DoNotOptimize(first.value(4));
            first.finish();
            QSqlQuery count = prepared(db, QStringLiteral("SELECT max(Id) FROM Pacjenci"));
            count.exec();
            if (count.next())
                benchmark::DoNotOptimize(count.value(0));
            count.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

Foto &shownCard(Side *side)
{
    if (!side->foto) {
        side->foto = std::make_unique<Foto>(side->program());
        emit side->program().loggedIn();
    }
    return *side->foto;
}

// Between two neighbouring patients, back and forth, the visit list laid out and painted each time.
void nextPatientStore(benchmark::State &state, Side *side, int firstPatient)
{
    Foto &card = shownCard(side);
    auto *list = card.findChild<QListView *>(QStringLiteral("visitList"));
    card.moveFirst();
    for (int i = 1; i < firstPatient; ++i)
        card.moveNext();
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            card.moveNext();
        else
            card.movePrevious();
        forward = !forward;
        // The list lays out and paints as the event loop lets it, as on screen.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list->model()->rowCount());
    }
}

void nextPatientSql(benchmark::State &state, Side *side, int firstPatient)
{
    QSqlQuery record = prepared(side->plain, QStringLiteral("SELECT * FROM Pacjenci WHERE Id = ?"));
    QListView view;
    QStringListModel model;
    view.setModel(&model);
    view.setUniformItemSizes(true);
    view.resize(300, 200);
    view.show();
    int id = firstPatient;
    for (auto _ : state) {
        id = id == firstPatient ? firstPatient + 1 : firstPatient;
        record.bindValue(0, id);
        record.exec();
        if (record.next())
            benchmark::DoNotOptimize(record.value(4));
        record.finish();
        QStringList lines;
        for (const VisitListEntry &visit : VisitList::read(VisitList::fileName(side->program().AppDir, id)))
            lines << visit.lineText();
        model.setStringList(lines);
        QCoreApplication::processEvents();
    }
}

template<typename... Args>
void measure(const std::string &name, Args &&...args)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->Repetitions(5)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

// Registers `<operation>, N patients/store` and `/sql` at both sizes, and the
// line comparing the sizes.
template<typename Store, typename Sql>
void atBothSizes(RatioReporter &reporter, const std::string &operation, Store store, Sql sql)
{
    for (Side &side : sides) {
        const std::string name = operation + ", " + side.patients + " patients";
        measure(name + "/store", [store, s = &side](benchmark::State &state) { store(state, s); });
        measure(name + "/sql", [sql, s = &side](benchmark::State &state) { sql(state, s); });
    }
    const Side &small = sides.front();
    const Side &large = sides.back();
    reporter.compare(operation + ", " + large.patients + " vs " + small.patients + " patients",
                     operation + ", " + large.patients + " patients", operation + ", " + small.patients + " patients");
}

} // namespace

void registerCardBenchmarks(Practice &small, Practice &large, RatioReporter &reporter)
{
    for (auto [practice, size] : {std::pair{&small, "1 000"}, std::pair{&large, "100 000"}}) {
        Side &side = sides.emplace_back();
        side.patients = size;
        side.practice = practice;
        side.database = practice->program().openDatabase(Schema::mainDatabase());
        side.card = side.database ? side.database->openRecordSet(QStringLiteral("Pacjenci")) : nullptr;
        side.plainName = QStringLiteral("card-plain-%1").arg(plainCounter.fetchAndAddRelaxed(1));
        side.plain = BenchData::plainConnection(side.plainName, practice->mainDatabasePath());
    }

    atBothSizes(reporter, "surname search \"Kowal\"", surnameSearchStore, surnameSearchSql);
    atBothSizes(reporter, "combined search (Nowak i Toruń)", combinedSearchStore, combinedSearchSql);
    atBothSizes(reporter, "name lookup (F2) open", lookupOpenStore, lookupOpenSql);
    atBothSizes(
        reporter, "name lookup keystroke \"Kowal\"",
        [](benchmark::State &state, Side *side) { lookupKeystrokeStore(state, side, QStringLiteral("Kowal")); },
        [](benchmark::State &state, Side *side) { lookupKeystrokeSql(state, side, QStringLiteral("Kowal")); });
    atBothSizes(
        reporter, "name lookup keystroke \"Żółk\" (rare)",
        [](benchmark::State &state, Side *side) { lookupKeystrokeStore(state, side, QStringLiteral("Żółk")); },
        [](benchmark::State &state, Side *side) { lookupKeystrokeSql(state, side, QStringLiteral("Żółk")); });
    atBothSizes(
        reporter, "name lookup keystroke \"Wrona\" (no such patient)",
        [](benchmark::State &state, Side *side) { lookupKeystrokeStore(state, side, QStringLiteral("Wrona")); },
        [](benchmark::State &state, Side *side) { lookupKeystrokeSql(state, side, QStringLiteral("Wrona")); });
    atBothSizes(reporter, "card open after login", cardOpenStore, cardOpenSql);
    const auto longList = [](auto f) {
        return [f](benchmark::State &state, Side *side) { f(state, side, Practice::FirstLongListPatient); };
    };
    atBothSizes(reporter, "next patient, 10 000 visits", longList(nextPatientStore), longList(nextPatientSql));

    Side *large100k = &sides.back();
    const std::string shortOperation = "next patient, 10 visits, 100 000 patients";
    measure(shortOperation + "/store", [large100k](benchmark::State &state) {
        nextPatientStore(state, large100k, Practice::FirstShortListPatient);
    });
    measure(shortOperation + "/sql", [large100k](benchmark::State &state) {
        nextPatientSql(state, large100k, Practice::FirstShortListPatient);
    });
    reporter.compare("next patient, 10 000 vs 10 visits (100 000 patients)", "next patient, 10 000 visits, 100 000 patients",
                     shortOperation);
}

void closeCardBenchmarks()
{
    for (Side &side : sides) {
        side.foto.reset();
        side.card.reset();
        side.database.reset();
        side.plain.close();
        side.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(side.plainName);
    }
    sides.clear();
}
