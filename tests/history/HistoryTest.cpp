// The history window driven as an administrator would: opened from the card's
// menu, filtered, scrolled, a line opened, printed and written to a CSV file;
// and the texts it makes of the lines, without widgets.
#include "app/DateBox.h"
#include "history/HistoriaZmian.h"
#include "history/HistoryFilter.h"
#include "history/HistoryLineDetail.h"
#include "history/HistoryModel.h"
#include "history/HistoryPrintout.h"
#include "history/HistoryText.h"
#include "history/LineDetail.h"
#include "patients/Foto.h"
#include "store/Database.h"
#include "store/HistoryEvents.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/RecordingPrinter.h"
#include "support/Screenshots.h"
#include "support/TestInstallation.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QScreen>
#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {

// One line of the fixture: its local time, who, what and whose.
struct Line {
    // Read back by utcOf in exactly this pattern, and stored unchanged as the line's local time.
    QString local; // "yyyy-MM-dd HH:mm:ss"
    QString user;
    QString event;
    QString table;
    // Text, not a number; left empty on lines that concern no record, such as a login.
    QString key;
    // The patient's number. 0 stands for a line about no patient, and the window then leaves the
    // patient's cell empty.
    qint64 patient = 0;
    QString field;
    QString before;
    QString after;
};

// Reads `local` in the time zone of the machine running the tests and gives the same moment in UTC
// with milliseconds. On a machine one hour ahead of UTC, "2026-03-01 08:00:00" becomes
// "2026-03-01T07:00:00.000Z". Text in another pattern parses to an invalid date and comes out
// empty.
QString utcOf(const QString &local)
{
    return QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toUTC()
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
}

