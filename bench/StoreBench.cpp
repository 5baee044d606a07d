// The record store at the size of a busy practice: 100 000 patients and a
// journal of 1 000 000 appointments (and a practice of 1 000 patients with a
// journal of 1 000 beside it, to show that the work does not grow with the
// data). Every operation is measured through the store (or the window) and as
// the cheapest plain SQL giving the same answer on the same file, over a
// second connection with the same journal and sync settings.

#include "BackupBench.h"
#include "BenchData.h"
#include "CardBench.h"
#include "HistoryBench.h"
#include "JournalCleanUpBench.h"
#include "Practice.h"
#include "RatioReporter.h"
#include "RichTextBench.h"
#include "ServerBench.h"
#include "StartupBench.h"
#include "VisitBench.h"

#include "app/PatientSearch.h"
#include "appointments/AppointmentJournal.h"
#include "appointments/DaySlots.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/HistoryEvents.h"
#include "store/RecordSet.h"
#include "store/TextFolding.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>
#include <string>

namespace {

using BenchData::plainConnection;
using BenchData::prepared;

constexpr int Patients = 100000;
constexpr int LargeJournal = 1000000;
constexpr int SmallJournal = 1000;

struct Files
{
    std::unique_ptr<Database> large; // the main database with 100 000 patients and 1 000 000 appointments
    std::unique_ptr<Database> small; // 1 000 patients and 1 000 appointments
    std::unique_ptr<RecordSet> patients; // updatable, as the patient card holds it
    // The large file again with its history turned off: the baseline of what the history costs.
    std::unique_ptr<Database> largeWithoutHistory;
    std::unique_ptr<RecordSet> patientsWithoutHistory;
    QSqlDatabase plainLarge;
    QSqlDatabase plainSmall;
    std::unique_ptr<BenchData::PlainHistory> plainHistory; // the large file's, over plainLarge
    Program *program = nullptr; // the large practice's, for the search rule
};
Files *files = nullptr;


int randomKey()
{
    return int(QRandomGenerator::global()->bounded(Patients)) + 1;
}

// --- reaching a patient by key, as the card does: move key - 1 from the first
// record and read the record

void reachByKeyStore(benchmark::State &state)
{
    RecordSet &set = *files->patients;
    for (auto _ : state) {
        const int key = randomKey();
        set.moveFirst();
        set.move(key - 1);
        benchmark::DoNotOptimize(set.value(QStringLiteral("Nazwisko")));
    }
}

void reachByKeySql(benchmark::State &state)
{
    QSqlQuery query = prepared(files->plainLarge, QStringLiteral("SELECT * FROM Pacjenci WHERE Id = ?"));
    for (auto _ : state) {
        query.bindValue(0, randomKey());
        query.exec();
        query.next();
        benchmark::DoNotOptimize(query.value(4));
        query.finish();
    }
}

// --- re-reading the card's record set twice (once as a snapshot, once
// updatable), as every search once did: what it gives is the count and the
// first record

void rereadStore(benchmark::State &state)
{
    RecordSet &set = *files->patients;
    for (auto _ : state) {
        set.requery(RecordSet::Snapshot);
        set.requery(RecordSet::Updatable);
        benchmark::DoNotOptimize(set.recordCount());
    }
}

void rereadSql(benchmark::State &state)
{
    // The keys are the positions: the last key is the count.
    QSqlQuery query = prepared(files->plainLarge, QStringLiteral("SELECT max(Id) FROM Pacjenci"));
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            query.exec();
            if (query.next())
                benchmark::DoNotOptimize(query.value(0));
            query.finish();
        }
    }
}

// --- find next by a part of the surname, as the card's search does; one
// patient in 2000 matches, so each find reads about 2000 records

void findNextStore(benchmark::State &state)
{
    RecordSet &set = *files->patients;
    set.moveFirst();
    const Criterion wanted = Criterion::contains(QStringLiteral("Nazwisko"), BenchData::rareSurnamePart());
    for (auto _ : state) {
        if (!set.findNext(wanted))
            set.moveFirst();
    }
}

