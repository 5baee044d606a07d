#include "app/Program.h"
#include "patients/Foto.h"
#include "store/HistoryContext.h"
#include "store/Schema.h"
#include "support/CardFixture.h"
#include "support/StoredTable.h"
#include "support/Typing.h"
#include "support/WindowDriver.h"
#include "support/Workstation.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

// A field of the card typed into and left is one change in the history: one
// line with the value before the first keystroke and the value left, written
// when the field is left; other changes have their lines at once.
class FieldHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void typedAndLeftGivesOneLine_data();
    void typedAndLeftGivesOneLine();
    void pasteAndUndoAreChangesOfTheirOwn();
    void twoWorkstationsTypeIntoOneCard_data() { TestInstallation::addStorageRows(); }
    void twoWorkstationsTypeIntoOneCard();
    void nextStartClosesWhatAnEndedRunLeftOpen_data();
    void nextStartClosesWhatAnEndedRunLeftOpen();
};

namespace {

struct Lines {
    StoredTable history;
    StoredTable open;
    int before = 0;

    explicit Lines(TestInstallation &installation)
        : history(installation, Schema::mainDatabase(), Schema::historyTable()),
          open(installation, Schema::mainDatabase(), Schema::openEditsTable()), before(history.count())
    {
    }
    // The lines written since this was made, as "field: before -> after (workstation)".
    QStringList written() const
    {
        QStringList lines;
        const QStringList fields = history.texts(QStringLiteral("Pole"));
        const QStringList befores = history.texts(QStringLiteral("Przed"));
        const QStringList afters = history.texts(QStringLiteral("Po"));
        const QStringList events = history.texts(QStringLiteral("Zdarzenie"));
        const QStringList workstations = history.texts(QStringLiteral("Stanowisko"));
        for (int i = before; i < fields.size(); ++i) {
            lines << QStringLiteral("%1 %2: %3 -> %4 (%5)")
                         .arg(events[i], fields[i], befores[i], afters[i], workstations[i]);
        }
        return lines;
    }
};

// Types `keys` into the focused box, '\b' as Backspace.
void typeKeys(QWidget *box, const QString &keys)
{
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            typeText(box, QString(key));
    }
}

QString here()
{
    return HistoryContext::defaultWorkstation();
}

} // namespace

void FieldHistoryTest::typedAndLeftGivesOneLine_data()
{
    QTest::addColumn<bool>("overType");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("typed over") << true << QStringLiteral("Kowalska")
                                << QStringList{QStringLiteral("zmiana Nazwisko: Nowak -> Kowalska (%1)").arg(here())};
    QTest::newRow("corrected while typed") << false << QStringLiteral("-Lsi\b\bis")
                                           << QStringList{QStringLiteral("zmiana Nazwisko: Nowak -> Nowak-Lis (%1)").arg(here())};
    // Typed back to what it held: nothing changed, so the history has nothing to say.
    QTest::newRow("typed back") << false << QStringLiteral("ski\b\b\b") << QStringList();
}

void FieldHistoryTest::typedAndLeftGivesOneLine()
{
    QFETCH(bool, overType);
    QFETCH(QString, keys);
    QFETCH(QStringList, lines);
    CardFixture card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.loadAs());
    QVERIFY(card.show());
    Lines history(card.installation);
    card.driver->enter(QStringLiteral("Nazwisko"));
    QLineEdit *surname = card.box(QStringLiteral("Nazwisko"));
    if (overType)
        surname->selectAll();
    else
        surname->end(false);
    for (const QChar key : keys) {
        typeKeys(surname, QString(key));
        // Every keystroke is stored at once; the field is still being typed.
        QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), surname->text());
        QCOMPARE(history.written(), QStringList());
    }
    QCOMPARE(history.open.count(), 1);
    card.driver->leave(QStringLiteral("Nazwisko"));
    QCOMPARE(history.written(), lines);
    QCOMPARE(history.open.count(), 0);
    QCOMPARE(history.history.texts(QStringLiteral("Uzytkownik")).last(), QStringLiteral("Admin"));
}

