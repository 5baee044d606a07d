/*
 * Drives the program's windows in a test installation and then checks the rows that their actions
 * left in the history tables. Each test builds its own Practice, which fills the patient and visit
 * tables and loads the windows; the test then acts through them, or calls the store's functions
 * directly, and reads the table back as Line values. Most checks read the main database, while
 * changes to users are looked up in the user database. Tests of the card log in first, since the
 * login puts a patient on it. Two tests also follow the data behind the lines: the kept versions
 * of a replaced text and a backup restored to another folder.
 */
#include "app/PracticeFileWriter.h"
#include "app/Program.h"
#include "backup/BackupCommands.h"
#include "backup/KopiaZapasowa.h"
#include "history/HistoriaZmian.h"
#include "history/HistoryLineDetail.h"
#include "history/HistoryModel.h"
#include "history/LineDetail.h"
#include "login/Admin.h"
#include "login/BazaHas.h"
#include "login/Haslo.h"
#include "login/PasswordHash.h"
#include "patients/DrukOpisu.h"
#include "patients/Foto.h"
#include "richtext/RichTextEdit.h"
#include "store/Database.h"
#include "store/FileVersions.h"
#include "store/HistoryContext.h"
#include "store/HistoryEvents.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"
#include "visits/ExaminationFiles.h"
#include "visits/ExaminationTab.h"
#include "visits/Wizyta.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextStream>

// The events from outside the record store reach the history, each as one
// line that names the user, the workstation and the patient concerned: a
// login and a failed one, a card or a visit opened, a printout, a card file
// exported or imported, a copy of the database and a text file written over.
class HistoryEventsTest : public QObject
{
    Q_OBJECT

private:
    // One history row as the tests compare it: the texts as stored, and the patient as a number,
    // where 0 stands for a line that concerns no patient.
    struct Line {
        QString event;
        QString user;
        QString workstation;
        QString table;
        QString key;
        qint64 patient = 0;
        QString field;
        QString before;
        QString after;
    };

    // A practice with two patients, each with one listed visit, and its
    // windows loaded as start-up loads them.
    struct Practice {
        // Declared first because the program reference and the three tables are initialised from
        // it in order of declaration; it is also destroyed after them.
        TestInstallation installation;
        Program &program = installation.program();
        StoredTable patients{installation, Schema::mainDatabase(), QStringLiteral("Pacjenci")};
        StoredTable visits{installation, Schema::mainDatabase(), QStringLiteral("wizyta")};
        StoredTable history{installation, Schema::mainDatabase(), QStringLiteral("Historia")};

        // The tests count on the numbers that come out here: Kowalski is patient 1 with visit 1,
        // Żółkiewska patient 2 with visit 2. The visit's row holds no patient; the link is the
        // list file named after the patient, with three lines for a visit: date, kind and visit
        // number. For the second patient that is wizyty/2.txt with 15.06.09, Badanie and 2.
        // Another patient or visit added before these would shift the numbers expected throughout.
        Practice()
        {
            for (const QString &surname : {QStringLiteral("Kowalski"), QStringLiteral("Żółkiewska")}) {
                const int patient = patients.add({{"Nazwisko", surname}, {"Imie", "Anna"}, {"User", "Admin"}});
                const int visit = visits.add({{"DataWizyty", "15.06.09"}});
                // The folder name is joined without a separator, so appDir() has to end in one;
                // root(), used further down, is joined with a slash of its own.
                QDir().mkpath(installation.appDir() + QStringLiteral("wizyty"));
                QFile list(installation.appDir() + QStringLiteral("wizyty/%1.txt").arg(patient));
                if (list.open(QIODevice::WriteOnly))
                    list.write(QStringLiteral("15.06.09\r\nBadanie\r\n%1\r\n").arg(visit).toLatin1());
            }
            // Comes last, so that the windows find the patients, visits and list files already in
            // place.
            program.loadMainWindows();
        }
        Foto &card() { return program.window<Foto>(); }
        // Completes the login without typing into the Haslo window, for tests whose subject is
        // what happens after it.
        void logIn() { program.completeLogin(QStringLiteral("Admin"), QStringLiteral("3")); }

