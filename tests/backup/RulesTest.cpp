/*
 * Checks the rules behind the backups: which archives the rotation keeps, how their names map to
 * times, when a backup is due or overdue, where the backup folder may lie, which member paths are
 * accepted, and the SHA-256 code. Six of the nine tests are table-driven: QtTest calls the `_data`
 * slot first, then the slot of the same name once for each row. Times are passed in as fixed
 * values, so no result depends on the day of the run. Tests that need files create them in a
 * temporary folder of their own, so none relies on what another left behind.
 */
#include "backup/BackupArchive.h"
#include "backup/BackupRules.h"
#include "backup/BackupRun.h"
#include "backup/Sha256.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

namespace {

// The hour defaults to the evening backup, so at("2026-02-02") names that Monday's 19:00 archive
// and not the 8:00 one. `day` must be an ISO date.
QDateTime at(const char *day, int hour = 19)
{
    return QDateTime(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(hour, 0));
}

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class RulesTest : public QObject
{
    Q_OBJECT

private slots:
    void rotationOver400DaysKeepsSevenDailyFourWeeklyTwelveMonthly();
    void rotationLeavesNewerAndForeignFiles();
    void names_data();
    void names();
    void dailyIsDue_data();
    void dailyIsDue();
    void staleWarning_data();
    void staleWarning();
    void folderProblem_data();
    void folderProblem();
    void defaultFolderLiesOutsideBothDirectories();
    void memberPaths_data();
    void memberPaths();
    void sha256_data();
    void sha256();
};

// Every weekday at 19:00 from 1 January 2025, and on Mondays also at 8:00,
// for 400 days; each backup is followed by the rotation as the program runs it.
void RulesTest::rotationOver400DaysKeepsSevenDailyFourWeeklyTwelveMonthly()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDate first(2025, 1, 1);
    for (int day = 0; day < 400; ++day) {
        const QDate date = first.addDays(day);
        // Qt counts Monday as 1 and Sunday as 7. The free weekends matter: the seven daily backups
        // expected below reach from 4 February back to 27 January, nine calendar days.
        if (date.dayOfWeek() >= 6)
            continue;
        QList<QTime> times{QTime(19, 0)};
        if (date.dayOfWeek() == 1)
            times.prepend(QTime(8, 0));
        for (const QTime &time : times) {
            const QDateTime taken(date, time);
            QVERIFY(touch(QDir(folder.path()).filePath(BackupRules::fileName(taken))));
            // Rotating after each backup, not once at the end, shows that an early rotation does
            // not delete what a later one still has to keep as the last of its week or month.
            BackupRun::rotate(folder.path(), taken);
        }
    }
    // 399 days are 57 whole weeks, so the last day is a Wednesday like the first and has a backup.
    QCOMPARE(first.addDays(399), QDate(2026, 2, 4));

    QStringList expected;
    // The 7 latest days with a backup (Monday's evening one).
    for (const char *day : {"2026-02-04", "2026-02-03", "2026-02-02", "2026-01-30", "2026-01-29", "2026-01-28",
                            "2026-01-27"})
        expected << BackupRules::fileName(at(day));
    // The 4 latest weeks: two of them already kept by the days.
    for (const char *day : {"2026-01-23", "2026-01-16"})
        expected << BackupRules::fileName(at(day));
    // The 12 latest months: the last weekday of each; February and January already kept.
    for (const char *day : {"2025-12-31", "2025-11-28", "2025-10-31", "2025-09-30", "2025-08-29", "2025-07-31",
                            "2025-06-30", "2025-05-30", "2025-04-30", "2025-03-31"})
        expected << BackupRules::fileName(at(day));
    // 7 days, 2 more weeks and 10 more months make 19 files. Sorted, they match the order that
    // QDir::Name gives.
    expected.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
}

void RulesTest::rotationLeavesNewerAndForeignFiles()
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // The second name has the shape of a backup's, but month 13 and day 45 are no date, so the
    // rotation must not count it as its own.
    const QStringList foreign{QStringLiteral("kurandis-notatki.txt"), QStringLiteral("kurandis-2025-13-45-9999.kbk"),
                              QStringLiteral("inna-kopia.kbk")};
    for (const QString &name : foreign)
        QVERIFY(touch(dir.filePath(name)));
    // Ten backups of one day, and one from a clock that was ahead.
    for (int hour = 8; hour < 18; ++hour)
        QVERIFY(touch(dir.filePath(BackupRules::fileName(QDateTime(QDate(2026, 3, 2), QTime(hour, 0))))));
    const QString ahead = BackupRules::fileName(at("2026-03-09"));
    QVERIFY(touch(dir.filePath(ahead)));

    // The verified one is 12:00: the later backups of that day were never superseded.
    const QStringList removed = BackupRun::rotate(folder.path(), QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    // 8:00 to 11:00 go, 12:00 to 17:00 stay, which are the six files counted at the end.
    QCOMPARE(removed.size(), 4);
    for (const QString &name : removed)
        QVERIFY2(name < BackupRules::fileName(QDateTime(QDate(2026, 3, 2), QTime(12, 0))), qPrintable(name));
    for (const QString &name : foreign + QStringList{ahead})
        QVERIFY2(dir.exists(name), qPrintable(name));
    QCOMPARE(dir.entryList({QStringLiteral("kurandis-2026-03-02-*.kbk")}, QDir::Files).size(), 6);
}