// The cheapest plain SQL giving the same answer on the same file: the
// substring index the file holds, from the current key on.
void findNextSql(benchmark::State &state)
{
    QSqlQuery query = prepared(files->plainLarge,
                               QStringLiteral("SELECT rowid FROM kurandis_substrings_Pacjenci_Nazwisko WHERE rowid > ? AND "
                                              "kurandis_substrings_Pacjenci_Nazwisko MATCH ? ORDER BY rowid LIMIT 1"));
    const QString phrase = QLatin1Char('"') + BenchData::rareSurnamePart() + QLatin1Char('"');
    qint64 current = 0;
    for (auto _ : state) {
        query.bindValue(0, current);
        query.bindValue(1, phrase);
        query.exec();
        current = query.next() ? query.value(0).toLongLong() : 0;
        query.finish();
    }
}

// --- the card's search for a surname nobody has, as the search rule runs it
// on the card's record set: from the current patient on, then (the user
// agreeing) from the first. The plain SQL reads the substring index twice.

void noMatchStore(benchmark::State &state)
{
    RecordSet &set = *files->patients;
    set.moveFirst();
    PatientSearchState search;
    for (auto _ : state) {
        FindNextPatient(*files->program, set, search, QStringLiteral("Nazwisko"), QStringLiteral("Wrona"));
        benchmark::DoNotOptimize(set.value(QStringLiteral("Nazwisko")));
    }
}

void noMatchSql(benchmark::State &state)
{
    QSqlQuery find = prepared(files->plainLarge,
                              QStringLiteral("SELECT rowid FROM kurandis_substrings_Pacjenci_Nazwisko WHERE rowid > ? AND "
                                             "kurandis_substrings_Pacjenci_Nazwisko MATCH '\"wrona\"' ORDER BY rowid LIMIT 1"));
    QSqlQuery first = prepared(files->plainLarge, QStringLiteral("SELECT * FROM Pacjenci WHERE Id = 1"));
    for (auto _ : state) {
        for (qint64 from : {qint64(1), qint64(0)}) {
            find.bindValue(0, from);
            find.exec();
            benchmark::DoNotOptimize(find.next());
            find.finish();
        }
        first.exec();
        if (first.next())
            benchmark::DoNotOptimize(first.value(4));
        first.finish();
    }
}

// --- saves, each committed to the disk before it returns. The disk's own
// time swamps everything else and wanders (other writers, checkpoints, a
// stall now and then), so the two sides take turns, and each iteration stands
// for the median of a run of its own side's saves.

enum class Side { Store, Sql };

struct Saves
{
    std::function<bool()> store;
    std::function<bool()> sql;
};

constexpr int Turns = 15;
// Measured time is one save in 2 * Turns done: a short measured time is a long run.
constexpr double SaveMinTime = 0.03;

void timedSaves(benchmark::State &state, Side side, const Saves &saves)
{
    for (auto _ : state) {
        std::array<double, Turns> own {};
        for (int turn = 0; turn < Turns; ++turn) {
            const Side first = turn % 2 == 0 ? Side::Store : Side::Sql;
            for (Side doing : {first, first == Side::Store ? Side::Sql : Side::Store}) {
                QElapsedTimer timer;
                timer.start();
                const bool ok = doing == Side::Store ? saves.store() : saves.sql();
                if (doing == side)
                    own[turn] = double(timer.nsecsElapsed()) / 1e9;
                if (!ok)
                    state.SkipWithError("save failed");
            }
        }
        std::nth_element(own.begin(), own.begin() + Turns / 2, own.end());
        state.SetIterationTime(own[Turns / 2]);
    }
}