        // Returns the lines of one event in the table's order, or all of them when the event is
        // empty. The table is read a column at a time and the columns are joined by index, so row
        // i must be the same record in each list.
        QList<Line> lines(const QString &event = {}) const
        {
            const StoredTable &table = history;
            const QStringList events = table.texts(QStringLiteral("Zdarzenie"));
            const QStringList users = table.texts(QStringLiteral("Uzytkownik"));
            const QStringList workstations = table.texts(QStringLiteral("Stanowisko"));
            const QStringList tables = table.texts(QStringLiteral("Tabela"));
            const QStringList keys = table.texts(QStringLiteral("Klucz"));
            const QStringList patients = table.texts(QStringLiteral("Pacjent"));
            const QStringList fields = table.texts(QStringLiteral("Pole"));
            const QStringList befores = table.texts(QStringLiteral("Przed"));
            const QStringList afters = table.texts(QStringLiteral("Po"));
            QList<Line> found;
            for (qsizetype i = 0; i < events.size(); ++i) {
                if (!event.isEmpty() && events.at(i) != event)
                    continue;
                // value() gives an empty text where a column's list is shorter, and toLongLong()
                // turns an empty or non-numeric patient into 0.
                found << Line{events.at(i),     users.value(i),  workstations.value(i),
                              tables.value(i),  keys.value(i),   patients.value(i).toLongLong(),
                              fields.value(i),  befores.value(i), afters.value(i)};
            }
            return found;
        }
        // Cards and visits are both logged as Opened, so the table name tells them apart. Order
        // and repeats are kept: going from patient 1 to 2 and back gives 1, 2, 1.
        QList<qint64> openedPatients(const QString &table) const
        {
            QList<qint64> found;
            for (const Line &line : lines(HistoryEvent::Opened)) {
                if (line.table == table)
                    found << line.patient;
            }
            return found;
        }
    };

