/*
 * Runs two StorePeer processes at once on one store and checks that neither loses or silently
 * overwrites the other's work. Each test creates the database through StoreFiles and then starts
 * two Peer objects, which pass its location and a task on the command line. The edit and book
 * tasks print "ready" after reading and then wait, so a test takes both ready lines before it
 * calls go, and both sides are known to have seen the same old state.
 */
#include "StoreFiles.h"

#include "store/Schema.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

namespace {

// The other workstation (StorePeer.cpp) on the test's databases.
class Peer
{
public:
    Peer(const StoreFiles &files, const QStringList &task)
    {
        m_process.setProgram(QStringLiteral(STORE_PEER));
        m_process.setArguments(files.peerArguments() + task);
        // Does not wait for the process, so two peers built one after the other run side by side.
        m_process.start();
    }
    ~Peer()
    {
        // A test that fails midway leaves its peer waiting for input. Peers are declared after
        // StoreFiles and so end before the temporary folder is removed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The next line it prints; empty when it prints none in time.
    QString line()
    {
        // One read may bring half a line or several lines; what is not returned stays in m_output
        // for the next call. The 20 seconds apply to each wait, not to the whole line.
        while (!m_output.contains('\n')) {
            if (!m_process.waitForReadyRead(20000))
                return {};
            m_output += m_process.readAllStandardOutput();
        }
        const qsizetype end = m_output.indexOf('\n');
        const QString text = QString::fromUtf8(m_output.left(end));
        m_output.remove(0, end + 1);
        return text;
    }
    void go() { m_process.write("go\n"); }
    bool finished()
    {
        // To be called once per peer, as waitForFinished also returns false for a process already
        // known to have ended. The peer reports its own failures by exit code, such as 5 for a
        // failed save.
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }
    QStringList rest()
    {
        // Meant for after finished(), when the output is complete; lines already taken by line()
        // are not repeated.
        m_output += m_process.readAllStandardOutput();
        QStringList lines = QString::fromUtf8(m_output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        m_output.clear();
        return lines;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

// Two workstations, each a process of its own, on one store.
class TwoProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void concurrentAppendsKeepEveryRecord();
    void sameRecordEditedFromBoth();
    void sameSlotBookedFromBoth();
};

void TwoProcessTest::concurrentAppendsKeepEveryRecord()
{
    StoreFiles files;
    QVERIFY(files.create());
    constexpr int Each = 150;
    Peer a(files, {QStringLiteral("append"), QString::number(Each), QStringLiteral("a")});
    Peer b(files, {QStringLiteral("append"), QString::number(Each), QStringLiteral("b")});
    QVERIFY(a.finished());
    QVERIFY(b.finished());
    // A key printed by both peers would collapse in the set and leave 299 entries instead of 300.
    QSet<int> keys;
    for (const QString &key : a.rest() + b.rest())
        keys.insert(key.toInt());
    QCOMPARE(keys.size(), 2 * Each); // no key given twice

    std::unique_ptr<Database> db = files.reopen();
    std::unique_ptr<RecordSet> appointments = db->openRecordSet(QStringLiteral("Termin"), RecordSet::Snapshot);
    QCOMPARE(appointments->recordCount(), 2 * Each);
    QSet<QString> saved;
    int position = 0;
    for (bool more = appointments->moveFirst(); more; more = appointments->moveNext()) {
        // The keys have to run from 1 to 300 without a gap, in the order of the set.
        QCOMPARE(appointments->value(QStringLiteral("Id")).toInt(), ++position);
        saved.insert(appointments->text(QStringLiteral("Opis")));
    }
    for (int i = 0; i < Each; ++i) {
        QVERIFY(saved.contains(QStringLiteral("a-%1").arg(i)));
        QVERIFY(saved.contains(QStringLiteral("b-%1").arg(i)));
    }
}

void TwoProcessTest::sameRecordEditedFromBoth()
{
    StoreFiles files;
    {
        // The inner block closes this connection before the peers start.
        std::unique_ptr<Database> db = files.create();
        QVERIFY(addPatients(*db, {QStringLiteral("Nowak")}));
    }
    // Both show the card as it is; the first saves the surname, then the
    // second saves the surname and keeps the first's.
    Peer first(files, {QStringLiteral("edit"), QStringLiteral("Nazwisko"), QStringLiteral("Nowak-Lis")});
    Peer second(files, {QStringLiteral("edit"), QStringLiteral("Nazwisko"), QStringLiteral("Nowakowa")});
    QCOMPARE(first.line(), QStringLiteral("ready"));
    QCOMPARE(second.line(), QStringLiteral("ready"));
    first.go();
    // The space at the end belongs to the answer: the list of fields left as stored is empty here.
    QCOMPARE(first.line(), QStringLiteral("saved "));
    second.go();
    // This peer had read "Nowak" and finds "Nowak-Lis" stored, so its own "Nowakowa" is given up
    // and the field is named.
    QCOMPARE(second.line(), QStringLiteral("saved Nazwisko"));
    QVERIFY(first.finished() && second.finished());
    std::unique_ptr<Database> db = files.reopen();
    QCOMPARE(db->openRecordSet(QStringLiteral("Pacjenci"))->text(QStringLiteral("Nazwisko")), QStringLiteral("Nowak-Lis"));
}

void TwoProcessTest::sameSlotBookedFromBoth()
{
    StoreFiles files;
    QVERIFY(files.create());
    // Both read the slot empty and save it at the same moment: one of them
    // is told it changed, never two silent winners.
    for (int slot = 1; slot <= 8; ++slot) {
        // Each round takes a slot nobody has booked yet and two new processes, so the race is run
        // eight times.
        Peer reception(files, {QStringLiteral("book"), QString::number(slot), QStringLiteral("Rejestracja")});
        Peer surgery(files, {QStringLiteral("book"), QString::number(slot), QStringLiteral("Gabinet")});
        QCOMPARE(reception.line(), QStringLiteral("ready"));
        QCOMPARE(surgery.line(), QStringLiteral("ready"));
        reception.go();
        surgery.go();
        QStringList outcomes{reception.line(), surgery.line()};
        // Either side may win, so the answers are sorted before they are compared.
        outcomes.sort();
        QCOMPARE(outcomes, QStringList({QStringLiteral("changed"), QStringLiteral("saved")}));
        QVERIFY(reception.finished() && surgery.finished());
    }
}

// Called by main once per engine, with testedEngine() already set for the StoreFiles built in the
// tests.
int runTwoProcessTests(int argc, char **argv)
{
    TwoProcessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TwoProcessTest.moc"
