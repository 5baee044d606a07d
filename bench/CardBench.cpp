#include "CardBench.h"

#include "BareWindow.h"
#include "BenchData.h"
#include "Practice.h"
#include "RatioReporter.h"

#include "dictionaries/BazaNazw.h"
#include "patients/Foto.h"
#include "patients/VisitListModel.h"
#include "app/PatientSearch.h"
#include "app/VisitList.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/TextFolding.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace {

using BenchData::plainConnection;
using BenchData::prepared;

// One size of practice as the benchmarks use it: the card shown after login,
// a connection of its own for the plain SQL, and the bare twins of the card and
// of the name lookup that the plain SQL fills.
struct Side
{
    std::string patients; // "1 000"
    Practice *practice = nullptr;
    QString plainName;
    QSqlDatabase plain;
    std::unique_ptr<BenchData::PlainHistory> plainHistory; // over `plain`
    std::unique_ptr<Foto> foto;
    BareWindow bareCard;
    BareWindow bareLookup;
    std::unique_ptr<QWidget> bareCardShown;
    qint64 bareCardId = -1;

    Program &program() { return practice->program(); }
};
std::list<Side> sides;

QAtomicInt plainCounter;

Foto &shownCard(Side *side)
{
    if (!side->foto) {
        side->foto = std::make_unique<Foto>(side->program());
        emit side->program().loggedIn();
        QCoreApplication::processEvents();
    }
    return *side->foto;
}

// The bare card the plain side shows its answers in, built once as the card is.
QWidget &bareCard(Side *side)
{
    if (!side->bareCardShown) {
        side->bareCardShown = side->bareCard.build();
        side->bareCardShown->findChild<QAbstractItemView *>(QStringLiteral("visitList"))
            ->setModel(new VisitListModel(side->bareCardShown.get()));
        QCoreApplication::processEvents();
    }
    return *side->bareCardShown;
}

// The patient with key `id` shown on the bare card from plain SQL: the record
// into the boxes, the visit list file into the list when the patient changes
// (as the card reads it), laid out and painted.
void showOnBareCard(Side *side, QSqlQuery &record, qint64 id)
{
    QWidget &card = bareCard(side);
    record.bindValue(0, id);
    record.exec();
    if (record.next())
        BareWindow::fill(card, record);
    record.finish();
    if (id != side->bareCardId) {
        // Another patient shown is an opening, which the history notes.
        side->bareCardId = id;
        if (!side->plainHistory->appendOpening(QStringLiteral("Pacjenci"), id, id))
            std::fprintf(stderr, "the opening's history line cannot be written\n");
        auto *list = card.findChild<QAbstractItemView *>(QStringLiteral("visitList"));
        static_cast<VisitListModel *>(list->model())
            ->setVisits(VisitList::scan(VisitList::fileName(side->program().AppDir, int(id))));
    }
    QCoreApplication::processEvents();
}

QSqlQuery recordQuery(Side *side)
{
    return prepared(side->plain, QStringLiteral("SELECT * FROM Pacjenci WHERE Id = ?"));
}

// The next key after `current` that `find` gives (bound: the key, then
// `values`), or the first from the start when none follows, as the card's
// searches wrap round; 1 (the card's first patient) when nothing matches;
// nothing when the statement fails.
std::optional<qint64> plainFindNext(QSqlQuery &find, qint64 current, const QVariantList &values)
{
    for (qint64 from : {current, qint64(0)}) {
        find.bindValue(0, from);
        for (int i = 0; i < values.size(); ++i)
            find.bindValue(i + 1, values[i]);
        if (!find.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(find.lastError().text()));
            return std::nullopt;
        }
        const qint64 found = find.next() ? find.value(0).toLongLong() : 0;
        find.finish();
        if (found > 0)
            return found;
    }
    return 1;
}

// --- the card's searches, through the card: the search the menu or the
// find-next button runs, and the event loop until the card shows the result.

void cardSearchStore(benchmark::State &state, Side *side, const QString &field, const QString &value)
{
    Foto &card = shownCard(side);
    card.moveFirst();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        FindNextPatient(side->program(), card, field, value);
        QCoreApplication::processEvents();
    }
}

void combinedSearchStore(benchmark::State &state, Side *side, const Criterion &wanted)
{
    Foto &card = shownCard(side);
    card.moveFirst();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        CriteriaSearch(side->program(), card, wanted);
        QCoreApplication::processEvents();
    }
}

