/*
 * Checks the text of a log line, the writing and rotation of the log file, its default location
 * and the result when it cannot be written. The line format is tested as a plain function without
 * a file, the rest with real files in temporary folders. The time is passed in, so expected lines
 * can be written out in full. The rotation test relies on the format as well, since it finds its
 * running numbers by counting tabs.
 */
#include "app/EventLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Dropping empty parts keeps the final line end from counting as one more line. A file that cannot
// be opened gives an empty list.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The single-digit month, minute and second show that they are padded with zeros.
const QDateTime noon(QDate(2009, 3, 14), QTime(12, 5, 9));

} // namespace

class EventLogTest : public QObject
{
    Q_OBJECT

private slots:
    void lineHasTimeUserWorkstationAndMessage_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Admin" << "Plik /d/f2.mdb jest uszkodzony"
                               << "2009-03-14 12:05:09\tAdmin\tstacja1\tPlik /d/f2.mdb jest uszkodzony";
        // An empty user becomes "-", so the line keeps its four columns.
        QTest::newRow("nobody logged in") << "" << "Start: brak pliku"
                                          << "2009-03-14 12:05:09\t-\tstacja1\tStart: brak pliku";
        // Each tab or line-end character turns into one blank, so CR LF leaves two. A raw one
        // would split the message into another line or column.
        QTest::newRow("breaks and tabs stay on one line")
            << "Ew\ta" << "błąd bazy\r\ndanych\t(x)" << "2009-03-14 12:05:09\tEw a\tstacja1\tbłąd bazy  danych (x)";
    }
    void lineHasTimeUserWorkstationAndMessage()
    {
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(EventLog::line(noon, user, QStringLiteral("stacja1"), message), expected);
    }

    void writesUtf8LinesInAFolderItMakes()
    {
        QTemporaryDir dir;
        // Neither folder of this path exists yet, so the first write has to make both levels.
        const QString path = dir.filePath(QStringLiteral("stan/kurandis/kurandis.log"));
        const EventLog log(path);
        QVERIFY(log.write(noon, QStringLiteral("Łucja"), QStringLiteral("Nie udało się zapisać notatki")));
        QVERIFY(log.write(noon.addSecs(1), QString(), QStringLiteral("drugi")));
        const QStringList lines = linesOf(path);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("2009-03-14 12:05:09\tŁucja\t")));
        QVERIFY(lines.at(0).endsWith(QStringLiteral("\tNie udało się zapisać notatki")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("\tdrugi")));
        // The permissions are masked to the two read bits, so this passes only if neither the
        // group nor others can read the log.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    // At 1 MB the log moves to kurandis.log.1, the older ones one further;
    // five files are kept and the oldest lines go.
    void rotatesAtOneMegabyteKeepingFiveFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kurandis.log"));
        const EventLog log(path);
        // A line is a little over 100 KB, so about ten fit in a file and five files hold some 50
        // of the 70 written.
        const QString filler(100 * 1024, QLatin1Char('x'));
        const int written = 70; // about 7 MB: more than five files hold
        for (int i = 1; i <= written; ++i)
            QVERIFY(log.write(noon, QStringLiteral("Admin"), QStringLiteral("%1 ").arg(i, 3, 10, QLatin1Char('0')) + filler));

        QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{QStringLiteral("kurandis.log"), QStringLiteral("kurandis.log.1"),
                                     QStringLiteral("kurandis.log.2"), QStringLiteral("kurandis.log.3"),
                                     QStringLiteral("kurandis.log.4")}));
        QStringList numbers; // oldest first, over all five files
        // The highest suffix is the oldest file and the one without a suffix the newest, so
        // counting down to 0 collects the lines in the order they were written.
        for (int n = EventLog::keptFiles - 1; n >= 0; --n) {
            const QString file = n == 0 ? path : path + QStringLiteral(".%1").arg(n);
            QVERIFY2(QFile(file).size() <= EventLog::maximumSize, qPrintable(file));
            // The fourth column is the message, and its first three characters are the padded
            // number, such as "070".
            for (const QString &line : linesOf(file))
                numbers << line.section(QLatin1Char('\t'), 3).left(3);
        }
        QCOMPARE(numbers.last(), QStringLiteral("070"));
        // Consecutive numbers prove that no line was lost or doubled when a file was moved on.
        for (int i = 1; i < numbers.size(); ++i)
            QCOMPARE(numbers.at(i).toInt(), numbers.at(i - 1).toInt() + 1);
        QVERIFY(numbers.size() > 40 && numbers.size() < written);
    }

    void locationFollowsXdgStateHome_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << "/srv/stan" << "/srv/stan/kurandis/kurandis.log";
        QTest::newRow("unset") << "" << QDir::homePath() + QStringLiteral("/.local/state/kurandis/kurandis.log");
        QTest::newRow("relative, so ignored")
            << "stan" << QDir::homePath() + QStringLiteral("/.local/state/kurandis/kurandis.log");
    }
    void locationFollowsXdgStateHome()
    {
#ifdef Q_OS_WIN
        QSKIP("the XDG rule is not used on Windows");
#endif
        QFETCH(QString, state);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state.toUtf8());
        const QString location = EventLog::defaultLocation();
        // The environment belongs to the whole process, and a failing QCOMPARE leaves the function
        // at once, so the old value is put back before the check.
        qputenv("XDG_STATE_HOME", saved);
        QCOMPARE(location, expected);
    }

    void unwritableFolderIsReportedNotFatal()
    {
        QTemporaryDir dir;
        // A plain file stands where the folder should be, so the folder cannot be made whatever
        // rights the user running the test has.
        QFile blocker(dir.filePath(QStringLiteral("plik")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const EventLog log(dir.filePath(QStringLiteral("plik/kurandis.log")));
        QVERIFY(!log.write(noon, QStringLiteral("Admin"), QStringLiteral("nic")));
    }
};

QTEST_GUILESS_MAIN(EventLogTest)
#include "EventLogTest.moc"
