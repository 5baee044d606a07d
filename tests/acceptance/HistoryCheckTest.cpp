// The history of a practice, checked as an inspector would have it checked:
// lines edited past the program are found by kurandis-history --verify and by
// the Administrator window's button, each naming the line.
#include "backup/HistoryCommand.h"
#include "login/Admin.h"
#include "store/Schema.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/WindowDriver.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

namespace {

// Statements run on a database file with a plain connection, as sqlite3 would.
bool runPlain(const QString &path, const QStringList &statements)
{
    // The handles live in the inner block so that they are destroyed before removeDatabase(); Qt
    // warns and leaves queries invalid if a connection is removed while still in use.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("by-hand"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &sql : statements) {
            // After the first failure ok stays false and no further statement is run.
            ok = ok && query.exec(sql);
            if (!ok)
                qWarning("%s", qPrintable(query.lastError().text()));
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("by-hand"));
    return ok;
}

} // namespace

class HistoryCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void linesEditedByHandAreNamed_data();
    void linesEditedByHandAreNamed();
    void badUseIsRefused();
};

// The three patients added by the test leave a history of six lines, and the ids and the count in
// these rows rest on that. Exit code 0 goes with an intact history, 1 with a damaged one.
void HistoryCheckTest::linesEditedByHandAreNamed_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("found");
    QTest::newRow("untouched") << QString() << 0 << "lekovia.mdb: Historia jest nienaruszona (wierszy: 6).";
    QTest::newRow("a value changed") << "UPDATE Historia SET Po = 'Kowal' WHERE Id = 4" << 1
                                     << "lekovia.mdb: Wiersz 4 historii nie pasuje do łańcucha: zmieniono go.";
    QTest::newRow("a time changed") << "UPDATE Historia SET CzasLok = '2009-02-01 08:00:00' WHERE Id = 5" << 1
                                    << "lekovia.mdb: Wiersz 5 historii nie pasuje do łańcucha: zmieniono go.";
    QTest::newRow("a line deleted") << "DELETE FROM Historia WHERE Id = 2" << 1
                                    << "lekovia.mdb: Brak wiersza 2 historii: usunięto go.";
    // No later line is left to show a gap here, so the check has to know where the history ended.
    QTest::newRow("the last line deleted") << "DELETE FROM Historia WHERE Id = 6" << 1
                                           << "lekovia.mdb: Brak wiersza 6 historii: usunięto go.";
}

void HistoryCheckTest::linesEditedByHandAreNamed()
{
    QFETCH(QString, statement);
    QFETCH(int, exitCode);
    QFETCH(QString, found);
    TestInstallation installation;
    QVERIFY2(installation.isValid(), qPrintable(installation.error()));
    StoredTable patients(installation, Schema::mainDatabase(), QStringLiteral("Pacjenci"));
    for (const char *surname : {"Nowak", "Kowalski", "Wiśniewska"})
        QVERIFY(patients.add({{QStringLiteral("Nazwisko"), QString::fromUtf8(surname)}}));
    if (!statement.isEmpty())
        QVERIFY(runPlain(installation.dataDir() + Schema::mainDatabase(), {statement}));

    QString printed;
    QString errors;
    QTextStream out(&printed);
    QTextStream err(&errors);
    QCOMPARE(HistoryCommand::run({QStringLiteral("--verify"), installation.appDir()}, out, err), exitCode);
    out.flush();
    err.flush();
    // An intact history is reported on out and a damaged one on err, so the exit code picks which
    // of the two to read.
    const QStringList report = (exitCode == 0 ? printed : errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(report.size(), 3); // one line for each record file
    QCOMPARE(report.first(), found);
    QVERIFY2(report.at(1).startsWith(QLatin1String("f2.mdb: Historia jest nienaruszona")), qPrintable(report.at(1)));
    QVERIFY2(report.at(2).startsWith(QLatin1String("pass.mdb: Historia jest nienaruszona")), qPrintable(report.at(2)));

    // The Administrator window's button says what the command says then.
    installation.program().loadMainWindows();
    installation.logIn(QStringLiteral("3"));
    Admin &admin = installation.program().window<Admin>();
    admin.openForCreation();
    // Drops the messages from before, so the comparison below sees the button's report alone.
    installation.dialogs.clear();
    QTest::mouseClick(WindowDriver(admin).box<QPushButton>(QStringLiteral("SprawdzHistorie")), Qt::LeftButton);
    // The streams keep writing to these strings. They were flushed above, so clearing them now
    // leaves just the second run's report. The command is run again because logging in and opening
    // the window may have added history lines, which would change the count it prints.
    printed.clear();
    errors.clear();
    QCOMPARE(HistoryCommand::run({QStringLiteral("--verify"), installation.appDir()}, out, err), exitCode);
    out.flush();
    err.flush();
    // The button shows the whole report as one message without the command's last line break,
    // hence the trimming.
    QCOMPARE(installation.dialogs.messages(), QStringList{(exitCode == 0 ? printed : errors).trimmed()});
}

void HistoryCheckTest::badUseIsRefused()
{
    QString printed;
    QString errors;
    QTextStream out(&printed);
    QTextStream err(&errors);
    // No argument, an unknown option and one path too many: each gives 2, kept apart from 1, which
    // stands for a check that failed.
    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("--check")},
                                         QStringList{QStringLiteral("--verify"), QStringLiteral("a"), QStringLiteral("b")}})
        QCOMPARE(HistoryCommand::run(arguments, out, err), 2);
    // A QTextStream holds text back until it is flushed, so errors could still be empty without
    // this.
    err.flush();
    QVERIFY2(errors.startsWith(QStringLiteral("Użycie: kurandis-history --verify")), qPrintable(errors));
    // An application folder that holds no installation is said so, and fails.
    QCOMPARE(HistoryCommand::run({QStringLiteral("--verify"), QStringLiteral("/nonexistent/kurandis")}, out, err), 1);
}

QTEST_MAIN(HistoryCheckTest)
#include "HistoryCheckTest.moc"