// The plain side of a search: `findSql` (the key after ?, then `values`)
// and the patient shown on the bare card.
void searchSql(benchmark::State &state, Side *side, const QString &findSql, const QVariantList &values)
{
    QSqlQuery find = prepared(side->plain, findSql);
    QSqlQuery record = recordQuery(side);
    qint64 current = 1;
    for (auto _ : state) {
        const std::optional<qint64> found = plainFindNext(find, current, values);
        if (!found) {
            state.SkipWithError("the search's statement failed");
            break;
        }
        current = *found;
        showOnBareCard(side, record, current);
    }
}

// The cheapest plain SQL for each: a part that matches every few records is
// found at once by reading in key order; a rare part, or one nobody has, is
// read off the substring index the file holds.
const QString inKeyOrder = QStringLiteral("SELECT Id FROM Pacjenci WHERE Id > ? AND kurandis_folded_Nazwisko LIKE ? "
                                          "ORDER BY Id LIMIT 1");
const QString throughIndex = QStringLiteral("SELECT rowid FROM kurandis_substrings_Pacjenci_Nazwisko WHERE rowid > ? "
                                            "AND kurandis_substrings_Pacjenci_Nazwisko MATCH ? ORDER BY rowid LIMIT 1");

Criterion nowakIn(const QString &town)
{
    return Criterion::contains(QStringLiteral("Nazwisko"), QStringLiteral("Nowak"))
        && Criterion::contains(QStringLiteral("Miasto"), town);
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

// A bare lookup window, a connection of its own, the first rows into its table.
void lookupOpenSql(benchmark::State &state, Side *side)
{
    const QString path = side->practice->mainDatabasePath();
    for (auto _ : state) {
        const QString name = QStringLiteral("lookup-open-%1").arg(plainCounter.fetchAndAddRelaxed(1));
        {
            std::unique_ptr<QWidget> window = side->bareLookup.build();
            QSqlDatabase db = BenchData::plainConnection(name, path);
            QSqlQuery rows = prepared(db, QStringLiteral("SELECT Nazwisko, Imie FROM Pacjenci ORDER BY Id LIMIT ?"));
            rows.bindValue(0, ShownRows);
            rows.exec();
            QList<QStringList> shown;
            while (rows.next())
                shown << QStringList{rows.value(0).toString(), rows.value(1).toString()};
            rows.finish();
            BareWindow::showRows(*window, shown);
            QCoreApplication::processEvents();
            window->close();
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
    QCoreApplication::processEvents();
    QLineEdit *box = lookup.firstBox();
    const QStringList prefixes = typed(word);
    int i = 0;
    for (auto _ : state) {
        const QString &prefix = prefixes[i++ % prefixes.size()];
        box->setText(prefix);
        emit box->textEdited(prefix);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(lookup.currentValue());
    }
    lookup.close();
}

// The first patient in key order whose folded surname begins with the typed
// letters, shown in the bare lookup: the box, and the table's rows down to the
// found one, as the lookup's list scrolls to it (nothing found leaves the list
// as it was). A common beginning is met at once among the first records; any
// other is the smallest key in its range of the folded index, however many
// records lie before it.
void lookupKeystrokeSql(benchmark::State &state, Side *side, const QString &word)
{
    QSqlQuery find = prepared(
        side->plain,
        QStringLiteral("WITH found(id) AS (SELECT COALESCE("
                       "(SELECT Id FROM Pacjenci NOT INDEXED WHERE Id < 65 AND kurandis_folded_Nazwisko >= ? "
                       "AND kurandis_folded_Nazwisko < ? ORDER BY Id LIMIT 1), "
                       "(SELECT min(Id) FROM Pacjenci INDEXED BY Pacjenci_by_folded_Nazwisko "
                       "WHERE kurandis_folded_Nazwisko >= ? AND kurandis_folded_Nazwisko < ?))) "
                       "SELECT Nazwisko, Imie FROM Pacjenci, found WHERE Pacjenci.Id BETWEEN max(1, found.id - %1) "
                       "AND max(found.id, %2) ORDER BY Pacjenci.Id")
            .arg(ShownRows - 1)
            .arg(ShownRows));
    std::unique_ptr<QWidget> window = side->bareLookup.build();
    auto *box = window->findChild<QLineEdit *>();
    QCoreApplication::processEvents();
    const QStringList prefixes = typed(word);
    int i = 0;
    for (auto _ : state) {
        const QString prefix = prefixes[i++ % prefixes.size()];
        const QString folded = TextFolding::foldedText(prefix);
        const QString end = TextFolding::prefixEnd(folded);
        for (int pair = 0; pair < 2; ++pair) {
            find.bindValue(2 * pair, folded);
            find.bindValue(2 * pair + 1, end);
        }
        if (!find.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(find.lastError().text()));
            state.SkipWithError("the lookup's statement failed");
            break;
        }
        QList<QStringList> shown;
        while (find.next())
            shown << QStringList{find.value(0).toString(), find.value(1).toString()};
        find.finish();
        box->setText(prefix);
        if (!shown.isEmpty())
            BareWindow::showRows(*window, shown);
        QCoreApplication::processEvents();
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

// A bare card, a connection of its own, the first record and the count, the
// first patient's visit list.
void cardOpenSql(benchmark::State &state, Side *side)
{
    const QString path = side->practice->mainDatabasePath();
    for (auto _ : state) {
        const QString name = QStringLiteral("card-open-%1").arg(plainCounter.fetchAndAddRelaxed(1));
        {
            std::unique_ptr<QWidget> window = side->bareCard.build();
            auto *list = window->findChild<QAbstractItemView *>(QStringLiteral("visitList"));
            auto *visits = new VisitListModel(window.get());
            list->setModel(visits);
            QSqlDatabase db = BenchData::plainConnection(name, path);
            QSqlQuery first = prepared(db, QStringLiteral("SELECT * FROM Pacjenci ORDER BY Id LIMIT 1"));
            first.exec();
            int shown = 0;
            if (first.next()) {
                BareWindow::fill(*window, first);
                shown = first.value(0).toInt();
            }
            first.finish();
            // The first patient shown is an opening, which the history notes.
            if (shown > 0 && !BenchData::PlainHistory(db).appendOpening(QStringLiteral("Pacjenci"), shown, shown))
                std::fprintf(stderr, "the opening's history line cannot be written\n");
            if (shown > 0)
                visits->setVisits(VisitList::scan(VisitList::fileName(side->program().AppDir, shown)));
            QSqlQuery count = prepared(db, QStringLiteral("SELECT max(Id) FROM Pacjenci"));
            count.exec();
            if (count.next())
                benchmark::DoNotOptimize(count.value(0));
            count.finish();
            QCoreApplication::processEvents();
            window->close();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// Between two neighbouring patients, back and forth, the visit list laid out and painted each time.
void nextPatientStore(benchmark::State &state, Side *side, int firstPatient)
{
    Foto &card = shownCard(side);
    auto *list = card.findChild<QAbstractItemView *>(QStringLiteral("visitList"));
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
    QSqlQuery record = recordQuery(side);
    int id = firstPatient;
    for (auto _ : state) {
        id = id == firstPatient ? firstPatient + 1 : firstPatient;
        showOnBareCard(side, record, id);
    }
}

constexpr int Rounds = 5;

template<typename... Args>
void measure(const std::string &name, Args &&...args)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->Repetitions(Rounds)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

// One round of an operation that takes turns with another: registered once
// for each round, the reporter keeps the fastest.
template<typename... Args>
void measureRound(const std::string &name, Args &&...args)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)->Unit(benchmark::kMicrosecond);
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
        side.plainName = QStringLiteral("card-plain-%1").arg(plainCounter.fetchAndAddRelaxed(1));
        side.plain = BenchData::plainConnection(side.plainName, practice->mainDatabasePath());
        side.plainHistory = std::make_unique<BenchData::PlainHistory>(side.plain);
        side.bareCard = BareWindow::of(shownCard(&side));
        BazaNazw &lookup = side.program().window<BazaNazw>();
        lookup.open(Schema::mainDatabase(), QStringLiteral("pacjenci"));
        QCoreApplication::processEvents();
        side.bareLookup = BareWindow::of(lookup);
        lookup.close();
    }

    const auto surname = [](const QString &value) {
        return [value](benchmark::State &state, Side *side) {
            cardSearchStore(state, side, QStringLiteral("Nazwisko"), value);
        };
    };
    const auto plain = [](const QString &sql, const QVariantList &values) {
        return [sql, values](benchmark::State &state, Side *side) { searchSql(state, side, sql, values); };
    };
    const auto phrase = [](const QString &part) { return QVariant(QLatin1Char('"') + part + QLatin1Char('"')); };
    atBothSizes(reporter, "surname search \"Kowal\" (every 10th patient)", surname(QStringLiteral("Kowal")),
                plain(inKeyOrder, {QStringLiteral("%kowal%")}));
    atBothSizes(reporter, "surname search \"ółkiew\" (every 2 000th)", surname(BenchData::rareSurnamePart()),
                plain(throughIndex, {phrase(BenchData::rareSurnamePart())}));
    atBothSizes(reporter, "surname search with no match \"Wrona\"", surname(QStringLiteral("Wrona")),
                plain(throughIndex, {phrase(QStringLiteral("wrona"))}));
    atBothSizes(reporter, "surname search with no match, two letters \"Qx\"", surname(QStringLiteral("Qx")),
                plain(QStringLiteral("SELECT min(Id) FROM Pacjenci INDEXED BY Pacjenci_by_folded_Nazwisko "
                                     "WHERE Id > ? AND instr(kurandis_folded_Nazwisko, ?) > 0"),
                      {QStringLiteral("qx")}));
    // Led by the rarer part: the town's substring index, each key it gives
    // checked for the surname.
    const QString townThenNowak = QStringLiteral(
        "SELECT rowid FROM kurandis_substrings_Pacjenci_Miasto AS s WHERE rowid > ? AND "
        "kurandis_substrings_Pacjenci_Miasto MATCH ? AND EXISTS (SELECT 1 FROM Pacjenci "
        "WHERE Id = s.rowid AND instr(kurandis_folded_Nazwisko, 'nowak') > 0) ORDER BY rowid LIMIT 1");
    atBothSizes(
        reporter, "combined search (Nowak i Toruń)",
        [](benchmark::State &state, Side *side) { combinedSearchStore(state, side, nowakIn(QStringLiteral("Toruń"))); },
        plain(QStringLiteral("SELECT Id FROM Pacjenci WHERE Id > ? AND kurandis_folded_Nazwisko LIKE '%nowak%' "
                             "AND kurandis_folded_Miasto LIKE ? ORDER BY Id LIMIT 1"),
              {QStringLiteral("%toruń%")}));
    atBothSizes(
        reporter, "combined search with no match (Nowak i Zakopane)",
        [](benchmark::State &state, Side *side) { combinedSearchStore(state, side, nowakIn(QStringLiteral("Zakopane"))); },
        plain(townThenNowak, {phrase(QStringLiteral("zakopane"))}));
    atBothSizes(reporter, "name lookup (F2) open", lookupOpenStore, lookupOpenSql);
    for (const QString &word : {QStringLiteral("Kowal"), QStringLiteral("Żółk"), QStringLiteral("Wrona")}) {
        const std::string label = word == QLatin1String("Wrona") ? " (no such patient)"
            : word == QLatin1String("Żółk")                     ? " (rare)"
                                                                : "";
        atBothSizes(
            reporter, "name lookup keystroke \"" + word.toStdString() + "\"" + label,
            [word](benchmark::State &state, Side *side) { lookupKeystrokeStore(state, side, word); },
            [word](benchmark::State &state, Side *side) { lookupKeystrokeSql(state, side, word); });
    }
    atBothSizes(reporter, "card open after login", cardOpenStore, cardOpenSql);

    // At 100 000 patients the long lists and the short ones take turns, round
    // by round, each round with its own warm-up: a busy spell of the machine
    // then falls on both alike, not on whichever ran first.
    Side *small1k = &sides.front();
    Side *large100k = &sides.back();
    const std::string longOperation = "next patient, 10 000 visits";
    const std::string shortOperation = "next patient, 10 visits, 100 000 patients";
    const std::string longAtSmall = longOperation + ", " + small1k->patients + " patients";
    const std::string longAtLarge = longOperation + ", " + large100k->patients + " patients";
    measure(longAtSmall + "/store", [small1k](benchmark::State &state) {
        nextPatientStore(state, small1k, Practice::FirstLongListPatient);
    });
    measure(longAtSmall + "/sql", [small1k](benchmark::State &state) {
        nextPatientSql(state, small1k, Practice::FirstLongListPatient);
    });
    const std::pair<std::string, int> longLists{longAtLarge, Practice::FirstLongListPatient};
    const std::pair<std::string, int> shortLists{shortOperation, Practice::FirstShortListPatient};
    // Twice the usual rounds: a move waits for its history line on the disk,
    // and the fastest of more rounds is less often a lucky one.
    for (int round = 0; round < 2 * Rounds; ++round) {
        // Which goes first changes from round to round.
        for (const auto &[name, patient] : round % 2 == 0 ? std::array{longLists, shortLists}
                                                          : std::array{shortLists, longLists}) {
            measureRound(name + "/store",
                         [large100k, patient](benchmark::State &state) { nextPatientStore(state, large100k, patient); });
            measureRound(name + "/sql",
                         [large100k, patient](benchmark::State &state) { nextPatientSql(state, large100k, patient); });
        }
    }
    reporter.compare(longOperation + ", " + large100k->patients + " vs " + small1k->patients + " patients", longAtLarge,
                     longAtSmall);
    reporter.compare("next patient, 10 000 vs 10 visits (100 000 patients)", longAtLarge, shortOperation);
}

void closeCardBenchmarks()
{
    for (Side &side : sides) {
        side.bareCardShown.reset();
        side.foto.reset();
        side.plainHistory.reset();
        side.plain.close();
        side.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(side.plainName);
    }
    sides.clear();
}