// Runs `work` inside one write transaction, committed when it succeeds; false when it fails.
bool inOneWrite(QSqlDatabase &db, const std::function<bool()> &work)
{
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const bool done = work();
    QSqlQuery end(db);
    return end.exec(done ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && done;
}

// One keystroke saved: edit, one field, update. The store writes the field
// and its history line (the value before, read inside the write, and after)
// in one write; the plain SQL does the same.
Saves keystrokeSaves()
{
    auto storeNotes = std::make_shared<QString>(QStringLiteral("Kontrola"));
    auto sqlNotes = std::make_shared<QString>(QStringLiteral("Kontrola"));
    auto before = std::make_shared<QSqlQuery>(
        prepared(files->plainLarge, QStringLiteral("SELECT Uwagi FROM Pacjenci WHERE Id = ?")));
    auto query = std::make_shared<QSqlQuery>(
        prepared(files->plainLarge, QStringLiteral("UPDATE Pacjenci SET Uwagi = ? WHERE Id = ?")));
    RecordSet &set = *files->patients;
    set.moveFirst();
    set.move(4999);
    return {[&set, storeNotes] {
                *storeNotes += QLatin1Char('x');
                return set.edit() && set.setValue(QStringLiteral("Uwagi"), *storeNotes) && set.update();
            },
            [before, query, sqlNotes] {
                *sqlNotes += QLatin1Char('y');
                constexpr int key = 5001;
                return inOneWrite(files->plainLarge, [&] {
                    before->bindValue(0, key);
                    if (!before->exec() || !before->next())
                        return false;
                    const QString was = before->value(0).toString();
                    before->finish();
                    query->bindValue(0, *sqlNotes);
                    query->bindValue(1, key);
                    return query->exec()
                        && files->plainHistory->append({BenchData::PlainHistory::line(
                            HistoryEvent::Changed, QStringLiteral("Pacjenci"), key, key, QStringLiteral("Uwagi"), was,
                            *sqlNotes)});
                });
            }};
}

// One keystroke saved as the patient card saves it: the changed field only,
// in one transaction that reads the record again so that fields written by
// another workstation are kept and shown. The plain SQL does the same: read,
// write and its history line, read again, in one write transaction.
Saves cardKeystrokeSaves()
{
    auto storeFund = std::make_shared<QString>(QStringLiteral("Kasa"));
    auto sqlFund = std::make_shared<QString>(QStringLiteral("Kasa"));
    auto update = std::make_shared<QSqlQuery>(
        prepared(files->plainLarge, QStringLiteral("UPDATE Pacjenci SET Kasa = ? WHERE Id = ?")));
    auto read = std::make_shared<QSqlQuery>(prepared(files->plainLarge, QStringLiteral("SELECT * FROM Pacjenci WHERE Id = ?")));
    RecordSet &set = *files->patients;
    set.moveFirst();
    set.move(6999);
    return {[&set, storeFund] {
                *storeFund = storeFund->size() < 200 ? *storeFund + QLatin1Char('x') : QStringLiteral("Kasa");
                QStringList conflicts;
                return set.edit() && set.setValue(QStringLiteral("Kasa"), *storeFund)
                    && set.updateKeepingOthers(&conflicts) && conflicts.isEmpty();
            },
            [update, read, sqlFund] {
                constexpr int key = 7002; // another record: the store's one would see a change by another hand
                const QString fund = sqlFund->size() < 200 ? *sqlFund + QLatin1Char('y') : QStringLiteral("Kasa");
                // The fund as stored, from the record read.
                const auto readRecord = [&read](QString *stored) {
                    read->bindValue(0, key);
                    const bool ok = read->exec() && read->next();
                    if (ok)
                        *stored = read->value(QStringLiteral("Kasa")).toString();
                    read->finish();
                    return ok;
                };
                QString was;
                QString is;
                const bool saved = inOneWrite(files->plainLarge, [&] {
                    if (!readRecord(&was))
                        return false;
                    update->bindValue(0, fund);
                    update->bindValue(1, key);
                    return update->exec()
                        && files->plainHistory->append({BenchData::PlainHistory::line(
                            HistoryEvent::Changed, QStringLiteral("Pacjenci"), key, key, QStringLiteral("Kasa"), was,
                            fund)})
                        && readRecord(&is);
                });
                *sqlFund = fund;
                return saved && is == fund;
            }};
}

// A new record: AddNew, two fields, Update. The plain SQL writes the same
// columns (the two fields and their folded copies) and the same history lines
// (the record added, each field's value) in one write.
Saves addNewSaves()
{
    auto query = std::make_shared<QSqlQuery>(
        prepared(files->plainLarge, QStringLiteral("INSERT INTO Pacjenci (Nazwisko, Imie, kurandis_folded_Nazwisko, "
                                                   "kurandis_folded_Imie) VALUES (?, ?, ?, ?)")));
    RecordSet &set = *files->patients;
    return {[&set] {
                return set.addNew() && set.setValue(QStringLiteral("Nazwisko"), QStringLiteral("Nowy"))
                    && set.setValue(QStringLiteral("Imie"), QStringLiteral("Pacjent")) && set.update();
            },
            [query] {
                return inOneWrite(files->plainLarge, [&] {
                    const QString surname = QStringLiteral("Nowy");
                    const QString firstName = QStringLiteral("Pacjent");
                    query->bindValue(0, surname);
                    query->bindValue(1, firstName);
                    query->bindValue(2, TextFolding::foldedText(surname));
                    query->bindValue(3, TextFolding::foldedText(firstName));
                    if (!query->exec())
                        return false;
                    const qint64 key = query->lastInsertId().toLongLong();
                    using BenchData::PlainHistory;
                    const QString table = QStringLiteral("Pacjenci");
                    return files->plainHistory->append(
                        {PlainHistory::line(HistoryEvent::Added, table, key, key),
                         PlainHistory::line(HistoryEvent::Added, table, key, key, QStringLiteral("Nazwisko"), {}, surname),
                         PlainHistory::line(HistoryEvent::Added, table, key, key, QStringLiteral("Imie"), {}, firstName)});
                });
            }};
}

void keystrokeStore(benchmark::State &state) { timedSaves(state, Side::Store, keystrokeSaves()); }
void keystrokeSql(benchmark::State &state) { timedSaves(state, Side::Sql, keystrokeSaves()); }
// The card's keystroke save with its history line against the same save of
// the same store with the history turned off (two records side by side).
Saves historySaves()
{
    const auto saveOn = [](RecordSet &set, int key) {
        set.moveFirst();
        set.move(key - 1);
        auto fund = std::make_shared<QString>(QStringLiteral("Kasa"));
        return [&set, fund] {
            *fund = fund->size() < 200 ? *fund + QLatin1Char('x') : QStringLiteral("Kasa");
            QStringList conflicts;
            return set.edit() && set.setValue(QStringLiteral("Kasa"), *fund) && set.updateKeepingOthers(&conflicts)
                && conflicts.isEmpty();
        };
    };
    return {saveOn(*files->patients, 9001), saveOn(*files->patientsWithoutHistory, 9002)};
}

void historyOnSave(benchmark::State &state) { timedSaves(state, Side::Store, historySaves()); }
void historyOffSave(benchmark::State &state) { timedSaves(state, Side::Sql, historySaves()); }

void cardKeystrokeStore(benchmark::State &state) { timedSaves(state, Side::Store, cardKeystrokeSaves()); }
void cardKeystrokeSql(benchmark::State &state) { timedSaves(state, Side::Sql, cardKeystrokeSaves()); }
void addNewStore(benchmark::State &state) { timedSaves(state, Side::Store, addNewSaves()); }
void addNewSql(benchmark::State &state) { timedSaves(state, Side::Sql, addNewSaves()); }

// --- one day of the appointment book, read whole as the book loads it

void readDayStore(benchmark::State &state, Database *db)
{
    const Criterion day = Criterion::exactly(QStringLiteral("DayKey"), BenchData::benchmarkDayKey());
    for (auto _ : state) {
        std::unique_ptr<RecordSet> set = db->openRecordSet(QStringLiteral("Termin"), RecordSet::Snapshot, day);
        int rows = 0;
        for (bool more = set && set->moveFirst(); more; more = set->moveNext()) {
            benchmark::DoNotOptimize(set->value(QStringLiteral("Godzina")));
            benchmark::DoNotOptimize(set->value(QStringLiteral("Nazwisko")));
            benchmark::DoNotOptimize(set->value(QStringLiteral("Imie")));
            benchmark::DoNotOptimize(set->value(QStringLiteral("Opis")));
            ++rows;
        }
        if (rows != BenchData::AppointmentsPerDay)
            state.SkipWithError("wrong number of appointments");
    }
}

void readDaySql(benchmark::State &state, QSqlDatabase *db)
{
    // The whole records, as the book reads them.
    QSqlQuery query = prepared(*db, QStringLiteral("SELECT * FROM Termin WHERE DayKey = ? ORDER BY Id"));
    for (auto _ : state) {
        query.bindValue(0, BenchData::benchmarkDayKey());
        query.exec();
        int rows = 0;
        while (query.next()) {
            for (int c = 2; c <= 5; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
        query.finish();
        if (rows != BenchData::AppointmentsPerDay)
            state.SkipWithError("wrong number of appointments");
    }
}

// --- the appointment book loading a day: the same work on a journal of
// 1 000 000 records and on one of 1 000

void loadDayInBook(benchmark::State &state, AppointmentJournal *journal)
{
    for (auto _ : state) {
        const std::optional<QList<StoredSlot>> day = journal->readDay(BenchData::benchmarkDate());
        if (!day || day->at(0).appointment.surname.isEmpty())
            state.SkipWithError("the day was not read");
        benchmark::DoNotOptimize(day);
    }
}

// Saving one slot in the entry dialog: the slot's day read and checked while
// the right to write is held, then the record appended. The plain SQL does the
// same in one write transaction. Each save is a slot of its own on a day of
// the journal, so that none is a conflict.
// Saves made so far on each side, over every run of the two benchmarks.
int slotSavesByStore = 0;
int slotSavesBySql = 0;

Saves slotSaves()
{
    auto journal = std::make_shared<AppointmentJournal>(*files->large, QDate::currentDate());
    auto insert = std::make_shared<QSqlQuery>(prepared(
        files->plainLarge,
        QStringLiteral("INSERT INTO Termin (Dzien, Godzina, Nazwisko, Imie, Opis, DayKey) VALUES (?, ?, ?, ?, ?, ?)")));
    auto day = std::make_shared<QSqlQuery>(prepared(files->plainLarge, QStringLiteral("SELECT * FROM Termin WHERE DayKey = ?")));
    constexpr int FreeSlots = DaySlots::SlotCount - BenchData::AppointmentsPerDay;
    return {[journal] {
                const int n = slotSavesByStore++;
                const int slot = BenchData::AppointmentsPerDay + 1 + n % FreeSlots;
                return journal->save(BenchData::journalDay(n / FreeSlots), slot,
                                     {QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("kontrola")}, {})
                    == AppointmentJournal::SaveResult::Saved;
            },
            [insert, day] {
                const int n = slotSavesBySql++;
                const QDate date = BenchData::journalDay(20000 + n / FreeSlots);
                const QString label = DaySlots::label(BenchData::AppointmentsPerDay + 1 + n % FreeSlots);
                return inOneWrite(files->plainLarge, [&] {
                    day->bindValue(0, DaySlots::dayKey(date));
                    if (!day->exec())
                        return false;
                    bool taken = false;
                    while (day->next())
                        taken = taken || day->value(2).toString() == label;
                    day->finish();
                    if (taken)
                        return false;
                    insert->bindValue(0, date.toString(QStringLiteral("dd.MM.yy")));
                    insert->bindValue(1, label);
                    insert->bindValue(2, QStringLiteral("Nowak"));
                    insert->bindValue(3, QStringLiteral("Anna"));
                    insert->bindValue(4, QStringLiteral("kontrola"));
                    insert->bindValue(5, DaySlots::dayKey(date));
                    return insert->exec();
                });
            }};
}

void slotSaveStore(benchmark::State &state) { timedSaves(state, Side::Store, slotSaves()); }
void slotSaveSql(benchmark::State &state) { timedSaves(state, Side::Sql, slotSaves()); }

// Each operation runs in several rounds; the fastest round stands for it,
// since a busy machine only ever makes a round slower.
template<typename... Args>
benchmark::internal::Benchmark *measure(const char *name, Args &&...args)
{
    return benchmark::RegisterBenchmark(name, std::forward<Args>(args)...)
        ->Repetitions(5)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true);
}

} // namespace

int main(int argc, char **argv)
{
    // The card, the lookup and the visit windows are measured as real windows:
    // offscreen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int child = StartupBench::runChildIfAsked(argc, argv);
    if (child >= 0)
        return child;
    bool withOfficeSuite = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--office-suite") == 0) {
            withOfficeSuite = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    QApplication app(argc, argv);
    // The journal's clean-up alone: half a minute instead of the whole run.
    if (argc > 1 && std::strcmp(argv[1], "--journal-clean-up") == 0)
        return JournalCleanUpBench::run() ? 0 : 1;
    // The server engine's lines alone: no practice files are made.
    if (argc > 1 && std::strcmp(argv[1], "--server") == 0) {
        std::copy(argv + 2, argv + argc, argv + 1);
        --argc;
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        const bool made = registerServerBenchmarks(reporter);
        if (made) {
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.printSummary();
        }
        finishServerBenchmarks();
        benchmark::Shutdown();
        return made ? 0 : 1;
    }
    // Start-up alone: its paired launches without the practices the other lines need.
    if (argc > 1 && std::strcmp(argv[1], "--startup") == 0) {
        RatioReporter reporter;
        if (!StartupBench::measure(reporter, argv[0]))
            return 1;
        reporter.printSummary();
        return 0;
    }
    // The start-up, the clean-up and the practices of the backup and history
    // lines are outside the library's loop: a filter that does not name them
    // leaves them out too.
    std::string filter;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_filter=", 0) == 0)
            filter = arg.substr(std::strlen("--benchmark_filter="));
    }
    // As the library reads a filter: a regular expression, or one after "-" that leaves out what it matches.
    const auto named = [&filter](std::initializer_list<const char *> lines) {
        if (filter.empty())
            return true;
        const bool leaveOut = filter.front() == '-';
        const std::regex expression(leaveOut ? filter.substr(1) : filter);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const char *line) { return std::regex_search(line, expression) != leaveOut; });
    };
    benchmark::Initialize(&argc, argv);

    std::printf("Making two practices: %d patients and %d appointments, 1 000 and %d ...\n", Patients, LargeJournal,
                SmallJournal);
    std::fflush(stdout);
    QElapsedTimer making;
    making.start();
    Practice largePractice;
    Practice smallPractice;
    if (!largePractice.make(Patients, LargeJournal) || !smallPractice.make(1000, SmallJournal)) {
        std::fprintf(stderr, "the benchmark databases cannot be made\n");
        return 1;
    }
    const QString largePath = largePractice.mainDatabasePath();
    const QString smallPath = smallPractice.mainDatabasePath();
    std::printf("made in %.1f s\n", making.elapsed() / 1000.0);

    {
        Files opened;
        files = &opened;
        opened.large = Database::open(largePath, BenchData::password());
        opened.small = Database::open(smallPath, BenchData::password());
        opened.patients = opened.large ? opened.large->openRecordSet(QStringLiteral("Pacjenci")) : nullptr;
        if (!opened.large || !opened.small || !opened.patients) {
            std::fprintf(stderr, "the benchmark databases cannot be opened\n");
            return 1;
        }
        Database::Options withoutHistory;
        withoutHistory.keepHistory = false;
        opened.largeWithoutHistory = Database::open(largePath, BenchData::password(), nullptr, withoutHistory);
        opened.patientsWithoutHistory =
            opened.largeWithoutHistory ? opened.largeWithoutHistory->openRecordSet(QStringLiteral("Pacjenci")) : nullptr;
        if (!opened.patientsWithoutHistory) {
            std::fprintf(stderr, "the benchmark database cannot be opened without its history\n");
            return 1;
        }
        opened.program = &largePractice.program();
        opened.plainLarge = plainConnection(QStringLiteral("plain-large"), largePath);
        opened.plainSmall = plainConnection(QStringLiteral("plain-small"), smallPath);
        opened.plainHistory = std::make_unique<BenchData::PlainHistory>(opened.plainLarge);

        measure("reach patient by key (100 000)/store", reachByKeyStore);
        measure("reach patient by key (100 000)/sql", reachByKeySql);
        measure("re-read the card twice (100 000)/store", rereadStore);
        measure("re-read the card twice (100 000)/sql", rereadSql);
        measure("find next by part of surname/store", findNextStore);
        measure("find next by part of surname/sql", findNextSql);
        measure("surname search with no match \"Wrona\" (the search rule, 100 000)/store", noMatchStore);
        measure("surname search with no match \"Wrona\" (the search rule, 100 000)/sql", noMatchSql);
        measure("keystroke save (edit, 1 field, update)/store", keystrokeStore)->UseManualTime()->MinTime(SaveMinTime);
        measure("keystroke save (edit, 1 field, update)/sql", keystrokeSql)->UseManualTime()->MinTime(SaveMinTime);
        measure("card keystroke save (changed field only)/store", cardKeystrokeStore)
            ->UseManualTime()
            ->MinTime(SaveMinTime);
        measure("card keystroke save (changed field only)/sql", cardKeystrokeSql)
            ->UseManualTime()
            ->MinTime(SaveMinTime);
        measure("keystroke save with history vs without/large", historyOnSave)->UseManualTime()->MinTime(SaveMinTime);
        measure("keystroke save with history vs without/small", historyOffSave)->UseManualTime()->MinTime(SaveMinTime);
        measure("new patient (addNew, 2 fields, update)/store", addNewStore)->UseManualTime()->MinTime(SaveMinTime);
        measure("new patient (addNew, 2 fields, update)/sql", addNewSql)->UseManualTime()->MinTime(SaveMinTime);
        measure("read one day, journal of 1 000/store", readDayStore, opened.small.get());
        measure("read one day, journal of 1 000/sql", readDaySql, &opened.plainSmall);
        measure("read one day, journal of 1 000 000/store", readDayStore, opened.large.get());
        measure("read one day, journal of 1 000 000/sql", readDaySql, &opened.plainLarge);

        AppointmentJournal largeJournal(*opened.large, QDate::currentDate());
        AppointmentJournal smallJournal(*opened.small, QDate::currentDate());
        measure("load a day in the book, journal of 1 000 000 vs 1 000/large", loadDayInBook, &largeJournal);
        measure("load a day in the book, journal of 1 000 000 vs 1 000/small", loadDayInBook, &smallJournal);
        measure("save a slot (check the day, append, one write)/store", slotSaveStore)->UseManualTime()->MinTime(SaveMinTime);
        measure("save a slot (check the day, append, one write)/sql", slotSaveSql)->UseManualTime()->MinTime(SaveMinTime);
        if (!registerVisitBenchmarks())
            std::fprintf(stderr, "the visit benchmarks' installation cannot be made\n");

        registerRichTextBenchmarks(withOfficeSuite);
        if (named({"backup vs plain copy (100 000 patients)/store", "backup vs plain copy (100 000 patients)/sql"})
            && !registerBackupBenchmarks(largePractice))
            std::fprintf(stderr, "the backup benchmark's installation cannot be made\n");
        RatioReporter reporter;
        registerCardBenchmarks(smallPractice, largePractice, reporter);
        if (named({"history window open, 1 000 000 vs 1 000 lines/large", "history window open, 1 000 000 vs 1 000 lines/small"})
            && !registerHistoryBenchmarks())
            std::fprintf(stderr, "the histories of the history window's benchmark cannot be written\n");
        registerServerBenchmarks(reporter);
        if (named({"start-up to the login window vs a bare window", "peak memory at the login window"})) {
            std::printf("Start-up: %s ...\n", "10 paired launches");
            std::fflush(stdout);
            if (!StartupBench::measure(reporter, argv[0]))
                std::fprintf(stderr, "the start-up runs failed\n");
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printSummary();
        if (named({"remove replaced appointments"}) && !JournalCleanUpBench::run())
            std::fprintf(stderr, "the journal clean-up benchmark failed\n");
        finishServerBenchmarks();
        finishVisitBenchmarks();
        finishRichTextBenchmarks();
        finishBackupBenchmarks();
        finishHistoryBenchmarks();

        closeCardBenchmarks();
        opened.patients.reset();
        opened.patientsWithoutHistory.reset();
        opened.plainHistory.reset();
        opened.plainLarge.close();
        opened.plainSmall.close();
        opened.plainLarge = QSqlDatabase();
        opened.plainSmall = QSqlDatabase();
        files = nullptr;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain-large"));
    QSqlDatabase::removeDatabase(QStringLiteral("plain-small"));
    benchmark::Shutdown();
    return 0;
}