    // A file that can't be opened and an empty one both give an empty array, so a test that needs
    // the file to exist has to check for content.
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Replaces the whole content, but doesn't create the folder. The file is closed as the
    // function returns, so the bytes are written out before the caller goes on.
    static bool putBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // The two panes of the detail of the newest "zastąpienie pliku" line, as
    // the administrator opens it from "Historia zmian" (Return on the line).
    static QPair<QString, QString> replacedFilePanes(Practice &p)
    {
        // The first call opens the window from the card's menu; later calls find it visible and
        // press "Odswiez" instead, so that the list includes lines written since.
        HistoriaZmian &window = p.program.window<HistoriaZmian>();
        if (!window.isVisible())
            p.card().findChild<QAction *>(QStringLiteral("mnuHistoriaZmian"))->trigger();
        else
            WindowDriver(window).click(QStringLiteral("Odswiez"));
        // Details left from an earlier call are children of the same window, and findChild() below
        // could return one of them with its old texts.
        for (HistoryLineDetail *old : window.findChildren<HistoryLineDetail *>())
            delete old;
        auto *list = WindowDriver(window).box<QTableView>(QStringLiteral("Lista"));
        // The first match from the top is taken as the newest, which relies on the model listing
        // the latest lines first. The row number is used both in the window's model and in the
        // list, so the two must have the same order.
        for (int row = 0; row < window.model()->rowCount(); ++row) {
            if (window.model()->line(row).event != HistoryEvent::FileReplaced)
                continue;
            list->setCurrentIndex(list->model()->index(row, 0));
            QTest::keyClick(list, Qt::Key_Return);
            auto *detail = window.findChild<HistoryLineDetail *>();
            if (!detail)
                return {};
            // The former version comes first, the new one second. With no matching line or no
            // detail window the pair is empty, and the callers' checks on the text fail.
            return {detail->findChild<QPlainTextEdit *>(QStringLiteral("Przed"))->toPlainText(),
                    detail->findChild<QPlainTextEdit *>(QStringLiteral("Po"))->toPlainText()};
        }
        return {};
    }

private slots:
    // The failed attempt has no logged-in user yet, so its line must carry the name typed into the
    // box. A second, successful attempt by the same user shows that the two events are told apart
    // and written in order.
    void failedLoginNamesTheTypedUserNeverThePassword()
    {
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        {
            // Past the first run, with a second user.
            const std::unique_ptr<Database> database = p.installation.openDatabase(Schema::userDatabase());
            // The record set and the database are closed at the end of this block, before the
            // login window is shown and reads the users.
            const std::unique_ptr<RecordSet> users = database->openRecordSet(QStringLiteral("pass"));
            QVERIFY(users->moveFirst() && users->edit());
            QVERIFY(users->setValue(QStringLiteral("pass"), PasswordHash::hash(QStringLiteral("Admin-hasło-1"))));
            QVERIFY(users->update());
            QVERIFY(users->addNew());
            users->setValue(QStringLiteral("user"), QStringLiteral("Ewa"));
            users->setValue(QStringLiteral("pass"), PasswordHash::hash(QStringLiteral("Kot-tajne-7")));
            users->setValue(QStringLiteral("level"), QStringLiteral("2"));
            QVERIFY(users->update());
        }
        p.program.showLogin();
        Haslo &login = p.program.window<Haslo>();

        const QString wrongPassword = QStringLiteral("Pies-zle-9");
        typeText(login.userBox(), QStringLiteral("Ewa"));
        typeText(login.passwordBox(), wrongPassword);
        QTest::mouseClick(WindowDriver(login).box<QPushButton>(QStringLiteral("OK")), Qt::LeftButton);
        typeText(login.userBox(), QStringLiteral("Ewa"));
        typeText(login.passwordBox(), QStringLiteral("Kot-tajne-7"));
        QTest::mouseClick(WindowDriver(login).box<QPushButton>(QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(p.program.CurrentUser, QStringLiteral("Ewa"));

        // Both events are collected in one list so that their order is checked too: the failure at
        // 0, the login at 1. Other lines, such as the card opened by the login, are left out.
        QList<Line> lines;
        for (const Line &line : p.lines()) {
            if (line.event == HistoryEvent::FailedLogin || line.event == HistoryEvent::Login)
                lines << line;
        }
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).event, HistoryEvent::FailedLogin);
        QCOMPARE(lines.at(0).user, QStringLiteral("Ewa"));
        QCOMPARE(lines.at(1).event, HistoryEvent::Login);
        QCOMPARE(lines.at(1).user, QStringLiteral("Ewa"));
        for (const Line &line : lines) {
            QCOMPARE(line.workstation, HistoryContext::defaultWorkstation());
            // Neither event concerns a patient, although the successful login goes on to open a
            // card with a line of its own.
            QCOMPARE(line.patient, qint64(0));
        }
        // Nowhere in the files of the data directory, in any form.
        for (const QString &name : QDir(p.installation.dataDir()).entryList(QDir::Files)) {
            const QByteArray bytes = fileBytes(p.installation.dataDir() + name);
            for (const QString &password : {wrongPassword, QStringLiteral("Kot-tajne-7")}) {
                QVERIFY2(!bytes.contains(password.toUtf8()), qPrintable(name));
                QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char *>(password.utf16()),
                                                    password.size() * 2)),
                         qPrintable(name));
            }
        }
    }

    // One line per opening: the login opens the card on its patient, a move
    // opens another, a re-read or a move that goes nowhere opens nothing.
    void cardOpenedOncePerPatientShown()
    {
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        // Loading the windows alone must not count as opening a card; the first line comes with
        // the login.
        QCOMPARE(p.openedPatients(QStringLiteral("Pacjenci")), QList<qint64>());
        p.logIn();
        QCOMPARE(p.openedPatients(QStringLiteral("Pacjenci")), QList<qint64>{1});
        p.card().moveNext();
        p.card().readVisitListAgain();
        p.card().showCurrentPatient();
        p.card().moveNext(); // the last card: it stays
        p.card().movePrevious();
        // The login gives 1 and the first move 2; the two re-reads and the move past the last card
        // add nothing; the move back gives 1 again. The outer parentheses keep the commas of the
        // list from splitting the macro's arguments.
        QCOMPARE(p.openedPatients(QStringLiteral("Pacjenci")), (QList<qint64>{1, 2, 1}));
        const QList<Line> openings = p.lines(HistoryEvent::Opened);
        // Index 1 is the move to the second patient, the first opening caused by the user's own
        // step rather than by the login.
        QCOMPARE(openings.at(1).key, QStringLiteral("2"));
        QCOMPARE(openings.at(1).user, QStringLiteral("Admin"));
        QCOMPARE(openings.at(1).workstation, HistoryContext::defaultWorkstation());
    }

    void visitOpenedThreeTimesGivesThreeLines()
    {
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        p.logIn();
        p.card().moveNext();
        // The window is closed after each click, so that every pass is a real opening and not a
        // click on a visit already shown.
        for (int i = 0; i < 3; ++i) {
            p.card().visitClicked(0);
            QVERIFY(p.program.window<Wizyta>().isVisible());
            p.program.window<Wizyta>().close();
        }
        // The login and the move to patient 2 have also written Opened lines, for the table
        // Pacjenci; only those for wizyta are counted.
        const QList<Line> visits = [&p] {
            QList<Line> found;
            for (const Line &line : p.lines(HistoryEvent::Opened))
                if (line.table == QLatin1String("wizyta"))
                    found << line;
            return found;
        }();
        QCOMPARE(visits.size(), 3);
        for (const Line &line : visits) {
            // The key is the visit's number and the patient field the patient's; both are 2
            // because the Practice constructor adds one visit after each patient.
            QCOMPARE(line.key, QStringLiteral("2"));
            QCOMPARE(line.patient, qint64(2));
        }
    }

    // An examination text saved twice: the line names the file and both
    // versions, and both are there to read.
    void textWrittenOverKeepsItsFormerVersion()
    {
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        p.logIn();
        p.card().moveNext();
        p.card().visitClicked(0);
        Wizyta &visit = p.program.window<Wizyta>();
        WindowDriver(visit).box<QTabWidget>(QStringLiteral("tabs"))->setCurrentIndex(Wizyta::Interview);
        auto *editor = WindowDriver(visit).box<RichTextEdit>(QStringLiteral("interviewText"));
        // The history line and FileVersions name a file by its path relative to the application
        // folder, so the test works out the same form for visit 2's interview text.
        const QString relative = FileVersions::relativePath(
            p.installation.appDir(),
            ExaminationFiles::visitFile(p.installation.appDir(), ExaminationFiles::Text::Interview, 2));
        const QString path = p.installation.appDir() + relative;

        editor->setFocus();
        typeText(editor, QStringLiteral("kaszel"));
        // Leaving the Interview tab is what saves the text; no button is pressed. Without this
        // switch there would be no file to read on the next line.
        WindowDriver(visit).box<QTabWidget>(QStringLiteral("tabs"))->setCurrentIndex(Wizyta::General);
        const QByteArray first = fileBytes(path);
        QVERIFY(!first.isEmpty());
        // The first save creates the file, and with no former version to replace there is no line.
        // Only the second save, of "kaszel suchy", gives one.
        QCOMPARE(p.lines(HistoryEvent::FileReplaced).size(), 0);

        WindowDriver(visit).box<QTabWidget>(QStringLiteral("tabs"))->setCurrentIndex(Wizyta::Interview);
        editor->setFocus();
        typeText(editor, QStringLiteral(" suchy"));
        WindowDriver(visit).box<QTabWidget>(QStringLiteral("tabs"))->setCurrentIndex(Wizyta::General);
        const QByteArray second = fileBytes(path);
        QVERIFY(second != first);

        const QList<Line> replaced = p.lines(HistoryEvent::FileReplaced);
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.first().field, relative);
        // The line holds the SHA-256 of each content, not the text. The same hash is what
        // FileVersions::read() takes below to fetch a version, so these values must match the
        // file's bytes exactly.
        QCOMPARE(replaced.first().before, FileVersions::sha256(first));
        QCOMPARE(replaced.first().after, FileVersions::sha256(second));
        QCOMPARE(replaced.first().patient, qint64(2));
        QCOMPARE(replaced.first().user, QStringLiteral("Admin"));
        // read() gives an optional, so the comparison fails both for other content and for no
        // content at all.
        QCOMPARE(FileVersions::read(p.installation.appDir(), relative, replaced.first().before), std::optional(first));
        QCOMPARE(FileVersions::read(p.installation.appDir(), relative, replaced.first().after), std::optional(second));
        // A finished replacement leaves no pending note; one left here would be taken up again at
        // a later login.
        QVERIFY(FileVersions::pending(p.installation.appDir()).isEmpty());

        // The history's detail of the line shows both texts side by side.
        QPair<QString, QString> panes = replacedFilePanes(p);
        QVERIFY2(panes.first.contains(QStringLiteral("kaszel")) && !panes.first.contains(QStringLiteral("suchy")),
                 qPrintable(panes.first));
        QCOMPARE(panes.first, LineDetail::plainText(first));
        QVERIFY2(panes.second.contains(QStringLiteral("suchy")), qPrintable(panes.second));
        QCOMPARE(panes.second, LineDetail::plainText(second));

        // A kept copy that is no gzip, or gives back other content, is said
        // to be damaged; the version still in the file reads as before.
        const QString kept = FileVersions::folder(p.installation.appDir()) + QLatin1Char('/') + replaced.first().before
                             + QStringLiteral(".gz");
        // The bytes begin like a gzip header but no compressed data follows, so the failure comes
        // in unpacking and not from a missing file. The space after \x08 also ends the hex escape.
        QVERIFY(putBytes(kept, "\x1f\x8b\x08 to nie jest gzip"));
        panes = replacedFilePanes(p);
        QCOMPARE(panes.first, LineDetail::damagedVersion());
        QCOMPARE(panes.second, LineDetail::plainText(second));
        // keep() files the other text under its own hash; renaming it to the first version's hash
        // gives a copy that unpacks well but holds the wrong content. Only a check of the content
        // against the name can find this. The old copy has to be removed first, since
        // QFile::rename() doesn't overwrite an existing file.
        QVERIFY(FileVersions::keep(p.installation.appDir(), "{\\rtf1 inny tekst}"));
        QVERIFY(QFile::remove(kept));
        QVERIFY(QFile::rename(FileVersions::folder(p.installation.appDir()) + QLatin1Char('/')
                                  + FileVersions::sha256("{\\rtf1 inny tekst}") + QStringLiteral(".gz"),
                              kept));
        QCOMPARE(replacedFilePanes(p).first, LineDetail::damagedVersion());
        // A version never kept is said to be so.
        QVERIFY(QFile::remove(kept));
        // Absence and damage have different messages, so the reader of the history can tell a
        // version that isn't there from one that can't be relied on.
        QCOMPARE(replacedFilePanes(p).first, LineDetail::missingVersion());
    }

    // A workstation killed at each step of replacing a text: after its next
    // login the replacement has exactly one line if the file was replaced,
    // none if it was not, and no note is left.
    void killDuringAReplacementLeavesItsLine_data()
    {
        // stepsDone counts the steps finished before the kill: keeping the former version, noting
        // the replacement, renaming the new file into place, writing the line. replaced says which
        // content the file then has. The rename is the turning point, so it is false for 1 and 2
        // and true for 3 and 4. The names must match those in QFETCH.
        QTest::addColumn<int>("stepsDone");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("killed after keeping the former version") << 1 << false;
        QTest::newRow("killed after noting the replacement") << 2 << false;
        QTest::newRow("killed after the rename") << 3 << true;
        QTest::newRow("killed after the line") << 4 << true;
    }
    void killDuringAReplacementLeavesItsLine()
    {
        QFETCH(int, stepsDone);
        QFETCH(bool, replaced);
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        const QString appDir = p.installation.appDir();
        const QString path = ExaminationFiles::visitFile(appDir, ExaminationFiles::Text::Interview, 2);
        const QString relative = FileVersions::relativePath(appDir, path);
        const QByteArray first = "{\\rtf1 kaszel}";
        const QByteArray second = "{\\rtf1 kaszel suchy}";
        // putBytes() needs the folder to exist, and nothing has been saved for this visit yet.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(putBytes(path, first));

        // The steps of PracticeFileWriter::write, up to the kill.
        const FileVersions::Note note{
            .patient = 2,
            .since = p.program.historyContext().currentTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")),
            .user = QStringLiteral("ewa")};
        // Only the copy is made: no note, and the file is untouched. The login then has nothing to
        // take up and must write no line.
        if (stepsDone == 1)
            QVERIFY(FileVersions::keep(appDir, first));
        if (stepsDone >= 2) {
            // replace() does the first three steps in one call and leaves its note pending, which
            // is the state after a kill at step 3. Step 2 is made from it by putting the first
            // text back, so that a note exists for a file that was not replaced.
            const auto replacement = FileVersions::replace(appDir, path, second, note);
            QVERIFY(replacement && !replacement->noteFile.isEmpty());
            QCOMPARE(FileVersions::pending(appDir).size(), 1);
            if (stepsDone == 2)
                QVERIFY(putBytes(path, first)); // the rename had not come
        }
        // The line is already written but the note is still there. The login must recognise the
        // line and only clear the note; otherwise the replacement would appear twice.
        if (stepsDone == 4)
            QVERIFY(p.program.appendHistory({.event = HistoryEvent::FileReplaced,
                                             .patient = 2,
                                             .field = relative,
                                             .before = FileVersions::sha256(first),
                                             .after = FileVersions::sha256(second)}));

        // The next start's login, and the same work once more: a line is written once.
        p.logIn();
        // The login has already done this work, so a second run must change nothing. The counts
        // below are therefore exact: one line for 3 and 4, none for 1 and 2.
        PracticeFileWriter::writeMissingLines(p.program);
        const QList<Line> lines = p.lines(HistoryEvent::FileReplaced);
        QCOMPARE(lines.size(), replaced ? 1 : 0);
        QCOMPARE(fileBytes(path), replaced ? second : first);
        if (replaced) {
            QCOMPARE(lines.first().field, relative);
            QCOMPARE(lines.first().before, FileVersions::sha256(first));
            QCOMPARE(lines.first().after, FileVersions::sha256(second));
            QCOMPARE(lines.first().patient, qint64(2));
            // Only here does the line come from the note. For step 4 the test wrote it through
            // appendHistory(), which was given no user.
            if (stepsDone == 3)
                QCOMPARE(lines.first().user, QStringLiteral("ewa"));
            QCOMPARE(FileVersions::read(appDir, relative, lines.first().before), std::optional(first));
        }
        QVERIFY(FileVersions::pending(appDir).isEmpty());
        const std::unique_ptr<Database> database = p.installation.openDatabase(Schema::mainDatabase());
        QVERIFY(database && database->checkHistory().fits());
    }

    // "Eksportuj dane pacjenta", "Importuj dane pacjenta" and "Kopiuj bazę
    // danych" each name the file; the card ones their patient.
    void cardFilesAndTheDatabaseCopyAreLogged()
    {
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        p.logIn();
        p.card().moveNext();
        // The answer has to be set before the action is triggered, because the action asks for the
        // file name while it runs.
        const auto run = [&p](const char *action, const QString &file) {
            p.installation.dialogs.answerText(file);
            p.card().findChild<QAction *>(QLatin1String(action))->trigger();
        };
        const QString cardFile = QDir(p.installation.root()).filePath(QStringLiteral("zolkiewska.kar"));
        const QString copy = QDir(p.installation.root()).filePath(QStringLiteral("kopia.mdb"));
        run("mnuEksportuj", cardFile);
        // Importing the card just exported adds a new patient instead of overwriting the old one.
        // The practice has 1 and 2, so the import's line must name 3, while the export's names 2.
        run("mnuImportuj", cardFile);
        run("mnuKopiujBaze", copy);
        QVERIFY(QFile::exists(copy));
        // An error shown by any of the three actions would appear here, so an empty list means
        // that they ran without a message.
        QCOMPARE(p.installation.dialogs.messages(), QStringList());

        const QList<Line> exported = p.lines(HistoryEvent::CardExported);
        QCOMPARE(exported.size(), 1);
        QCOMPARE(exported.first().patient, qint64(2));
        QCOMPARE(exported.first().key, QStringLiteral("2"));
        // The direction shows in the field used: a file written stands in after, a file read in
        // before. Paths are compared in the platform's own notation.
        QCOMPARE(exported.first().after, QDir::toNativeSeparators(cardFile));
        const QList<Line> imported = p.lines(HistoryEvent::CardImported);
        QCOMPARE(imported.size(), 1);
        QCOMPARE(imported.first().patient, qint64(3));
        QCOMPARE(imported.first().table, QStringLiteral("Pacjenci"));
        QCOMPARE(imported.first().before, QDir::toNativeSeparators(cardFile));
        const QList<Line> copied = p.lines(HistoryEvent::DatabaseCopied);
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied.first().after, QDir::toNativeSeparators(QFileInfo(copy).absoluteFilePath()));
        QCOMPARE(copied.first().user, QStringLiteral("Admin"));
    }

    // A backup taken in "Kopia zapasowa..." is noted in the practice's
    // history; a restore from the command line in the restored installation's.
    void backupAndRestoreAreLogged()
    {
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        p.logIn();
        p.card().findChild<QAction *>(QStringLiteral("mnuKopiaZapasowa"))->trigger();
        const WindowDriver driver(p.program.window<KopiaZapasowa>(), p.installation.dialogs);
        const QString passphrase = QStringLiteral("Żaglówka na Śniardwach");
        driver.type(QStringLiteral("Haslo"), passphrase);
        driver.type(QStringLiteral("Powtorz"), passphrase);
        driver.click(QStringLiteral("WykonajTeraz"));
        // The date and time in the name are constants, so the test relies on the installation's
        // clock standing at 10:30 on 15 June 2009 and not on the real time.
        const QString file = p.installation.root() + QStringLiteral("/gabinet-kopie/kurandis-2009-06-15-1030.kbk");
        QCOMPARE(p.installation.dialogs.lastMessage(), QStringLiteral("Kopia zapasowa zapisana i sprawdzona: ") + file);
        const QList<Line> backups = p.lines(HistoryEvent::BackupMade);
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups.first().after, QDir::toNativeSeparators(file));
        QCOMPARE(backups.first().user, QStringLiteral("Admin"));

        const QString passphraseFile = p.installation.root() + QStringLiteral("/haslo-kopii.txt");
        QFile written(passphraseFile);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(passphrase.toUtf8() + "\n");
        // Closed before the restore, which opens the file by its path and would otherwise find the
        // passphrase still in the buffer.
        written.close();
        const QString restored = p.installation.root() + QStringLiteral("/odtworzona");
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QCOMPARE(BackupCommands::restore({QStringLiteral("--passphrase-file"), passphraseFile, file, restored},
                                         outStream, errStream),
                 0);
        // The stream may still hold text in its buffer; without the flush err could look empty
        // although the command had reported something.
        errStream.flush();
        QVERIFY2(err.isEmpty(), qPrintable(err));
        const std::unique_ptr<Database> database =
            Database::open(restored + QStringLiteral("/dane/lekovia.mdb"), p.program.installation.databasePassword);
        QVERIFY(database);
        // The restored database may bring lines of its own from the backup, so the restore's line
        // is looked for at the end, as the last one written.
        const std::unique_ptr<RecordSet> history =
            database->openRecordSet(QStringLiteral("Historia"), RecordSet::Snapshot);
        QVERIFY(history && history->moveLast());
        QCOMPARE(history->text(QStringLiteral("Zdarzenie")), HistoryEvent::Restored);
        QCOMPARE(history->text(QStringLiteral("Po")), QDir::toNativeSeparators(file));
        // Nobody is logged in on the command line, so the name ends in the command's own mark;
        // what stands before it is left open.
        QVERIFY(history->text(QStringLiteral("Uzytkownik")).endsWith(QStringLiteral("(kurandis-restore)")));
        QCOMPARE(history->text(QStringLiteral("Stanowisko")), HistoryContext::defaultWorkstation());
    }

    // A user created in "Admin", renamed and removed in the list of users:
    // each a line of its own in pass.mdb, beside the store's record lines.
    void userChangesAreNamedInTheUsersFile()
    {
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        p.logIn();
        Admin &admin = p.program.window<Admin>();
        admin.openForCreation();
        const WindowDriver adminDriver(admin, p.installation.dialogs);
        QTest::mouseClick(adminDriver.box<QCheckBox>(QStringLiteral("Check2")), Qt::LeftButton);
        adminDriver.type(QStringLiteral("Text1"), QStringLiteral("Ewa"));
        adminDriver.type(QStringLiteral("Text2"), QStringLiteral("Kot-tajne-7"));
        adminDriver.type(QStringLiteral("Text3"), QStringLiteral("Kot-tajne-7"));
        adminDriver.click(QStringLiteral("OK"));

        BazaHas &list = p.program.window<BazaHas>();
        list.open();
        const WindowDriver listDriver(list, p.installation.dialogs);
        list.grid()->setCurrentCell(1, 0);
        QCOMPARE(list.selectedName(), QStringLiteral("Ewa"));
        // Answers for the dialogs are queued before each click: the new name for the change, a yes
        // for the removal. The row is selected again after the rename and its name checked, so
        // that the removal can't hit another user.
        p.installation.dialogs.answerText(QStringLiteral("Ewelina"));
        listDriver.click(QStringLiteral("Zmień"));
        list.grid()->setCurrentCell(1, 0);
        QCOMPARE(list.selectedName(), QStringLiteral("Ewelina"));
        p.installation.dialogs.answerConfirm(true);
        listDriver.click(QStringLiteral("Usuń"));

        // p.lines() reads the main database; changes to users are logged in the user database, so
        // its history table is opened separately.
        StoredTable history(p.installation, Schema::userDatabase(), Schema::historyTable());
        QStringList named;
        const QStringList events = history.texts(QStringLiteral("Zdarzenie"));
        const QStringList befores = history.texts(QStringLiteral("Przed"));
        const QStringList afters = history.texts(QStringLiteral("Po"));
        const QStringList users = history.texts(QStringLiteral("Uzytkownik"));
        for (qsizetype i = 0; i < events.size(); ++i) {
            // The filter goes by position in HistoryEvent::all(): UserCreated and what follows it,
            // less two events named here. Record lines stand earlier and drop out, as does an
            // unknown event with index -1. The order of all() therefore matters, and a new event
            // placed after UserCreated would pass as well.
            if (HistoryEvent::all().indexOf(events.at(i)) >= HistoryEvent::all().indexOf(HistoryEvent::UserCreated)
                && events.at(i) != HistoryEvent::FieldKept && events.at(i) != HistoryEvent::FileReplaced) {
                named << events.at(i) + QLatin1Char(' ') + befores.at(i) + QLatin1Char('>') + afters.at(i);
                QCOMPARE(users.at(i), QStringLiteral("Admin"));
            }
        }
        // Each entry reads event, before, ">" and after. A creation has nothing before and a
        // removal nothing after, while the rename shows both: "Ewa>Ewelina".
        QCOMPARE(named, (QStringList{HistoryEvent::UserCreated + QStringLiteral(" >2"),
                                     HistoryEvent::UserRenamed + QStringLiteral(" Ewa>Ewelina"),
                                     HistoryEvent::UserRemoved + QStringLiteral(" Ewelina>")}));
        // The password is in no history line, nor anywhere in the file as typed.
        QVERIFY(!fileBytes(p.installation.dataDir() + Schema::userDatabase()).contains("Kot-tajne-7"));
    }

    void printoutNamesItselfAndItsPatient()
    {
        Practice p;
        QVERIFY2(p.installation.isValid(), qPrintable(p.installation.error()));
        p.logIn();
        p.card().moveNext();
        DrukOpisu &printout = p.program.window<DrukOpisu>();
        printout.open();
        // The choice of the full printout is part of the line: it appears as "(Pełny)" after the
        // title in the field checked below.
        WindowDriver(printout).box<QCheckBox>(QStringLiteral("Pelny"))->setChecked(true);
        QTest::mouseClick(WindowDriver(printout).box<QPushButton>(QStringLiteral("Drukuj")), Qt::LeftButton);
        // One job must have reached the installation's printers, so that the line stands for a
        // real printout and not just for the button pressed.
        QCOMPARE(p.installation.printers.count(), 1);

        const QList<Line> printed = p.lines(HistoryEvent::Printed);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.first().field, QStringLiteral("Informacja o pacjencie (Pełny)"));
        QCOMPARE(printed.first().patient, qint64(2));
        QCOMPARE(printed.first().table, QStringLiteral("Pacjenci"));
        QCOMPARE(printed.first().key, QStringLiteral("2"));
        QCOMPARE(printed.first().user, QStringLiteral("Admin"));
    }
};

// Supplies main() with the application object the windows need. The moc file is included after it
// because the class is defined in this source file and must be complete before moc's code refers
// to it.
QTEST_MAIN(HistoryEventsTest)
#include "HistoryEventsTest.moc"