// Writes `lines` (keys 1, 2, ... in order) as the whole history of `path`,
// through a plain connection of its own, in one transaction.
void writeHistory(const QString &path, const QList<Line> &lines)
{
    {
        // The connection has a name of its own, so the default one is left alone. It lives in an
        // inner block because both `db` and `query` must be gone before removeDatabase; Qt warns
        // of a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("history-fixture"));
        db.setDatabaseName(path);
        // In a helper, a failing QVERIFY returns from the helper alone: the test is marked as
        // failed, but its own body goes on after the call.
        QVERIFY(db.open());
        QSqlQuery query(db);
        // One transaction for all the lines keeps the 10000 of readsOnlyTheLinesItShows quick, as
        // SQLite would otherwise commit each insert by itself.
        QVERIFY(db.transaction());
        // Emptied first, so that the keys given below can start at 1 without meeting lines the
        // program wrote itself. This also lets a test call the function again on the same file
        // with a longer list.
        QVERIFY2(query.exec(QStringLiteral("DELETE FROM Historia")), qPrintable(query.lastError().text()));
        QVERIFY(query.prepare(QStringLiteral(
            "INSERT INTO Historia (Id, CzasUTC, CzasLok, Uzytkownik, Stanowisko, Zdarzenie, Tabela, Klucz, Pacjent, "
            "Pole, Przed, Po, Hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        for (int i = 0; i < lines.size(); ++i) {
            const Line &line = lines[i];
            const QVariantList values{i + 1,
                                      utcOf(line.local),
                                      line.local,
                                      line.user,
                                      QStringLiteral("GABINET"),
                                      line.event,
                                      line.table,
                                      line.key,
                                      line.patient,
                                      line.field,
                                      line.before,
                                      line.after,
                                      QString(64, QLatin1Char('0'))};
            for (int v = 0; v < values.size(); ++v)
                query.bindValue(v, values[v]);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        // Until this commit another connection does not see the new lines, so the program must not
        // be asked to read them earlier.
        QVERIFY(db.commit());
    }
    // Outside the block, once the handles above are destroyed; the name is then free for the next
    // call.
    QSqlDatabase::removeDatabase(QStringLiteral("history-fixture"));
}

// Eight lines over three days, two patients, two users and several events.
QList<Line> smallHistory()
{
    // The place in this list is the key, and the expected keys of the tests are counted from it.
    // Patient 1 has keys 2, 3 and 8, patient 2 has 5, 6 and 7; ewa wrote 4, 5, 6 and 8, Admin the
    // other four. A test that needs one more line appends it as key 9, since a line put in the
    // middle would shift the keys after it.
    return {
        {"2026-03-01 08:00:00", "Admin", HistoryEvent::Login, "", "", 0, "", "", ""},
        {"2026-03-01 08:05:00", "Admin", HistoryEvent::Opened, "Pacjenci", "1", 1, "", "", ""},
        {"2026-03-01 08:06:00", "Admin", HistoryEvent::Changed, "Pacjenci", "1", 1, "Nazwisko", "Kowalsky", "Kowalski"},
        {"2026-03-02 09:00:00", "ewa", HistoryEvent::Login, "", "", 0, "", "", ""},
        {"2026-03-02 09:10:00", "ewa", HistoryEvent::Opened, "Pacjenci", "2", 2, "", "", ""},
        {"2026-03-02 09:11:00", "ewa", HistoryEvent::Changed, "wizyta", "7", 2, "rozp", "grypa", "angina"},
        {"2026-03-03 10:00:00", "Admin", HistoryEvent::Printed, "Pacjenci", "2", 2, "opis karty", "", ""},
        {"2026-03-03 10:30:00", "ewa", HistoryEvent::Opened, "Pacjenci", "1", 1, "", "", ""},
    };
}

// The keys of the lines listed, up to `last` (the fixture's own, without
// lines the program wrote itself since, as the card's openings).
QList<qint64> shownKeys(const HistoriaZmian &window, qint64 last = std::numeric_limits<qint64>::max())
{
    QList<qint64> keys;
    // Counts the rows the model holds now, not those in the file: with a long history these are
    // the pages read so far, in the order shown.
    for (int row = 0; row < window.model()->rowCount(); ++row) {
        if (window.model()->line(row).id <= last)
            keys << window.model()->line(row).id;
    }
    return keys;
}

// A file that cannot be opened gives a marker rather than empty bytes, so a comparison tells a
// missing file from an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A fresh installation with two patients on the card, an administrator
// logged in, and the history of the main file as `lines`.
struct Practice {
    TestInstallation installation;

    // The default level "3" is the administrator's; levelsBelowTheAdministratorCannotOpenIt passes
    // "1" and "2". The order of the steps matters: patients first, so that the card has them when
    // the windows load, then the login, and the history last.
    explicit Practice(const QList<Line> &lines = smallHistory(), const QString &level = QStringLiteral("3"))
    {
        auto database = program().openDatabase(Schema::mainDatabase());
        auto patients = database->openRecordSet(QStringLiteral("Pacjenci"));
        // Added in this order to a fresh file, so Kowalski is patient 1 and Żółć patient 2, the
        // numbers the fixture's lines refer to. The names are UTF-8 literals, hence fromUtf8
        // below.
        for (const auto &[surname, name] : {std::pair{"Kowalski", "Jan"}, std::pair{"Żółć", "Łucja"}}) {
            patients->addNew();
            patients->setValue(QStringLiteral("Nazwisko"), QString::fromUtf8(surname));
            patients->setValue(QStringLiteral("Imie"), QString::fromUtf8(name));
            patients->update();
        }
        program().loadMainWindows();
        installation.logIn(level);
        // After the login, so that the lines are the whole history (the
        // program's own lines of the login and the card come before them).
        writeHistory(installation.dataDir() + Schema::mainDatabase(), lines);
    }

    Program &program() { return installation.program(); }
    Foto &card() { return program().window<Foto>(); }
    // Gives the window without showing it, so a test can also ask whether it has stayed closed.
    HistoriaZmian &window() { return program().window<HistoriaZmian>(); }
    // Made anew on each call over the same window and dialogs, so a driver kept in a variable and
    // a later one act on the same boxes.
    WindowDriver driver() { return WindowDriver(window(), installation.dialogs); }
    // The card's menu item `name`, as the administrator chooses it.
    void choose(const char *name) { card().findChild<QAction *>(QString::fromLatin1(name))->trigger(); }
};

// Chooses `text` as a user would. A text that is not in the list fails the check here instead of
// silently choosing nothing.
void chooseInCombo(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    // Qt emits activated for a user's choice only, not for setCurrentIndex, so a window that
    // listens to it would not notice the change without this line.
    emit combo->activated(index);
}

} // namespace

// Lets a HistoryFilter travel through QVariant, which the data column in filterDescription_data
// and QFETCH need. The macro has to stand outside any namespace and before its first use.
Q_DECLARE_METATYPE(HistoryFilter)

class HistoryTest : public QObject
{
    Q_OBJECT

private slots:
    // --- the texts, without widgets

    void csvField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain text stays") << "Kowalski"
                                          << "Kowalski";
        // No pair of quotes for an empty value: in the exported file it is just two commas side by
        // side.
        QTest::newRow("empty stays empty") << ""
                                           << "";
        QTest::newRow("a comma is quoted") << "Kowalski, Jan"
                                           << "\"Kowalski, Jan\"";
        // Two rules at once: each quote inside is written twice, and the whole field is put in
        // quotes. So tzw. "grypa" ends in three quotes, two for the one in the text and one
        // closing the field.
        QTest::newRow("a quote is doubled") << "tzw. \"grypa\""
                                            << "\"tzw. \"\"grypa\"\"\"";
        // The line end is kept as it is inside the quotes, so the value comes back whole when the
        // file is read.
        QTest::newRow("a line end is quoted") << "raz\r\ndwa"
                                              << "\"raz\r\ndwa\"";
        QTest::newRow("a Polish letter stays") << "Żółć"
                                               << "Żółć";
    }
    void csvField()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(HistoryText::csvField(value), field);
    }

    void shortened_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short stays") << "angina" << 10 << "angina";
        // The limit is inclusive: ten characters at length 10 are left alone. Eleven are cut to
        // ten and the ellipsis is added after them, so the result may be one character longer than
        // the length asked for.
        QTest::newRow("exactly the length stays") << "0123456789" << 10 << "0123456789";
        QTest::newRow("long is cut with an ellipsis") << "0123456789A" << 10 << QStringLiteral("0123456789…");
        // A "\r\n" counts as one line end and gives one space, not two, while a lone "\n" gives
        // one as well.
        QTest::newRow("line ends become spaces") << "raz\r\ndwa\ntrzy" << 20 << "raz dwa trzy";
    }
    void shortened()
    {
        QFETCH(QString, value);
        QFETCH(int, length);
        QFETCH(QString, shown);
        QCOMPARE(HistoryText::shortened(value, length), shown);
    }

    void filterDescription_data()
    {
        QTest::addColumn<HistoryFilter>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The base for the other rows, which copy it and set their own parts. Parts left at their
        // defaults must not show up in the text, as the first row checks.
        HistoryFilter file;
        file.file = "f2.mdb";
        QTest::newRow("the file alone") << file << ""
                                        << "Plik f2.mdb";
        HistoryFilter all = file;
        all.file = "lekovia.mdb";
        all.patient = 12;
        all.user = "ewa";
        all.from = QDate(2026, 2, 1);
        all.to = QDate(2026, 2, 3);
        all.event = HistoryEvent::Changed;
        // The name is handed to description() separately, because the filter itself holds only the
        // patient's number.
        QTest::newRow("every part named") << all << "Kowalski Jan"
                                          << "Plik lekovia.mdb, pacjent 12 (Kowalski Jan), użytkownik ewa, "
                                             "od 01.02.2026 do 03.02.2026, zdarzenie zmiana";
        HistoryFilter from = file;
        from.from = QDate(2026, 2, 1);
        QTest::newRow("from a day on") << from << ""
                                       << "Plik f2.mdb, od 01.02.2026";
        HistoryFilter to = file;
        to.to = QDate(2026, 2, 3);
        // Set after the day, yet named before it in the text: the order of the parts is fixed and
        // does not follow the order of setting.
        to.patient = 4;
        QTest::newRow("up to a day, a patient without a name") << to << ""
                                                               << "Plik f2.mdb, pacjent 4, do 03.02.2026";
    }
    void filterDescription()
    {
        QFETCH(HistoryFilter, filter);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(filter.description(name), text);
    }

    // Checks how a line's kind decides what the two panes show: for a replaced file they hold the
    // text of the stored versions, looked up by the hashes in `before` and `after`; for a changed
    // field, the values themselves. A lambda plays the store of versions and notes what it was
    // asked for.
    void fileVersionPanes()
    {
        HistoryLine row;
        row.event = HistoryEvent::FileReplaced;
        row.field = "wizyty/7.rtf";
        row.before = QString(64, 'a');
        row.after = QString(64, 'b');
        QList<QPair<QString, QString>> asked;
        // Knows one version only, the one whose hash equals `row.before`, and answers nullopt for
        // others. It holds `row` by reference, so it follows the changes made to the line further
        // down.
        const LineDetail::FileVersionReader versions = [&](const QString &path, const QString &sha) {
            asked << qMakePair(path, sha);
            return sha == row.before
                       ? std::optional<QByteArray>("{\\rtf1\\ansi\\ansicpg1250 Badanie: {\\b gard\\'b3o} czyste}")
                       : std::nullopt;
        };
        const LineDetail::Panes panes = LineDetail::panes(row, versions);
        // The RTF is turned into plain text: the bold group leaves no trace, and the byte b3 is
        // read in code page 1250, where it is "ł".
        QCOMPARE(panes.before.text, QStringLiteral("Badanie: gardło czyste"));
        QVERIFY(panes.before.title.contains(row.before));
        QCOMPARE(panes.after.text, LineDetail::missingVersion());
        // Each version is asked for once, the earlier one first, with the path taken from the
        // line's field.
        QCOMPARE(asked, (QList<QPair<QString, QString>>{{row.field, row.before}, {row.field, row.after}}));

        // A file that was new has no version before.
        row.before.clear();
        // This also shows that the reader is not asked with an empty hash: `row.before` is empty
        // now, so the lambda would match it and return the RTF, and the pane would not be empty.
        QCOMPARE(LineDetail::panes(row, versions).before.text, QString());
        // A field's line shows its own values.
        row.event = HistoryEvent::Changed;
        row.before = "grypa";
        QCOMPARE(LineDetail::panes(row, versions).before.text, QStringLiteral("grypa"));
    }

    // --- the pages the window reads, on either engine

    void pagesOnEveryEngine_data() { TestInstallation::addStorageRows(); }
    // Works on the database directly, without the window, and compares the pages with keys worked
    // out by hand.
    void pagesOnEveryEngine()
    {
        KURANDIS_FETCH_STORAGE(storage);
        TestInstallation installation(storage);
        const std::unique_ptr<Database> database = installation.openDatabase(Schema::mainDatabase());
        QVERIFY(database);
        // A new installation may already hold lines, so the newest key is read first and the
        // expected keys are counted from it. A `below` of 0 means from the newest line on, and the
        // first value of a row is its key.
        const auto before = database->readPageDescending(Schema::historyTable(), {}, 0, 1);
        QVERIFY2(before, qPrintable(database->lastError()));
        const qint64 start = before->isEmpty() ? 0 : before->first().first().toLongLong();
        QList<HistoryLine> lines;
        // The kind repeats every three lines and the patient every two, so both parts of the
        // filter matter. Patient 2 has the odd indexes, and of those 3, 9, 15, 21 and 27 are
        // printouts, which leaves ten openings.
        for (int i = 0; i < 30; ++i) {
            HistoryLine line;
            line.event = i % 3 == 0 ? HistoryEvent::Printed : HistoryEvent::Opened;
            line.table = QStringLiteral("Pacjenci");
            line.patient = 1 + i % 2;
            lines << line;
        }
        QVERIFY2(database->appendHistory(lines), qPrintable(database->lastError()));

        // Patient 2's openings, a page of four at a time from the newest: each
        // page goes on below the last key of the one before, without a gap.
        HistoryFilter filter;
        filter.patient = 2;
        filter.event = HistoryEvent::Opened;
        QList<qint64> keys;
        qint64 below = 0;
        // The ten openings come as pages of 4, 4 and 2, and the fourth read is empty and ends the
        // loop. The bound of ten keeps a read that does not move down from looping for good; the
        // repeated keys would then fail the comparison.
        for (int page = 0; page < 10; ++page) {
            const auto read = database->readPageDescending(Schema::historyTable(), filter.criterion(), below, 4);
            QVERIFY2(read, qPrintable(database->lastError()));
            if (read->isEmpty())
                break;
            QVERIFY(read->size() <= 4);
            for (const QVariantList &values : *read)
                keys << values.first().toLongLong();
            // The next page starts strictly below the lowest key so far. Were the bound inclusive,
            // the last line of one page would come again as the first of the next.
            below = keys.last();
        }
        QList<qint64> expected;
        for (int i = 29; i >= 0; --i) {
            // Index 0 got the key after `start`, so index i has start + 1 + i; counted down from
            // 29, the first expected key is start + 30.
            if (i % 2 == 1 && i % 3 != 0)
                expected << start + 1 + i;
        }
        QCOMPARE(keys, expected);

        // The days: every line is on or after today's start, none before it.
        HistoryFilter days;
        // Patient 1 has the even indexes, 15 of the 30 lines, openings and printouts together. The
        // days are set one before today and two before today, so a run that passes midnight still
        // gives the same counts.
        days.patient = 1;
        days.from = QDate::currentDate().addDays(-1);
        QCOMPARE(database->readPageDescending(Schema::historyTable(), days.criterion(), 0, 100)->size(), 15);
        days.from = QDate();
        days.to = QDate::currentDate().addDays(-2);
        QCOMPARE(database->readPageDescending(Schema::historyTable(), days.criterion(), 0, 100)->size(), 0);
    }

    // The user filter ignores letter case, Polish letters too, through the
    // folded copy each line is written with; a letter is still a letter.
    void userFilterIgnoresLetterCaseOnEveryEngine_data() { TestInstallation::addStorageRows(); }
    // Writes four lines under three different names through the program itself, then reads them
    // back with the name typed in several ways.
    void userFilterIgnoresLetterCaseOnEveryEngine()
    {
        KURANDIS_FETCH_STORAGE(storage);
        TestInstallation installation(storage);
        Program &program = installation.program();
        for (const char *user : {"Łucja", "ewa", "Łucja", "Lucja"}) {
            // The user of a line is not an argument of appendHistory but is taken from the
            // program's context, so it is changed before each line.
            program.historyContext().user = QString::fromUtf8(user);
            QVERIFY(program.appendHistory({.event = HistoryEvent::Opened, .table = QStringLiteral("Pacjenci"), .patient = 1}));
        }
        const std::unique_ptr<Database> database = installation.openDatabase(Schema::mainDatabase());
        QVERIFY(database);
        // Returns the users of the lines that `typed` finds. Value 3 of a row is the user, after
        // the key and the two times. A failed read gives an empty list here, so it shows up as a
        // difference in the comparisons that expect names.
        const auto usersOf = [&](const QString &typed) {
            HistoryFilter filter;
            filter.user = typed;
            QStringList users;
            const auto page = database->readPageDescending(Schema::historyTable(), filter.criterion(), 0, 100);
            for (const QVariantList &values : page.value_or(QList<QVariantList>()))
                users << values.value(3).toString();
            return users;
        };
        QCOMPARE(usersOf(QStringLiteral("ŁUCJA")), (QStringList{QStringLiteral("Łucja"), QStringLiteral("Łucja")}));
        QCOMPARE(usersOf(QStringLiteral("łucja")), (QStringList{QStringLiteral("Łucja"), QStringLiteral("Łucja")}));
        // "l" and "ł" are different letters, not two cases of one: "lucja" finds Lucja alone, and
        // neither of the two lines of Łucja.
        QCOMPARE(usersOf(QStringLiteral("lucja")), QStringList{QStringLiteral("Lucja")});
        QCOMPARE(usersOf(QStringLiteral("EWA")), QStringList{QStringLiteral("ewa")});
        // The whole name has to match; its beginning is not enough.
        QCOMPARE(usersOf(QStringLiteral("Łucj")), QStringList());
        // These lines were appended by the program, so the history's own check must still hold
        // after them, Polish letters included.
        QVERIFY(database->checkHistory().fits());
    }

    // --- the window

    void listsNewestFirstWithTheirColumns()
    {
        Practice practice;
        practice.choose("mnuHistoriaZmian");
        HistoriaZmian &window = practice.window();
        QVERIFY(window.isVisible());
        // The offscreen screen is 800 x 600: the window is no larger.
        const QRect room = window.screen()->availableGeometry();
        QVERIFY2(window.width() <= room.width() && window.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(window.width()).arg(window.height())));
        // No limit is passed to shownKeys, so this also says that opening the window from the menu
        // adds no line to the list.
        QCOMPARE(shownKeys(window), (QList<qint64>{8, 7, 6, 5, 4, 3, 2, 1}));
        auto *list = practice.driver().box<QTableView>("Lista");
        // Reads through the view's model, so the tests see the text a user sees and not the stored
        // values.
        const auto cell = [&](int row, int column) { return list->model()->index(row, column).data().toString(); };
        QStringList titles;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            titles << list->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Czas", "Użytkownik", "Stanowisko", "Zdarzenie", "Tabela", "Klucz", "Pacjent",
                                      "Pole", "Przed", "Po"}));
        // With eight lines and the newest on top, key k stands in row 8 - k: key 3 is in row 5,
        // the login with key 1 in row 7, and key 6, of patient 2, in row 2.
        const int changed = 5; // the sixth line, key 3
        // The event is shown by its Polish word, and the patient by number, surname and name,
        // although the line itself stores only the number.
        QCOMPARE(
            (QStringList{cell(changed, 0), cell(changed, 1), cell(changed, 2), cell(changed, 3), cell(changed, 4),
                         cell(changed, 5), cell(changed, 6), cell(changed, 7), cell(changed, 8), cell(changed, 9)}),
            (QStringList{"2026-03-01 08:06:00", "Admin", "GABINET", "zmiana", "Pacjenci", "1", "1 Kowalski Jan",
                         "Nazwisko", "Kowalsky", "Kowalski"}));
        QCOMPARE(cell(7, 6), QString()); // a login concerns no patient
        QCOMPARE(cell(2, 6), QStringLiteral("2 Żółć Łucja"));
        QVERIFY(practice.installation.dialogs.messages().isEmpty());
    }

    // The columns are what is typed into the boxes, days as dd.MM.yyyy; an empty text leaves the
    // box as it is. The keys are those of smallHistory, newest first.
    void filters_data()
    {
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QList<qint64>>("keys");
        QTest::newRow("nothing chosen: every line") << ""
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "" << QList<qint64>{8, 7, 6, 5, 4, 3, 2, 1};
        QTest::newRow("a patient") << "2"
                                   << ""
                                   << ""
                                   << ""
                                   << "" << QList<qint64>{7, 6, 5};
        QTest::newRow("a user") << ""
                                << "ewa"
                                << ""
                                << ""
                                << "" << QList<qint64>{8, 6, 5, 4};
        QTest::newRow("a user in other letter case") << ""
                                                     << "ADMIN"
                                                     << ""
                                                     << ""
                                                     << "" << QList<qint64>{7, 3, 2, 1};
        // Both ends count: with the same day in both boxes, the three lines from 09:00 to 09:11 of
        // that day are found.
        QTest::newRow("one day") << ""
                                 << ""
                                 << "02.03.2026"
                                 << "02.03.2026"
                                 << "" << QList<qint64>{6, 5, 4};
        QTest::newRow("from a day on") << ""
                                       << ""
                                       << "02.03.2026"
                                       << ""
                                       << "" << QList<qint64>{8, 7, 6, 5, 4};
        QTest::newRow("up to a day") << ""
                                     << ""
                                     << ""
                                     << "01.03.2026"
                                     << "" << QList<qint64>{3, 2, 1};
        QTest::newRow("an event") << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "otwarcie" << QList<qint64>{8, 5, 2};
        // The parts narrow each other. Patient 1 has openings 2 and 8, and only 8 is by ewa.
        QTest::newRow("every part at once") << "1"
                                            << "ewa"
                                            << "01.03.2026"
                                            << "03.03.2026"
                                            << "otwarcie" << QList<qint64>{8};
        // The one printout, key 7, belongs to patient 2, so an empty list is the right answer, and
        // it comes without a message.
        QTest::newRow("nothing matches") << "1"
                                         << ""
                                         << ""
                                         << ""
                                         << "wydruk" << QList<qint64>{};
    }
    void filters()
    {
        QFETCH(QString, patient);
        QFETCH(QString, user);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, event);
        QFETCH(QList<qint64>, keys);
        Practice practice;
        practice.choose("mnuHistoriaZmian");
        const WindowDriver driver = practice.driver();
        if (!patient.isEmpty())
            driver.type("Pacjent", patient);
        // Set as text and not picked from the list, so that "ADMIN", which differs in case from
        // the stored name, can be entered too.
        if (!user.isEmpty())
            driver.box<QComboBox>("Uzytkownik")->setCurrentText(user);
        if (!from.isEmpty())
            driver.type("Od", from);
        if (!to.isEmpty())
            driver.type("Do", to);
        if (!event.isEmpty())
            chooseInCombo(driver.box<QComboBox>("Zdarzenie"), event);
        // The boxes are filled first and the filter is applied by this button, in one reading of
        // the list.
        driver.click("Pokaz");
        QCOMPARE(shownKeys(practice.window()), keys);
        QVERIFY(practice.installation.dialogs.messages().isEmpty());
    }

    void aDayThatIsNoneIsSaidAndTheListStays()
    {
        Practice practice;
        practice.choose("mnuHistoriaZmian");
        const WindowDriver driver = practice.driver();
        // A well-formed text that names no real day, so it is the calendar and not the pattern
        // that refuses it. The message repeats what was typed.
        driver.type("Od", "31.02.2026");
        driver.click("Pokaz");
        QCOMPARE(practice.installation.dialogs.lastMessage(), QStringLiteral("Niewłaściwa data: 31.02.2026"));
        QCOMPARE(shownKeys(practice.window()).size(), 8);
    }

    void eachFileHasItsOwnHistory()
    {
        Practice practice;
        // Written before the window is opened. Each file counts its keys from 1, so the same key
        // can mean different lines and the checks below look at the event or the table as well.
        writeHistory(practice.installation.dataDir() + Schema::userDatabase(),
                     {{"2026-03-04 12:00:00", "Admin", HistoryEvent::UserCreated, "pass", "3", 0, "user", "", "ewa"}});
        writeHistory(practice.installation.dataDir() + Schema::dictionaryDatabase(),
                     {{"2026-03-04 12:00:00", "Admin", HistoryEvent::Added, "Leki", "40", 0, "", "", ""},
                      {"2026-03-04 12:01:00", "Admin", HistoryEvent::Changed, "Leki", "40", 0, "Nazwa", "Apap", "APAP"}});
        practice.choose("mnuHistoriaZmian");
        QComboBox *file = practice.driver().box<QComboBox>("Plik");
        QCOMPARE(file->currentData().toString(), Schema::mainDatabase());
        // The item is found by the file it stands for and then chosen by its label, so the test
        // does not depend on the label's wording. The list changes at once, without a click on the
        // button that applies the filter.
        chooseInCombo(file, file->itemText(file->findData(Schema::userDatabase())));
        QCOMPARE(shownKeys(practice.window()), QList<qint64>{1});
        QCOMPARE(practice.window().model()->line(0).event, HistoryEvent::UserCreated);
        chooseInCombo(file, file->itemText(file->findData(Schema::dictionaryDatabase())));
        QCOMPARE(shownKeys(practice.window()), (QList<qint64>{2, 1}));
        QCOMPARE(practice.window().model()->line(0).table, QStringLiteral("Leki"));
        QVERIFY(practice.installation.dialogs.messages().isEmpty());
    }

    void readsOnlyTheLinesItShows()
    {
        QList<Line> lines;
        // One line a minute, the patients in turn: odd keys belong to patient 1 and even ones to
        // patient 2.
        for (int i = 0; i < 10000; ++i)
            lines << Line{QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i * 60).toString("yyyy-MM-dd HH:mm:ss"),
                          "Admin",
                          HistoryEvent::Opened,
                          "Pacjenci",
                          "1",
                          1 + i % 2,
                          "",
                          "",
                          ""};
        Practice practice(lines);
        practice.choose("mnuHistoriaZmian");
        HistoriaZmian &window = practice.window();
        auto *list = practice.driver().box<QTableView>("Lista");
        // Lets the view lay itself out, which is when it may ask the model for more rows; the
        // count after it shows that a freshly opened list stays at one page.
        QCoreApplication::processEvents();
        QCOMPARE(window.model()->linesRead(), HistoryModel::PageSize);
        QCOMPARE(window.model()->line(0).id, 10000);

        // Scrolled to the end, the view asks for the next page, which goes on without a gap.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(window.model()->linesRead(), 2 * HistoryModel::PageSize);
        // The last line of the first page and the first of the second. From 10000 down, the place
        // PageSize - 1 holds key 10000 - 199 = 9801 with a page of 200, and 9800 must follow
        // directly.
        QCOMPARE(shownKeys(window).mid(HistoryModel::PageSize - 1, 2), (QList<qint64>{9801, 9800}));

        // A patient's lines are paged the same way.
        window.openForPatient(2);
        // A new filter starts the count again: one page, not a third one on top of the two read
        // before. Keys 10000 and 9998 follow each other because the odd ones are the other
        // patient's.
        QCOMPARE(window.model()->linesRead(), HistoryModel::PageSize);
        QCOMPARE(window.model()->line(0).id, 10000);
        QCOMPARE(window.model()->line(1).id, 9998);
    }

    void levelsBelowTheAdministratorCannotOpenIt_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("read only") << "1";
        QTest::newRow("read and write") << "2";
    }
    void levelsBelowTheAdministratorCannotOpenIt()
    {
        QFETCH(QString, level);
        Practice practice(smallHistory(), level);
        auto *menu = practice.card().findChild<QAction *>("mnuAdministrator");
        QVERIFY(!menu->isVisible());
        // The hidden menu cannot be used here, so the openers behind it are called directly: they
        // have to refuse by themselves, each with its own message.
        practice.program().openers().history();
        practice.program().openers().patientHistory(1);
        QCOMPARE(practice.installation.dialogs.messages(),
                 QStringList(2, QStringLiteral("Historię zmian może przeglądać tylko administrator")));
        QVERIFY(!practice.window().isVisible());
        // The refusal comes before any reading, so the closed window's model holds no lines
        // either.
        QCOMPARE(practice.window().model()->rowCount(), 0);
    }

    void theCardsHistoryIsThatPatients()
    {
        Practice practice;
        // The last patient on the card is number 2, the second one that Practice adds.
        practice.card().moveLast();
        practice.choose("mnuHistoriaKarty");
        const WindowDriver driver = practice.driver();
        QVERIFY(practice.window().isVisible());
        QCOMPARE(practice.window().filter().patient, 2);
        QCOMPARE(driver.box<QLineEdit>("Pacjent")->text(), QStringLiteral("2"));
        QCOMPARE(driver.box<QLabel>("PacjentNazwa")->text(), QStringLiteral("Żółć Łucja"));
        // Limited to the fixture's eight keys, because moving about the card can add openings of
        // its own with higher keys.
        QCOMPARE(shownKeys(practice.window(), 8), (QList<qint64>{7, 6, 5}));
        // The menu's own item shows the whole file again.
        practice.choose("mnuHistoriaZmian");
        QCOMPARE(shownKeys(practice.window(), 8).size(), 8);
        // Opening the whole history clears the patient left from the card, both in the filter and
        // in its box.
        QCOMPARE(driver.box<QLineEdit>("Pacjent")->text(), QString());
    }

    void aLinesDetailShowsBothValuesInFull()
    {
        // 89 characters, more than a cell of the list shows, so the cell ends in an ellipsis while
        // the detail must give the whole text.
        const QString longBefore = QString("Badanie: ") + QString(80, 'x');
        QList<Line> lines = smallHistory();
        lines << Line{"2026-03-04 11:00:00", "Admin", HistoryEvent::Changed, "wizyta", "7", 2, "opis", longBefore,
                      "bez zmian, \"cytat\""};
        Practice practice(lines);
        practice.choose("mnuHistoriaZmian");
        auto *list = practice.driver().box<QTableView>("Lista");
        QVERIFY(list->model()->index(0, 8).data().toString().endsWith(QStringLiteral("…")));
        list->setCurrentIndex(list->model()->index(0, 0));
        // The Return key opens the current row, so the row is made current first.
        QTest::keyClick(list, Qt::Key_Return);
        auto *detail = practice.window().findChild<HistoryLineDetail *>();
        QVERIFY(detail);
        QVERIFY(detail->isVisible());
        QCOMPARE(detail->findChild<QPlainTextEdit *>("Przed")->toPlainText(), longBefore);
        QCOMPARE(detail->findChild<QPlainTextEdit *>("Po")->toPlainText(), QStringLiteral("bez zmian, \"cytat\""));
        QVERIFY(detail->findChild<QPlainTextEdit *>("Przed")->isReadOnly());
        detail->close();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents does not carry out deferred deletions, so they are sent by hand. Otherwise
        // findChild below could return the detail just closed instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A double-click on a replaced file's line shows its two versions.
        lines << Line{"2026-03-04 12:00:00", "Admin",         HistoryEvent::FileReplaced, "", "", 2, "wizyty/7.txt",
                      QString(64, 'a'),      QString(64, 'b')};
        // Ten lines now, and the replaced file, key 10, comes to row 0. The window is open and
        // keeps its old list until the refresh button is clicked.
        writeHistory(practice.installation.dataDir() + Schema::mainDatabase(), lines);
        // Set before the detail is opened, as the detail takes the texts from it. The answers are
        // plain text in code page 1250, where the byte b3 is "ł"; the file's name ends in .txt, so
        // no RTF is involved.
        practice.window().setFileVersionReader([](const QString &, const QString &sha) {
            return std::optional<QByteArray>(sha.startsWith('a') ? "gard\xb3o czyste" : "gard\xb3o zaczerwienione");
        });
        practice.driver().click("Odswiez");
        // visualRect counts from the view's inner area, so the clicks go to viewport() and not to
        // the list, whose headers would shift them.
        const QRect first = list->visualRect(list->model()->index(0, 3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
        detail = practice.window().findChild<HistoryLineDetail *>();
        QVERIFY(detail);
        QCOMPARE(detail->findChild<QPlainTextEdit *>("Przed")->toPlainText(), QStringLiteral("gardło czyste"));
        QCOMPARE(detail->findChild<QPlainTextEdit *>("Po")->toPlainText(), QStringLiteral("gardło zaczerwienione"));
    }

    void printsTheLinesTheFilterShows()
    {
        Practice practice;
        practice.choose("mnuHistoriaZmian");
        const WindowDriver driver = practice.driver();
        driver.type("Pacjent", "1");
        driver.click("Pokaz");
        driver.click("Drukuj");
        QCOMPARE(practice.installation.printers.count(), 1);
        const QStringList printed = practice.installation.printers.last().texts();
        // The printer's texts are searched for the title, and the checks start right after it, so
        // whatever is printed before the title does not matter.
        const auto from = printed.indexOf(HistoryPrintout::title());
        QVERIFY(from >= 0);
        // The filter's description comes first, then keys 8, 3 and 2. A change takes a second text
        // with both values, while an opening has none, which makes five texts for three lines.
        QCOMPARE(printed.mid(from + 1, 5),
                 (QStringList{"Plik lekovia.mdb, pacjent 1 (Kowalski Jan)",
                              "2026-03-03 10:30:00  ewa (GABINET)  otwarcie  Pacjenci 1  pacjent 1 Kowalski Jan",
                              "2026-03-01 08:06:00  Admin (GABINET)  zmiana  Pacjenci 1  pacjent 1 Kowalski Jan",
                              "Nazwisko: „Kowalsky” → „Kowalski”",
                              "2026-03-01 08:05:00  Admin (GABINET)  otwarcie  Pacjenci 1  pacjent 1 Kowalski Jan"}));
        QVERIFY(practice.installation.dialogs.messages().isEmpty());
    }

    void exportsTheLinesAsCsv()
    {
        QList<Line> lines = smallHistory();
        // Key 9 has a comma in one value and quotes in the other, so both quoting rules of
        // csvField are seen in a real file.
        lines << Line{"2026-03-04 11:00:00",  "Admin",          HistoryEvent::Changed, "wizyta", "7", 2, "opis",
                      "ból gardła, gorączka", "tzw. \"angina\""};
        Practice practice(lines);
        practice.choose("mnuHistoriaZmian");
        const WindowDriver driver = practice.driver();
        driver.type("Pacjent", "2");
        driver.click("Pokaz");
        // Given without an ending: the window adds ".csv", and the file is looked for under that
        // name.
        const QString path = practice.installation.root() + "/historia-pacjenta";
        // The answer has to be waiting before the click, since the click opens the box that asks
        // for the path.
        driver.answerNextBox(path);
        driver.click("Eksportuj");
        // Keys 9, 7, 6 and 5, the lines of the filter and not the whole history. The titles come
        // first, each row ends in "\r\n", the last one too, and the bytes are UTF-8.
        QCOMPARE(QString::fromUtf8(fileBytes(path + ".csv")),
                 QStringLiteral("Czas,Użytkownik,Stanowisko,Zdarzenie,Tabela,Klucz,Pacjent,Pole,Przed,Po\r\n"
                                "2026-03-04 11:00:00,Admin,GABINET,zmiana,wizyta,7,2 Żółć Łucja,opis,"
                                "\"ból gardła, gorączka\",\"tzw. \"\"angina\"\"\"\r\n"
                                "2026-03-03 10:00:00,Admin,GABINET,wydruk,Pacjenci,2,2 Żółć Łucja,opis karty,,\r\n"
                                "2026-03-02 09:11:00,ewa,GABINET,zmiana,wizyta,7,2 Żółć Łucja,rozp,grypa,angina\r\n"
                                "2026-03-02 09:10:00,ewa,GABINET,otwarcie,Pacjenci,2,2 Żółć Łucja,,,\r\n"));
        QVERIFY(practice.installation.dialogs.messages().isEmpty());

        // Never over a file of the practice.
        const QString database = practice.installation.dataDir() + Schema::mainDatabase();
        // Taken before the attempt, so that the comparison after the refusal proves the database
        // was left byte for byte as it was.
        const QByteArray stored = fileBytes(database);
        driver.answerNextBox(database);
        driver.click("Eksportuj");
        QCOMPARE(practice.installation.dialogs.lastMessage(),
                 QStringLiteral("Nie można zapisać w miejscu plików programu"));
        QCOMPARE(fileBytes(database), stored);

        // A folder that is not there is said, and nothing is written.
        driver.answerNextBox(practice.installation.root() + "/brak/historia.csv");
        driver.click("Eksportuj");
        // Only the beginning is compared, as the rest of the message depends on the path of the
        // installation.
        QVERIFY(practice.installation.dialogs.lastMessage().startsWith(QStringLiteral("Nie udało się zapisać pliku ")));
    }

    void picture()
    {
        // Without the wish for pictures the test has nothing to do; the pictures are for looking
        // at, and only their saving is checked.
        KURANDIS_SCREENSHOTS_WANTED();
        QList<Line> lines;
        const QList<Line> day = smallHistory();
        for (int i = 0; i < 400; ++i) {
            Line line = day[i % day.size()];
            // Steps of 97 seconds give each line a different time. The last one, 399 steps on, is
            // at 18:45:03, so all 400 lines stay within one day.
            line.local = QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(i * 97).toString("yyyy-MM-dd HH:mm:ss");
            if (line.event == HistoryEvent::Changed)
                line.after += QStringLiteral(" (poprawione po konsultacji, wynik badania w karcie)");
            lines << line;
        }
        Practice practice(lines);
        practice.choose("mnuHistoriaZmian");
        QTest::qWait(200);
        QVERIFY(Screenshots::save(practice.window(), "HistoriaZmian"));
        auto *list = practice.driver().box<QTableView>("Lista");
        // Row 2 holds key 398, index 397, and 397 % 8 = 5 is the changed visit: a line with two
        // values, one of them made long above, so that the detail has something to show.
        list->setCurrentIndex(list->model()->index(2, 0));
        practice.window().showDetail(2);
        auto *detail = practice.window().findChild<HistoryLineDetail *>();
        QTest::qWait(200);
        QVERIFY(Screenshots::save(*detail, "HistoriaZmian-szczegoly"));
    }
};

// Makes the application object the widgets need and runs the slots. The class is declared in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(HistoryTest)
#include "HistoryTest.moc"