// A paste and an undo are each a change as a whole, with its line at once;
// the typing before them is left first, so the lines run value after value.
void FieldHistoryTest::pasteAndUndoAreChangesOfTheirOwn()
{
    CardFixture card({cardPatient(QStringLiteral("Nowak"))});
    QVERIFY(card.loadAs());
    QVERIFY(card.show());
    Lines history(card.installation);
    card.driver->enter(QStringLiteral("Nazwisko"));
    QLineEdit *surname = card.box(QStringLiteral("Nazwisko"));
    surname->end(false);
    typeText(surname, QStringLiteral("a"));
    QApplication::clipboard()->setText(QStringLiteral("-Lis"));
    QTest::keyClick(surname, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(surname->text(), QStringLiteral("Nowaka-Lis"));
    QCOMPARE(history.written(), (QStringList{QStringLiteral("zmiana Nazwisko: Nowak -> Nowaka (%1)").arg(here()),
                                             QStringLiteral("zmiana Nazwisko: Nowaka -> Nowaka-Lis (%1)").arg(here())}));
    QCOMPARE(history.open.count(), 0);
    QTest::keyClick(surname, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(surname->text() != QLatin1String("Nowaka-Lis"));
    QCOMPARE(card.stored(1, QStringLiteral("Nazwisko")).toString(), surname->text());
    QCOMPARE(history.written().size(), 3);
    QCOMPARE(history.written().last(),
             QStringLiteral("zmiana Nazwisko: Nowaka-Lis -> %1 (%2)").arg(surname->text(), here()));
    // Leaving after them has nothing more to write.
    card.driver->leave(QStringLiteral("Nazwisko"));
    QCOMPARE(history.written().size(), 3);
}

// Each workstation's typing is its own: neither closes the other's field,
// nor does a third workstation starting meanwhile; each line names its desk.
void FieldHistoryTest::twoWorkstationsTypeIntoOneCard()
{
    KURANDIS_FETCH_STORAGE(storage);
    CardFixture card({cardPatient(QStringLiteral("Nowak"))}, storage);
    QVERIFY(card.installation.isValid());
    Workstation other(card.installation);
    other.program.historyContext().workstation = QStringLiteral("RECEPCJA");
    Foto *a = card.loadAs();
    QVERIFY(a);
    other.program.loadMainWindows();
    other.program.completeLogin(QStringLiteral("Admin"), QStringLiteral("2"));
    Foto *b = &other.program.window<Foto>();
    WindowDriver desk(*b, other.dialogs);
    Lines history(card.installation);

    QVERIFY(card.show());
    card.driver->type(QStringLiteral("Kasa"), QStringLiteral("Śląska"));
    QVERIFY(desk.show()); // the card of A stays where it was, its field not left
    desk.type(QStringLiteral("NIP"), QStringLiteral("123"));
    QCOMPARE(card.stored(1, QStringLiteral("Kasa")).toString(), QStringLiteral("Śląska"));
    QCOMPARE(card.stored(1, QStringLiteral("NIP")).toString(), QStringLiteral("123"));
    QCOMPARE(history.open.count(), 2);

    Workstation third(card.installation);
    third.program.historyContext().workstation = QStringLiteral("GABINET 2");
    QVERIFY(third.program.openDatabase(Schema::mainDatabase()));
    QCOMPARE(history.open.count(), 2);

    desk.leave(QStringLiteral("NIP"));
    QCOMPARE(history.written(), QStringList{QStringLiteral("zmiana NIP:  -> 123 (RECEPCJA)")});
    QVERIFY(card.show());
    card.driver->leave(QStringLiteral("Kasa"));
    QCOMPARE(history.written(), (QStringList{QStringLiteral("zmiana NIP:  -> 123 (RECEPCJA)"),
                                             QStringLiteral("zmiana Kasa:  -> Śląska (%1)").arg(here())}));
    QCOMPARE(history.open.count(), 0);
    QVERIFY(other.dialogs.shown().isEmpty());
    QVERIFY(card.dialogs().shown().isEmpty());
}

void FieldHistoryTest::nextStartClosesWhatAnEndedRunLeftOpen_data()
{
    QTest::addColumn<QString>("workstation");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("closed");
    QTest::newRow("this workstation, killed an hour ago") << here() << 0 << true;
    QTest::newRow("another workstation, typing now") << QStringLiteral("RECEPCJA") << 0 << false;
    QTest::newRow("another workstation, never came back") << QStringLiteral("RECEPCJA") << 3 << true;
}

void FieldHistoryTest::nextStartClosesWhatAnEndedRunLeftOpen()
{
    QFETCH(QString, workstation);
    QFETCH(int, daysAgo);
    QFETCH(bool, closed);
    CardFixture card({cardPatient(QStringLiteral("Nowak-Lis"))});
    QVERIFY(card.installation.isValid());
    Lines history(card.installation);
    // Left as a run that ended while "ewa" typed "-Lis" would leave it.
    const QDateTime typed = card.program().clock().now().addSecs(-3600).addDays(-daysAgo);
    QVERIFY(history.open.add({{QStringLiteral("Sesja"), QStringLiteral("an ended run")},
                              {QStringLiteral("Stanowisko"), workstation},
                              {QStringLiteral("Uzytkownik"), QStringLiteral("ewa")},
                              {QStringLiteral("Tabela"), QStringLiteral("Pacjenci")},
                              {QStringLiteral("Klucz"), QStringLiteral("1")},
                              {QStringLiteral("Pacjent"), 1},
                              {QStringLiteral("Pole"), QStringLiteral("Nazwisko")},
                              {QStringLiteral("Przed"), QStringLiteral("Nowak")},
                              {QStringLiteral("CzasUTC"), typed.toUTC().toString(Qt::ISODateWithMs)},
                              {QStringLiteral("CzasLok"), typed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}}));

    // The program's first opening of the file, at the start.
    Workstation next(card.installation);
    QVERIFY(next.program.openDatabase(Schema::mainDatabase()));
    QCOMPARE(history.open.count(), closed ? 0 : 1);
    if (!closed) {
        QCOMPARE(history.written(), QStringList());
        return;
    }
    QCOMPARE(history.written(),
             QStringList{QStringLiteral("zmiana Nazwisko: Nowak -> Nowak-Lis (%1)").arg(workstation)});
    // Under the name and the time of the typing, not of the run that closed it.
    QCOMPARE(history.history.texts(QStringLiteral("Uzytkownik")).last(), QStringLiteral("ewa"));
    QCOMPARE(history.history.texts(QStringLiteral("CzasUTC")).last(), typed.toUTC().toString(Qt::ISODateWithMs));
    // A second start finds nothing more to close.
    Workstation after(card.installation);
    QVERIFY(after.program.openDatabase(Schema::mainDatabase()));
    QCOMPARE(history.written().size(), 1);
}

QTEST_MAIN(FieldHistoryTest)
#include "FieldHistoryTest.moc"