void RulesTest::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("time");
    QTest::newRow("a backup") << "kurandis-2026-12-20-2035.kbk" << QDateTime(QDate(2026, 12, 20), QTime(20, 35));
    QTest::newRow("midnight") << "kurandis-1998-03-01-0000.kbk" << QDateTime(QDate(1998, 3, 1), QTime(0, 0));
    QTest::newRow("a day that is none") << "kurandis-2026-02-30-1000.kbk" << QDateTime();
    QTest::newRow("another suffix") << "kurandis-2026-12-20-2035.kbk.part" << QDateTime();
    QTest::newRow("a temporary sibling") << ".kurandis-2026-12-20-2035.kbk.part-1a2b3c4d" << QDateTime();
    QTest::newRow("seconds too") << "kurandis-2026-12-20-203501.kbk" << QDateTime();
}

void RulesTest::names()
{
    QFETCH(QString, name);
    QFETCH(QDateTime, time);
    const std::optional<QDateTime> read = BackupRules::timeOfName(name);
    // A refused name gives no value, and value_or turns that into the invalid time the rows use.
    // Names that are read must also come back unchanged from fileName.
    QCOMPARE(read.value_or(QDateTime()), time);
    if (time.isValid())
        QCOMPARE(BackupRules::fileName(time), name);
}

void RulesTest::dailyIsDue_data()
{
    QTest::addColumn<QDateTime>("newest");
    QTest::addColumn<bool>("due");
    const QDateTime now(QDate(2026, 12, 20), QTime(18, 0));
    QTest::newRow("never a backup") << QDateTime() << true;
    QTest::newRow("this morning") << now.addSecs(-8 * 3600) << false;
    // 71940 seconds, one minute short of the limit. The next row has exactly 72000 and is already
    // due, so the limit itself counts.
    QTest::newRow("19 h 59 min ago") << now.addSecs(-(20 * 3600 - 60)) << false;
    QTest::newRow("20 hours ago") << now.addSecs(-20 * 3600) << true;
    QTest::newRow("yesterday evening at closing") << now.addDays(-1) << true;
}

void RulesTest::dailyIsDue()
{
    QFETCH(QDateTime, newest);
    QFETCH(bool, due);
    // Must stay the same moment as `now` in the data slot, from which the rows are reckoned.
    QCOMPARE(BackupRules::dailyIsDue(QDateTime(QDate(2026, 12, 20), QTime(18, 0)), newest), due);
}

void RulesTest::staleWarning_data()
{
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<QString>("warning");
    const QDateTime now(QDate(2026, 12, 20), QTime(9, 0));
    QTest::newRow("yesterday") << now.addDays(-1) << "";
    QTest::newRow("exactly 7 days") << now.addDays(-7) << "";
    QTest::newRow("8 days") << now.addDays(-8) << "Ostatnia sprawdzona kopia zapasowa: 8 dni temu";
    QTest::newRow("12 days") << now.addDays(-12) << "Ostatnia sprawdzona kopia zapasowa: 12 dni temu";
    QTest::newRow("none ever") << QDateTime() << "Nie ma jeszcze sprawdzonej kopii zapasowej";
}

void RulesTest::staleWarning()
{
    QFETCH(QDateTime, last);
    QFETCH(QString, warning);
    QCOMPARE(BackupRules::staleWarning(QDateTime(QDate(2026, 12, 20), QTime(9, 0)), last), warning);
}

void RulesTest::folderProblem_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem");
    // `ROOT` is replaced in the test, since the temporary folder does not exist yet when the rows
    // are built.
    QTest::newRow("beside the installation") << "ROOT/kopie" << "";
    QTest::newRow("not there yet, two levels") << "ROOT/dysk/kopie" << "";
    QTest::newRow("none") << "" << "Wybierz folder kopii zapasowych";
    QTest::newRow("relative") << "kopie" << "pełną ścieżką";
    QTest::newRow("the application directory") << "ROOT/gabinet" << "nie może leżeć w katalogu programu";
    QTest::newRow("inside it") << "ROOT/gabinet/kopie" << "nie może leżeć w katalogu programu";
    QTest::newRow("inside it, by a detour") << "ROOT/inne/../gabinet/wizyty" << "nie może leżeć w katalogu programu";
    QTest::newRow("the data directory elsewhere") << "ROOT/dane/kopie" << "katalogu baz danych";
    // Begins with the same letters as ROOT/gabinet but lies beside it. A prefix comparison without
    // the separator would refuse it, and with it the folder that defaultFolder proposes.
    QTest::newRow("a name beginning like it") << "ROOT/gabinet-kopie" << "";
    QTest::newRow("a file") << "ROOT/plik" << "nie jest folderem";
}

