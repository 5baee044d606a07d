#include "StoreFiles.h"

#include "store/HistoryEvents.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// A process that saves in a loop is killed (SIGKILL) at random moments, many
// times. Each time the database must pass its engine's check (SQLite's
// integrity check; on a server, every table read whole and no lock left
// behind) and hold every save the process had seen succeed, with the
// appointment keys running 1, 2, 3 ... without a gap.
class KillTest : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLosesNothingReported_data();
    void killedWriterLosesNothingReported();
    void killedTypistLeavesEveryChangeWithItsLine();
};

namespace {

QString integrityOf(const QString &path)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("integrity"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                result = query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("integrity"));
    return result;
}

} // namespace

void KillTest::killedWriterLosesNothingReported_data()
{
    QTest::addColumn<QString>("journal");
    if (testedEngine() == TestedEngine::Server) {
        QTest::newRow("database server") << QString();
        return;
    }
    QTest::newRow("WAL") << QStringLiteral("wal");
    QTest::newRow("rollback journal") << QStringLiteral("delete");
}

void KillTest::killedWriterLosesNothingReported()
{
    QFETCH(QString, journal);
    constexpr int Kills = 25;
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill moments from seed %u", seed);
    QRandomGenerator random(seed);

    StoreFiles files;
    {
        std::unique_ptr<Database> db = files.create();
        QVERIFY(db);
        QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    }
    const QString path = files.onServer() ? QString() : files.path(QStringLiteral("lekovia.mdb"));
    qint64 next = 1;
    QSet<qint64> reported;

    for (int round = 0; round < Kills; ++round) {
        QProcess child;
        child.setProgram(QStringLiteral(STORE_PEER));
        child.setArguments(files.peerArguments(journal) + QStringList{QStringLiteral("save"), QString::number(next)});
        child.start();
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        QByteArray output;
        while (!output.contains("ready\n") && child.waitForReadyRead(5000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.contains("ready\n"), qPrintable(QStringLiteral("child ended with %1").arg(child.exitCode())));
        // Once its first save is reported, let it save for a random while, sometimes
        // hardly at all. Waiting for that first save keeps a slow, busy disk from
        // turning rounds into kills before anything was written.
        while (!output.endsWith('\n') || output.count('\n') < 2) {
            if (!child.waitForReadyRead(10000))
                break;
            output += child.readAllStandardOutput();
        }
        QVERIFY2(output.count('\n') >= 2, "the child reported no save");
        QTest::qWait(int(random.bounded(1, 120)));
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        output += child.readAllStandardOutput();

        qint64 last = next - 1;
        for (const QByteArray &line : output.split('\n')) {
            bool ok = false;
            const qint64 value = line.toLongLong(&ok);
            if (ok) {
                reported.insert(value);
                last = value;
            }
        }

        std::unique_ptr<Database> db = files.reopen();
        QVERIFY(db);
        if (files.onServer())
            QVERIFY2(db->tableSums(), qPrintable(db->lastError()));
        else
            QCOMPARE(integrityOf(path), QStringLiteral("ok"));
        std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"));
        QVERIFY(patients);
        // Nothing of the killed process holds the record any more.
        QVERIFY(patients->edit());
        QVERIFY(patients->setValue(QStringLiteral("Kasa"), QString::number(round)));
        QStringList conflicts;
        QVERIFY2(patients->updateKeepingOthers(&conflicts, false), qPrintable(patients->lastError()));
        const qint64 stored = patients->text(QStringLiteral("Uwagi")).toLongLong();
        // The save in flight when the kill came may have landed, unreported.
        QVERIFY2(stored >= last && stored <= last + 1,
                 qPrintable(QStringLiteral("stored %1, last reported %2").arg(stored).arg(last)));

        std::unique_ptr<RecordSet> appointments = db->openRecordSet(QStringLiteral("Termin"), RecordSet::Snapshot);
        QSet<qint64> saved;
        int position = 0;
        for (bool more = appointments->moveFirst(); more; more = appointments->moveNext()) {
            ++position;
            QCOMPARE(appointments->value(QStringLiteral("Id")).toInt(), position);
            saved.insert(appointments->text(QStringLiteral("Opis")).toLongLong());
        }
        for (qint64 value : std::as_const(reported))
            QVERIFY2(saved.contains(value), qPrintable(QStringLiteral("appointment %1 lost").arg(value)));
        next = std::max(stored, last) + 1;
    }
    qInfo("%lld saves reported", qlonglong(reported.size()));
    QVERIFY2(reported.size() >= Kills, "the child hardly saved anything");
}

// A process typing into a card as the card saves it, with the history on, is
// killed at random moments 100 times, on each engine (on a server the kill
// drops a client in the middle of its transaction), a field it typed into
// often still open. After each kill and the recovery of the next opening, no
// field is left open, every stored value of the fields typed into is the last
// value its history lines lead to, each line going on from the one before (no
// change without its line, no line without its change), every visit has its
// line, the chain fits, and nothing of the killed process holds the record.
void KillTest::killedTypistLeavesEveryChangeWithItsLine()
{
    constexpr int Kills = 100;
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    StoreFiles files;
    {
        std::unique_ptr<Database> db = files.create();
        QVERIFY(db);
        QVERIFY(addPatients(*db, {QStringLiteral("Kowalski")}));
    }
    int openSeen = 0;
    for (int round = 0; round < Kills; ++round) {
        QProcess child;
        child.setProgram(QStringLiteral(STORE_PEER));
        child.setArguments(files.peerArguments() + QStringList{QStringLiteral("type")});
        child.start();
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        QByteArray output;
        while (output.count('\n') < 2 && child.waitForReadyRead(10000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.count('\n') >= 2, "the child reported no save");
        QTest::qWait(int(random.bounded(0, 60)));
        child.kill();
        QVERIFY(child.waitForFinished(5000));

        std::unique_ptr<Database> db = files.reopen();
        QVERIFY(db);
        if (files.onServer())
            QVERIFY2(db->tableSums(), qPrintable(db->lastError()));
        // A field left open is pending, no fault; the killed run's edits are this workstation's to close.
        const HistoryChain::Check before = db->checkHistory();
        QVERIFY2(before.fits(), qPrintable(before.message()));
        QVERIFY2(db->closeStaleOpenEdits(), qPrintable(db->lastError()));
        const HistoryChain::Check check = db->checkHistory();
        QVERIFY2(check.fits(), qPrintable(check.message()));
        QCOMPARE(check.openEdits, 0);
        openSeen += before.openEdits > 0 ? 1 : 0;
        std::unique_ptr<RecordSet> lines = db->openRecordSet(Schema::historyTable(), RecordSet::Snapshot);
        std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"), RecordSet::Snapshot);
        std::unique_ptr<RecordSet> visits = db->openRecordSet(QStringLiteral("wizyta"), RecordSet::Snapshot);
        QVERIFY(lines && patients && visits && patients->moveFirst());
        QHash<QString, QString> reached; // field -> the value its lines lead to
        QSet<QString> visitLines;
        for (bool more = lines->moveFirst(); more; more = lines->moveNext()) {
            const QString table = lines->text(QStringLiteral("Tabela"));
            const QString field = lines->text(QStringLiteral("Pole"));
            if (table == QLatin1String("wizyta")) {
                if (field.isEmpty())
                    visitLines.insert(lines->text(QStringLiteral("Klucz")));
                continue;
            }
            if (field != QLatin1String("Imie") && field != QLatin1String("Uwagi"))
                continue;
            QCOMPARE(lines->text(QStringLiteral("Zdarzenie")), HistoryEvent::Changed);
            QCOMPARE(lines->text(QStringLiteral("Przed")), reached.value(field));
            reached[field] = lines->text(QStringLiteral("Po"));
        }
        for (const char *field : {"Imie", "Uwagi"})
            QCOMPARE(patients->text(QLatin1String(field)), reached.value(QLatin1String(field)));
        QCOMPARE(visitLines.size(), visits->recordCount());
        for (bool more = visits->moveFirst(); more; more = visits->moveNext())
            QVERIFY(visitLines.contains(visits->text(QStringLiteral("id"))));

        // Another workstation saves the card at once, its line going on the chain.
        std::unique_ptr<RecordSet> card = db->openRecordSet(QStringLiteral("Pacjenci"));
        QVERIFY(card && card->moveFirst() && card->edit());
        QVERIFY(card->setValue(QStringLiteral("Kasa"), QString::number(round)));
        QStringList conflicts;
        QVERIFY2(card->updateKeepingOthers(&conflicts, false), qPrintable(card->lastError()));
    }
    qInfo("%d kills left a field open", openSeen);
    QVERIFY2(openSeen > 0, "no kill came while a field was open");
}

int runKillTests(int argc, char **argv)
{
    KillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KillTest.moc"
