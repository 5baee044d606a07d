#include "StoreFiles.h"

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

int runKillTests(int argc, char **argv)
{
    KillTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KillTest.moc"