void RulesTest::folderProblem()
{
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("gabinet/wizyty")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("dane")));
    QVERIFY(touch(root.filePath(QStringLiteral("plik"))));
    folder.replace(QStringLiteral("ROOT"), root.path());
    const QString found = BackupRules::folderProblem(folder, root.filePath(QStringLiteral("gabinet/")),
                                                     root.filePath(QStringLiteral("dane/")));
    // An empty text is contained in every message, so the rows without a problem need a comparison
    // of their own.
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void RulesTest::defaultFolderLiesOutsideBothDirectories()
{
    QTemporaryDir root;
    const QString app = root.filePath(QStringLiteral("gabinet/"));
    // The installer's layout: the data directory inside the application directory.
    const QString inside = BackupRules::defaultFolder(app, app + QStringLiteral("dane/"));
    // The name of the directory plus "-kopie", one level up: inside ROOT/gabinet/ the proposal
    // would be refused by folderProblem.
    QCOMPARE(inside, root.filePath(QStringLiteral("gabinet-kopie")));
    QCOMPARE(BackupRules::folderProblem(inside, app, app + QStringLiteral("dane/")), QString());
    // A data directory of its own, on a share: the backups go beside it.
    QCOMPARE(BackupRules::defaultFolder(app, root.filePath(QStringLiteral("siec/dane/"))),
             root.filePath(QStringLiteral("siec/dane-kopie")));
}

void RulesTest::memberPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("safe");
    QTest::newRow("a database") << "dane/lekovia.mdb" << true;
    QTest::newRow("a note with Polish letters and a colon") << "memo/usuniete/Notatka: żółć.txt" << true;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    // One folder down and two up ends above the starting folder.
    QTest::newRow("up and out") << "wizyty/../../.bashrc" << false;
    QTest::newRow("a drive") << "C:/Windows/win.ini" << false;
    QTest::newRow("backslashes") << "wizyty\\..\\..\\x" << false;
    QTest::newRow("an empty part") << "wizyty//1.txt" << false;
    QTest::newRow("empty") << "" << false;
}

void RulesTest::memberPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, safe);
    QCOMPARE(isSafeMemberPath(path), safe);
}

// The manifest's hash, whichever code computes it: libsodium's for every
// length around the 64-byte blocks and the padding's 56 bytes, added whole or
// in uneven pieces that straddle the blocks.
void RulesTest::sha256_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("piece");
    // The padding takes one byte and an 8-byte length, so 55 bytes still fit one block (55 + 1 + 8
    // = 64) and 56 need a second. 119 and 120 are the same edge one block later.
    for (int length : {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 1000, (1 << 20) + 13}) {
        QTest::addRow("%d bytes whole", length) << length << length;
        if (length > 1)
            QTest::addRow("%d bytes in pieces of 7 and 61", length) << length << 7;
    }
}

void RulesTest::sha256()
{
    QFETCH(int, length);
    QFETCH(int, piece);
    // Returns 1 when the library is already set up, as in later rows; only a negative value is a
    // failure.
    QVERIFY(sodium_init() >= 0);
    QByteArray data(length, Qt::Uninitialized);
    // Each stretch of 256 bytes is shifted by one against the last: byte 0 is 0, byte 256 is 1.
    // Blocks hashed twice or in the wrong order therefore change the digest.
    for (int i = 0; i < length; ++i)
        data[i] = char((i * 131 + i / 256) & 0xff);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(data.constData()), quint64(length));
    const QByteArray expected = QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex();

    Sha256 hash;
    // The pieces alternate between 7 and 61 bytes, cut to what is left: 65 bytes go in as 7 and
    // 58. A whole row ends after one piece, and length 0 adds nothing.
    for (int at = 0, next = piece; at < length; next = next == 7 ? 61 : 7) {
        const int size = qMin(next, length - at);
        hash.add(data.constData() + at, size);
        at += size;
    }
    QCOMPARE(hash.hex(), expected);

    Sha256 abc;
    abc.add("abc", 3);
    QCOMPARE(abc.hex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

// No GUI is needed, so QCoreApplication is enough. The class with Q_OBJECT stands in a .cpp file,
// so moc's output has to be included after it.
QTEST_GUILESS_MAIN(RulesTest)
#include "RulesTest.moc"
