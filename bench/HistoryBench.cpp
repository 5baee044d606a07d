#include "HistoryBench.h"

#include "Practice.h"

#include "history/HistoriaZmian.h"
#include "history/HistoryModel.h"
#include "store/HistoryEvents.h"
#include "store/TextFolding.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <string>

namespace {

std::list<Practice> practices;

// A year of a busy practice: each line a minute after the one before, the
// patients and the events taking turns, a tenth of the lines a changed field.
bool fillHistory(const QString &path, int lines)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-history"));
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery query(db);
        ok = ok
             && query.prepare(QStringLiteral(
                 "INSERT INTO Historia (Id, CzasUTC, CzasLok, Uzytkownik, Stanowisko, Zdarzenie, Tabela, Klucz, "
                 "Pacjent, Pole, Przed, Po, Hash, kurandis_folded_Uzytkownik) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDateTime start(QDate(2025, 1, 2), QTime(8, 0), Qt::UTC);
        const QString hash(64, QLatin1Char('0'));
        const QStringList users{QStringLiteral("Admin"), QStringLiteral("ewa"), QStringLiteral("rejestracja")};
        for (int i = 1; ok && i <= lines; ++i) {
            const QDateTime when = start.addSecs(qint64(i) * 30);
            const bool changed = i % 10 == 0;
            const int patient = 1 + (i * 7919) % 1000;
            query.bindValue(0, i);
            query.bindValue(1, when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'")));
            query.bindValue(2, when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            query.bindValue(3, users[i % users.size()]);
            query.bindValue(4, QStringLiteral("GABINET"));
            query.bindValue(5, changed ? HistoryEvent::Changed : HistoryEvent::Opened);
            query.bindValue(6, QStringLiteral("Pacjenci"));
            query.bindValue(7, QString::number(patient));
            query.bindValue(8, patient);
            query.bindValue(9, changed ? QStringLiteral("rozp") : QString());
            query.bindValue(10, changed ? QStringLiteral("nadciśnienie tętnicze") : QString());
            query.bindValue(11, changed ? QStringLiteral("nadciśnienie tętnicze, cukrzyca typu 2") : QString());
            query.bindValue(12, hash);
            // The user's folded copy, as the program writes it with each line.
            query.bindValue(13, TextFolding::foldedText(users[i % users.size()]));
            ok = query.exec();
        }
        ok = ok && db.commit();
        // The lines go into the file itself, as a practice's history would have them after a year.
        query.finish();
        ok = ok && query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-history"));
    return ok;
}

// The window made, opened from the menu on the whole file and drawn, as the
// administrator sees it; closed and gone before the next round.
void openHistoryWindow(benchmark::State &state, Practice *practice)
{
    for (auto _ : state) {
        HistoriaZmian window(practice->program());
        window.open();
        QCoreApplication::processEvents();
        if (window.model()->linesRead() != HistoryModel::PageSize)
            state.SkipWithError("the window did not show a page of lines");
        window.close();
    }
}

} // namespace

bool registerHistoryBenchmarks()
{
    std::printf("Filling two histories: 1 000 000 and 1 000 lines ...\n");
    std::fflush(stdout);
    Practice &large = practices.emplace_back();
    Practice &small = practices.emplace_back();
    if (!large.make(1000, 1000) || !small.make(1000, 1000) || !fillHistory(large.mainDatabasePath(), 1000000)
        || !fillHistory(small.mainDatabasePath(), 1000))
        return false;
    for (auto [practice, side] : {std::pair{&large, "large"}, std::pair{&small, "small"}}) {
        benchmark::RegisterBenchmark((std::string("history window open, 1 000 000 vs 1 000 lines/") + side).c_str(),
                                     openHistoryWindow, practice)
            ->Repetitions(5)
            ->ComputeStatistics("min",
                                [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
            ->DisplayAggregatesOnly(true);
    }
    return true;
}

void finishHistoryBenchmarks()
{
    practices.clear();
}
