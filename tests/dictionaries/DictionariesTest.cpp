/*
 * Drives the dictionary windows by simulated typing and clicks, then checks the windows, the
 * recorded dialogs and the stored tables against each other. An insertion starts with a function
 * registered under a name in DictionaryTargets. The test sets DictionaryTarget, opens a table in a
 * window, finds an entry and clicks "Wstaw", and the entry reaches that function, which saves it
 * into a record through FieldInsertion. The target has to be registered before that click, and
 * dialog answers have to be queued before the click that asks. The tests share one Program, whose
 * CurrentLevel, DictionaryTarget and DictionaryBillLine steer the windows, and it is built anew
 * for each test and each data row.
 */
#include "app/Program.h"
#include "dictionaries/BazaChor.h"
#include "dictionaries/BazaNazw.h"
#include "dictionaries/DictionaryOpeners.h"
#include "dictionaries/DictionaryTargets.h"
#include "dictionaries/FieldInsertion.h"
#include "app/RecordNavigator.h"
#include "dictionaries/ULICA.h"
#include "dictionaries/ULICA1.h"
#include "app/PatientSearch.h"
#include "store/Database.h"
#include "support/SearchedCard.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/WindowDriver.h"
#include "support/Typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

const QString f2 = QStringLiteral("f2.mdb");
const QString mainDb = QStringLiteral("lekovia.mdb");

// Reads through a StoredTable of its own and not through the window, so a comparison proves what
// was stored and not just what is displayed. Tests use positions in the result as list rows, so
// the order matters as well as the content.
QStringList entries(TestInstallation &installation, const QString &file, const QString &table,
                    const QString &field = "Haslo")
{
    return StoredTable(installation, file, table).texts(field);
}

// Adds the records in the order given, which the tests on letter-case twins rely on. A QVERIFY
// that fails here marks the test as failed but returns from this helper alone, so the calling test
// still runs on.
void append(TestInstallation &installation, const QString &file, const QString &table,
            const QList<QList<std::pair<QString, QString>>> &records)
{
    StoredTable stored(installation, file, table);
    for (const auto &record : records) {
        QVariantMap fields;
        for (const auto &[field, value] : record)
            fields.insert(field, value);
        QVERIFY(stored.add(fields) > 0);
    }
}

// QTest delivers the mouse events before mouseClick returns, so callers check the result on the
// next line without waiting for an event loop.
void click(DictionaryWindow &window, const QString &button)
{
    auto *b = WindowDriver(window).box<QPushButton>(button);
    QVERIFY2(b, qPrintable(button));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Taken from the label itself, so that comparing it with currentEntry() shows whether the bar kept
// up with the window.
QString caption(DictionaryWindow &window)
{
    return WindowDriver(window).box<QLabel>(QStringLiteral("navigatorCaption"))->text();
}

// Gives -1 when the list has no current row, because an invalid model index reports that row.
int listRow(DictionaryWindow &window)
{
    return WindowDriver(window).box<QTableView>(QStringLiteral("list"))->currentIndex().row();
}

// A caller's field as the card and the visit window keep one: a box bound to
// a field of the current record, filled by a dictionary target.
struct FakeField {
    // Must stay declared before record: the initialiser of record uses db, and members are
    // destroyed in reverse order, so the record set goes before its database.
    std::unique_ptr<Database> db;
    std::unique_ptr<RecordSet> record;
    QLineEdit box;

    FakeField(Program &program, const QString &file, const QString &table)
        : db(program.openDatabase(file)), record(db ? db->openRecordSet(table) : nullptr)
    {
        // An empty table gets one blank record, so that the targets have a record to write into. A
        // table that already has records is left as it is.
        if (record && record->isEmpty()) {
            record->addNew();
            record->update();
            record->requery();
        }
    }
    // Queries again before reading, so the result reflects the table and not text the record set
    // may still hold from the last write.
    QString stored(const QString &field) const
    {
        record->requery();
        return record->text(field);
    }
    // Appends with a separator, or replaces with none given.
    void registerAs(Program &program, const QString &target, const QString &field,
                    std::optional<QString> separator, DictionaryTargets::FollowUp followUp = {})
    {
        // The function keeps a pointer to this object, so it must not outlive it. Passing the box
        // as owner takes care of that: the target goes when the box is destroyed, and the box,
        // declared last, is destroyed before record and db.
        program.window<DictionaryTargets>().registerTarget(
            target,
            [this, field, separator](const DictionaryEntry &entry) {
                // Joins onto the text in the box, not onto the stored field, so a test that needs
                // earlier text must put it in the box. With ", " the box "jod" and the entry
                // "penicylina" give "jod, penicylina", while an empty box gives "penicylina" with
                // no separator. An empty separator still appends; std::nullopt is what replaces.
                const QString text = separator ? FieldInsertion::joined(box.text(), entry.haslo, *separator)
                                               : entry.haslo;
                box.setText(text);
                FieldInsertion::saveField(*record, field, text);
                box.setCursorPosition(int(text.size()));
            },
            DictionaryTargets::Writes::Record, followUp, &box);
    }
};


} // namespace

class DictionariesTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after each test function, and again for each data
    // row, so rows can't see one another's changes.
    void init();
    void cleanup();

    // A slot ending in _data is not run as a test. QtTest calls it to fill the table of rows and
    // then runs the slot of the same name once for each row.
    void prefixSearchFollowsTyping_data();
    void prefixSearchFollowsTyping();
    void listAndBarFollowEachOther();
    void insertIntoCardField_data();
    void insertIntoCardField();
    void enterBeepsThenInserts();
    void insertWithoutKnownTargetOnlyCloses_data();
    void insertWithoutKnownTargetOnlyCloses();
    void drugThenDose();
    void priceListFillsBillLine();
    void diseaseInsertsTextOnly();
    void addEntryToGeneralDictionary();
    void addEntryWithSecondValue_data();
    void addEntryWithSecondValue();
    void refusedEntryLeavesListUnchanged();
    void changeEntry_data();
    void changeEntry();
    void changeShownStatisticalNumber();
    void deleteShownOfCaseTwins_data();
    void deleteShownOfCaseTwins();
    void diseaseSearchBoxes();
    void missingTableLeavesEmptyUsableWindow();
    void nameLookupMovesCard();
    void targetRegistry();
    void openers_data();
    void openers();

private:
    // Owns the installation that program() reaches into, so references to the program or its
    // windows must not be kept past cleanup().
    std::unique_ptr<TestInstallation> m_inst;
    Program &program() { return m_inst->program(); }
};

void DictionariesTest::init()
{
    m_inst = std::make_unique<TestInstallation>();
    QVERIFY2(m_inst->isValid(), qPrintable(m_inst->error()));
    // At this level targets that write to a record take effect. Level "1" is the reader, for whom
    // they are skipped, and the tests about readers set it themselves.
    program().CurrentLevel = QStringLiteral("2");
}

// Drops the installation before the next init(). Left to the assignment there, the old one would
// still exist while the new one is being built, since make_unique runs first.
void DictionariesTest::cleanup()
{
    m_inst.reset();
}

void DictionariesTest::prefixSearchFollowsTyping_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");

    QTest::newRow("letter case ignored") << "Leki" << "asp" << "ASPIRYNA 500";
    QTest::newRow("polish capitals find small letters") << "Wyksz" << "ŚREDNIE T" << "średnie techniczne";
    QTest::newRow("apostrophe is a letter") << "Leki" << "d'a" << "D'Artagnan 5 mg";
    QTest::newRow("wildcards are letters") << "Leki" << "50%" << "50% glukoza";
    // "amo" finds the drug, "amox" matches nothing, and the window stays on what "amo" had found.
    QTest::newRow("no match keeps the last found") << "Leki" << "amoxx" << "Amoksycylina 500 mg";
    // Three letters and three backspaces leave the box empty, and an empty prefix leads back to
    // the first entry of the table.
    QTest::newRow("erased box finds the first") << "Wyksz" << "gim\b\b\b" << "podstawowe";
}

void DictionariesTest::prefixSearchFollowsTyping()
{
    QFETCH(QString, table);
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    // Two of these begin with "asp". ASPIRYNA 500 is stored first, so it is the one expected for
    // that prefix.
    append(*m_inst, f2, "Leki", {{{"Haslo", "50% glukoza"}}, {{"Haslo", "D'Artagnan 5 mg"}},
                                   {{"Haslo", "ASPIRYNA 500"}}, {{"Haslo", "aspargin"}}});

    ULICA &window = program().window<ULICA>();
    window.open(f2, table);
    // Keys go in one at a time because each of them is a search, and some rows depend on what an
    // earlier, shorter prefix found.
    for (const QChar ch : typed) {
        if (ch == '\b')
            QTest::keyClick(window.firstBox(), Qt::Key_Backspace);
        else
            typeText(window.firstBox(), QString(ch));
    }
    QCOMPARE(window.currentEntry(), entry);
    QCOMPARE(caption(window), entry);
    // The list shows the entries in stored order, so the position of the entry in the table has to
    // equal the selected row.
    QCOMPARE(entries(*m_inst, f2, table).indexOf(entry), listRow(window));
}

void DictionariesTest::listAndBarFollowEachOther()
{
    BazaChor &window = program().window<BazaChor>();
    window.open(f2, "Choroby");
    const QStringList names = entries(*m_inst, f2, "Choroby");
    const QStringList numbers = entries(*m_inst, f2, "Choroby", "Cena");
    auto *list = WindowDriver(window).box<QTableView>("list");

    // An item view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates. The third row is clicked, so names[2] and numbers[2] must follow.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    QCOMPARE(window.currentEntry(), names[2]);
    QCOMPARE(WindowDriver(window).box<QLineEdit>("valueBox")->text(), numbers[2]);

    // Going on from the last entry stays on the last, and going back from the first stays on the
    // first. The bar and the list have to agree at both ends.
    QTest::mouseClick(WindowDriver(window).box<QWidget>("lastButton"), Qt::LeftButton);
    QTest::mouseClick(WindowDriver(window).box<QWidget>("nextButton"), Qt::LeftButton);
    QCOMPARE(caption(window), names.last());
    QCOMPARE(listRow(window), names.size() - 1);
    QTest::mouseClick(WindowDriver(window).box<QWidget>("firstButton"), Qt::LeftButton);
    QTest::mouseClick(WindowDriver(window).box<QWidget>("previousButton"), Qt::LeftButton);
    QCOMPARE(caption(window), names.first());
    QCOMPARE(listRow(window), 0);
}

// Nothing is typed in this test, so the inserted text is the first entry of the table:
// "penicylina", "BCG (gruźlica)" or "podstawowe". The column "after" is the whole field once the
// separator and the earlier text are taken into account.
void DictionariesTest::insertIntoCardField_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("after");

    QTest::newRow("allergies empty") << "Foto.Text13" << "Alergie" << "Uczulony" << "" << "2" << "penicylina";
    QTest::newRow("allergies filled") << "Foto.Text13" << "Alergie" << "Uczulony" << "jod" << "3"
                                      << "jod, penicylina";
    // The level is empty here and the entry is still written, so it is not enough to be below "2"
    // to be held back; the reader row uses "1".
    QTest::newRow("vaccinations filled") << "Foto.Text14" << "Szczepienia" << "Szczep" << "Hib" << ""
                                         << "Hib, BCG (gruźlica)";
    QTest::newRow("education replaced") << "Foto.Text22" << "Wyksz" << "Wyksz" << "wyższe" << "2" << "podstawowe";
    QTest::newRow("reader writes nothing") << "Foto.Text13" << "Alergie" << "Uczulony" << "jod" << "1" << "jod";
}

void DictionariesTest::insertIntoCardField()
{
    QFETCH(QString, target);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, level);
    QFETCH(QString, after);

    FakeField card(program(), mainDb, "Pacjenci");
    // The earlier text goes into both the record and the box, because the target joins onto the
    // box while the check afterwards reads the record.
    QVERIFY(FieldInsertion::saveField(*card.record, field, before));
    card.box.setText(before);
    // Education holds one value, so its target replaces: "wyższe" becomes "podstawowe". The other
    // fields collect entries separated by ", ".
    card.registerAs(program(), target, field, target == "Foto.Text22" ? std::nullopt : std::optional(QString(", ")));
    program().CurrentLevel = level;

    ULICA &window = program().window<ULICA>();
    program().DictionaryTarget = target;
    window.open(f2, table);
    QVERIFY(window.isVisible());
    click(window, "Wstaw");

    // The window closes for the reader too, although nothing was written.
    QVERIFY(!window.isVisible());
    QCOMPARE(card.stored(field), after);
    QCOMPARE(card.box.text(), after);
    // In the reader's row the target never runs, and the cursor is at the end because setText()
    // above left it there.
    QCOMPARE(card.box.cursorPosition(), int(after.size()));
}

// Return in the search box does what "Wstaw" does, with one beep added. The field starts empty, so
// "lateks" is stored without a separator.
void DictionariesTest::enterBeepsThenInserts()
{
    FakeField card(program(), mainDb, "Pacjenci");
    card.registerAs(program(), "Foto.Text13", "Uczulony", QString(", "));
    program().DictionaryTarget = "Foto.Text13";
    ULICA &window = program().window<ULICA>();
    window.open(f2, "Alergie");
    typeText(window.firstBox(), "lat");
    QTest::keyClick(window.firstBox(), Qt::Key_Return);

    QCOMPARE(m_inst->dialogs.beeps(), 1);
    QCOMPARE(card.stored("Uczulony"), QString("lateks"));
    QVERIFY(!window.isVisible());
}

// None of these names equals the registered "Foto.Text13" exactly, so insertion finds no function
// to call.
void DictionariesTest::insertWithoutKnownTargetOnlyCloses_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("empty, as after the dose") << "";
    QTest::newRow("not in the table") << "Foto.Text99";
    QTest::newRow("letter case counts") << "foto.text13";
}

void DictionariesTest::insertWithoutKnownTargetOnlyCloses()
{
    QFETCH(QString, target);
    FakeField card(program(), mainDb, "Pacjenci");
    card.registerAs(program(), "Foto.Text13", "Uczulony", QString(", "));
    program().DictionaryTarget = target;
    ULICA &window = program().window<ULICA>();
    window.open(f2, "Alergie");
    click(window, "Wstaw");
    QVERIFY(!window.isVisible());
    // QString treats null and empty as equal, so this holds for a field that was never filled as
    // well as for an emptied one. An unknown target also passes without a message.
    QCOMPARE(card.stored("Uczulony"), QString());
    QVERIFY(m_inst->dialogs.shown().isEmpty());
}

// Prescribing takes two insertions in one window. The follow-up of the drug target switches the
// window to "Dawki" and sets the dose target; the follow-up of the dose target names no table, so
// the window closes, the target is cleared and the callback runs. The stored text grows from "A"
// to "A - 2x1", then "A - 2x1B" and "A - 2x1B - 1x1".
void DictionariesTest::drugThenDose()
{
    {
        // The inner block destroys the record set and the database before append() opens the same
        // file.
        auto db = program().openDatabase(f2);
        auto drugs = db->openRecordSet("Leki");
        // Goes back to the first record after each removal and stops when moveFirst() finds none,
        // so it also copes with an empty table.
        while (drugs->moveFirst())
            drugs->remove();
    }
    append(*m_inst, f2, "Leki", {{{"Haslo", "A"}}, {{"Haslo", "B"}}});
    FakeField visit(program(), mainDb, "wizyta");
    int broughtToFront = 0;
    // QString() is an empty separator, not a missing one, so a second drug is added straight after
    // the first dose. With std::nullopt it would replace the earlier prescription.
    visit.registerAs(program(), DictionaryTargets::drug(), "Leki", QString(),
                     {QStringLiteral("Dawki"), DictionaryTargets::dose(), {}});
    visit.registerAs(program(), DictionaryTargets::dose(), "Leki", FieldInsertion::doseSeparator(),
                     {{}, QString(), [&] { ++broughtToFront; }});
    ULICA &window = program().window<ULICA>();

    const auto prescribe = [&](const QString &drug, const QString &dose) {
        program().DictionaryTarget = "Wizyta.Text3a";
        window.open(f2, "Leki");
        typeText(window.firstBox(), drug);
        click(window, "Wstaw");
        // The window stays for the dose, its search box as it was.
        QVERIFY(window.isVisible());
        QCOMPARE(window.table(), QString("Dawki"));
        QCOMPARE(program().DictionaryTarget, QString("Wizyta.Text3b"));
        QCOMPARE(window.firstBox()->text(), drug);
        QCOMPARE(window.currentEntry(), entries(*m_inst, f2, "Dawki").first());
        // The box still holds the drug, so without clearing it the dose would be typed behind it,
        // as "A2x1".
        window.firstBox()->clear();
        typeText(window.firstBox(), dose);
        click(window, "Wstaw");
        QVERIFY(!window.isVisible());
        QCOMPARE(program().DictionaryTarget, QString());
    };
    prescribe("A", "2x1");
    QCOMPARE(visit.stored("Leki"), QString("A - 2x1"));
    prescribe("B", "1x1");
    QCOMPARE(visit.stored("Leki"), QString("A - 2x1B - 1x1"));
    QCOMPARE(broughtToFront, 2);

    // A reader goes through the same steps with nothing written.
    program().CurrentLevel = "1";
    prescribe("A", "1x1");
    QCOMPARE(visit.stored("Leki"), QString("A - 2x1B - 1x1"));
    // The follow-up action runs for the reader as well; it does not depend on anything having been
    // written.
    QCOMPARE(broughtToFront, 3);
}

void DictionariesTest::priceListFillsBillLine()
{
    FakeField visit(program(), mainDb, "wizyta");
    // Reads DictionaryBillLine when an entry is inserted, not when the target is registered, which
    // is why the line may still be chosen after the window is open. It holds visit by reference,
    // so no insertion may follow once this test has returned.
    program().window<DictionaryTargets>().registerTarget(DictionaryTargets::billLine(), [&](const DictionaryEntry &e) {
        FieldInsertion::saveBillLine(*visit.record, program().DictionaryBillLine, e);
    });
    ULICA1 &window = program().window<ULICA1>();
    program().DictionaryTarget = "Wizyta.Text3a";
    window.open(f2, "ceny");
    // The line is counted from zero and the fields from one: 2 fills Poz3 and Cena3 and leaves
    // Poz1 empty.
    program().DictionaryBillLine = 2;
    typeText(window.firstBox(), "wizyta d");
    QCOMPARE(WindowDriver(window).box<QLineEdit>("valueBox")->text(), QString("200.00"));
    click(window, "Wstaw");

    QVERIFY(!window.isVisible());
    QCOMPARE(visit.stored("Poz3"), QString("Wizyta domowa"));
    QCOMPARE(visit.stored("Cena3"), QString("200.00"));
    QCOMPARE(visit.stored("Poz1"), QString());
}

void DictionariesTest::diseaseInsertsTextOnly()
{
    FakeField card(program(), mainDb, "Pacjenci");
    // Only the box is given this text, and the stored result still begins with it, since the
    // target joins onto the box.
    card.box.setText("Cholera");
    card.registerAs(program(), "Foto.Text5", "choroby", QString(", "));
    program().DictionaryTarget = "Foto.Text13"; // not read by the disease dictionary
    BazaChor &window = program().window<BazaChor>();
    window.open(f2, "Choroby");
    typeText(window.firstBox(), "kamica n");
    // The window knows the number of the disease, yet only the name is added to the field.
    QCOMPARE(window.currentValue(), QString("N20"));
    click(window, "Wstaw");
    QVERIFY(!window.isVisible());
    QCOMPARE(card.stored("choroby"), QString("Cholera, Kamica nerkowa"));
}

// Text equal to the current entry is added again here, unlike in the windows with a second value.
// The new entry becomes current, and its row equals the old number of entries because rows count
// from zero.
void DictionariesTest::addEntryToGeneralDictionary()
{
    ULICA &window = program().window<ULICA>();
    window.open(f2, "Dawki");
    const QStringList before = entries(*m_inst, f2, "Dawki");
    typeText(window.firstBox(), "2x1"); // present already: added again
    click(window, "Dopisz");
    QCOMPARE(entries(*m_inst, f2, "Dawki"), before + QStringList{"2x1"});
    QCOMPARE(window.currentEntry(), QString("2x1"));
    QCOMPARE(listRow(window), before.size());

    // An empty or blank box adds nothing.
    for (const QString &typed : {QString(), QStringLiteral("   ")}) {
        window.firstBox()->setText(typed);
        click(window, "Dopisz");
    }
    QCOMPARE(entries(*m_inst, f2, "Dawki"), before + QStringList{"2x1"});
    QVERIFY(m_inst->dialogs.shown().isEmpty());
}

// A message appears when a new name comes without its second value. An empty name, or one equal to
// the current entry, is passed over silently even if a value was given. Typing "Wizyta domowa"
// makes that entry current, so 10 does not become a second price for it.
void DictionariesTest::addEntryWithSecondValue_data()
{
    QTest::addColumn<bool>("diseases");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("added");

    QTest::newRow("price missing") << false << "Szczepienie" << "" << "Proszę wpisac cene" << false;
    QTest::newRow("price given") << false << "Szczepienie" << "35,50" << "" << true;
    QTest::newRow("price list: text is the current entry") << false << "Wizyta domowa" << "10" << "" << false;
    QTest::newRow("price list: price without a name") << false << "" << "10" << "" << false;
    QTest::newRow("number missing") << true << "Dżuma" << "" << "Proszę wpisać nr statystyczny" << false;
    QTest::newRow("number given") << true << "Dżuma" << "A20" << "" << true;
    QTest::newRow("diseases: text is the current entry") << true << "Cholera" << "" << "" << false;
    QTest::newRow("diseases: number without a name") << true << "" << "A20" << "" << false;
    // Equal apart from letter case is not the current entry.
    QTest::newRow("other letter case is new") << true << "cholera" << "A00.1" << "" << true;
}

void DictionariesTest::addEntryWithSecondValue()
{
    QFETCH(bool, diseases);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(bool, added);
    const QString table = diseases ? "Choroby" : "ceny";
    // Both branches of the conditional need a common type, so one is cast to the base class and
    // the other converts by itself.
    DictionaryWindow *window = diseases ? static_cast<DictionaryWindow *>(&program().window<BazaChor>())
                                        : &program().window<ULICA1>();
    window->open(f2, table);
    const QStringList before = entries(*m_inst, f2, table);

    // The first box has to be filled first: typing in the disease box empties the number box, so
    // the other order would lose the number.
    typeText(window->firstBox(), first);
    typeText(window->secondBox(), second);
    click(*window, "Dopisz");

    QCOMPARE(m_inst->dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(m_inst->dialogs.shown().first().title, Dialogs::programTitle());
    const QStringList after = entries(*m_inst, f2, table);
    QCOMPARE(after.size(), before.size() + (added ? 1 : 0));
    if (added) {
        QCOMPARE(after.last(), first);
        QCOMPARE(entries(*m_inst, f2, table, "Cena").last(), second);
        QCOMPARE(window->currentEntry(), first);
        QCOMPARE(WindowDriver(*window).box<QLineEdit>("valueBox")->text(), second);
    }
}

// After a refused record the table, the current entry and the list model are checked separately,
// because a row could be left in the view although nothing was stored.
void DictionariesTest::refusedEntryLeavesListUnchanged()
{
    ULICA &window = program().window<ULICA>();
    window.open(f2, "Alergie");
    const QStringList before = entries(*m_inst, f2, "Alergie");
    typeText(window.firstBox(), "jo");
    const QString tooLong(256, QChar('x')); // more than a text field holds
    window.firstBox()->setText(tooLong);
    click(window, "Dopisz");
    QCOMPARE(entries(*m_inst, f2, "Alergie"), before);
    QCOMPARE(window.currentEntry(), QString("jod"));
    QCOMPARE(window.list().view()->model()->rowCount(), before.size());

    // Still usable: the next entry goes in.
    window.firstBox()->setText("orzechy");
    click(window, "Dopisz");
    QCOMPARE(entries(*m_inst, f2, "Alergie"), before + QStringList{"orzechy"});
}

// "Kurz" and "KURZ" differ in letter case alone, which the search ignores. The rows prove that the
// record being shown changes, and not the first one that would match its text.
void DictionariesTest::changeEntry_data()
{
    QTest::addColumn<bool>("priceList");
    QTest::addColumn<bool>("lastShown"); // else the first of the letter-case twins
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("after");

    const QStringList twins{"mleko", "Kurz", "KURZ"};
    QTest::newRow("empty answer changes nothing") << false << true << "" << twins;
    QTest::newRow("second twin shown: it changes") << false << true << "roztocza" << QStringList{"mleko", "Kurz", "roztocza"};
    QTest::newRow("first twin shown: it changes") << false << false << "roztocza" << QStringList{"mleko", "roztocza", "KURZ"};
    QTest::newRow("price list the same") << true << true << "Kurz domowy" << QStringList{"mleko", "Kurz", "Kurz domowy"};
}

void DictionariesTest::changeEntry()
{
    QFETCH(bool, priceList);
    QFETCH(bool, lastShown);
    QFETCH(QString, answer);
    QFETCH(QStringList, after);
    const QString table = priceList ? "ceny" : "Alergie";
    auto db = program().openDatabase(f2);
    auto set = db->openRecordSet(table);
    while (set->moveFirst())
        set->remove();
    db.reset();
    append(*m_inst, f2, table, {{{"Haslo", "mleko"}}, {{"Haslo", "Kurz"}}, {{"Haslo", "KURZ"}}});

    DictionaryWindow *window = priceList ? static_cast<DictionaryWindow *>(&program().window<ULICA1>())
                                         : &program().window<ULICA>();
    window->open(f2, table);
    const QString shown = lastShown ? "KURZ" : "Kurz";
    // The buttons reach an exact record where a search would stop at the first twin: from "mleko"
    // one step forward is "Kurz", and the last entry is "KURZ".
    QTest::mouseClick(WindowDriver(*window).box<QWidget>(lastShown ? "lastButton" : "nextButton"), Qt::LeftButton);
    QCOMPARE(window->currentEntry(), shown);
    // The question is asked during the click, so its answer must be waiting beforehand.
    m_inst->dialogs.answerText(answer);
    click(*window, "Zmień");

    QCOMPARE(m_inst->dialogs.shown().size(), 1);
    QCOMPARE(m_inst->dialogs.shown().first().text, QString("Podaj nową wartość"));
    QCOMPARE(m_inst->dialogs.shown().first().title, QString("Zmiana"));
    QCOMPARE(m_inst->dialogs.shown().first().extra, shown);
    QCOMPARE(entries(*m_inst, f2, table), after);
    // The window is back on the first entry afterwards, even when the empty answer changed
    // nothing.
    QCOMPARE(window->currentEntry(), QString("mleko"));
}

// For diseases "Zmień" asks for the statistical number and not the name. The numbers x99 and X99
// are twins too, and with "Druga" shown just its own X99 becomes Z00.
void DictionariesTest::changeShownStatisticalNumber()
{
    append(*m_inst, f2, "Choroby", {{{"Haslo", "Pierwsza"}, {"Cena", "x99"}}, {{"Haslo", "Druga"}, {"Cena", "X99"}}});
    BazaChor &window = program().window<BazaChor>();
    window.open(f2, "Choroby");
    typeText(window.firstBox(), "Druga");
    QCOMPARE(window.currentValue(), QString("X99"));
    m_inst->dialogs.answerText("Z00");
    click(window, "Zmień");
    const QStringList numbers = entries(*m_inst, f2, "Choroby", "Cena");
    QCOMPARE(numbers.mid(numbers.size() - 2), (QStringList{"x99", "Z00"}));
    QCOMPARE(m_inst->dialogs.shown().first().extra, QString("X99"));
}

void DictionariesTest::deleteShownOfCaseTwins_data()
{
    QTest::addColumn<bool>("priceList");
    QTest::addColumn<bool>("lastShown");
    QTest::newRow("first twin shown") << false << false;
    QTest::newRow("second twin shown") << false << true;
    QTest::newRow("price list, second twin shown") << true << true;
}

// The first twin is reached by typing, which ignores letter case and stops at the earlier record;
// the second needs the button for the last entry.
void DictionariesTest::deleteShownOfCaseTwins()
{
    QFETCH(bool, priceList);
    QFETCH(bool, lastShown);
    const QString table = priceList ? "ceny" : "Alergie";
    append(*m_inst, f2, table, {{{"Haslo", "Pyłek ambrozji"}}, {{"Haslo", "PYŁEK AMBROZJI"}}});
    const QStringList before = entries(*m_inst, f2, table);
    DictionaryWindow *window = priceList ? static_cast<DictionaryWindow *>(&program().window<ULICA1>())
                                         : &program().window<ULICA>();
    window->open(f2, table);
    if (lastShown)
        QTest::mouseClick(WindowDriver(*window).box<QWidget>("lastButton"), Qt::LeftButton);
    else
        typeText(window->firstBox(), "pyłek a");
    const QString shown = lastShown ? "PYŁEK AMBROZJI" : "Pyłek ambrozji";
    QCOMPARE(window->currentEntry(), shown);
    click(*window, "Usuń");

    QStringList expected = before;
    // The comparison is exact and the twins were appended at the end, so searching from the back
    // finds the appended record.
    expected.removeAt(before.lastIndexOf(shown));
    QCOMPARE(entries(*m_inst, f2, table), expected);
    QCOMPARE(window->currentEntry(), expected.first());
    // Deletion takes place without asking for confirmation.
    QVERIFY(m_inst->dialogs.shown().isEmpty());
}

void DictionariesTest::diseaseSearchBoxes()
{
    BazaChor &window = program().window<BazaChor>();
    window.open(f2, "Choroby");
    // The second box searches the numbers, and the entry it finds is the disease belonging to that
    // number.
    typeText(window.secondBox(), "k8");
    QCOMPARE(window.currentEntry(), QString("Kamica żółciowa"));
    typeText(window.firstBox(), "gruź");
    QCOMPARE(window.currentEntry(), QString("Gruźlica płuc"));
    QCOMPARE(window.secondBox()->text(), QString()); // typing in the disease box empties the number box
    QTest::mouseClick(window.firstBox(), Qt::LeftButton);
    QCOMPARE(window.firstBox()->text(), QString());
    QCOMPARE(window.currentEntry(), QString("Gruźlica płuc")); // emptying is no search

    click(window, "Anuluj");
    QVERIFY(!window.isVisible());
}

// Without a table the window still opens, with no rows, and its buttons do nothing. "Wstaw" closes
// it and leaves the field empty although its target is registered, as there is no entry to pass
// on.
void DictionariesTest::missingTableLeavesEmptyUsableWindow()
{
    FakeField text(program(), mainDb, "Pacjenci");
    text.registerAs(program(), "Wywiad", "Uczulony", QString());
    program().DictionaryTarget = "Wywiad";
    ULICA &window = program().window<ULICA>();
    window.open("Wywiad.mdb", "7"); // no phrase table 7
    QVERIFY(window.isVisible());
    QCOMPARE(window.list().view()->model()->rowCount(), 0);
    typeText(window.firstBox(), "abc");
    click(window, "Dopisz");
    click(window, "Zmień"); // no entry: no question either
    click(window, "Usuń");
    QVERIFY(m_inst->dialogs.shown().isEmpty());
    click(window, "Wstaw");
    QVERIFY(!window.isVisible());
    QCOMPARE(text.stored("Uczulony"), QString());

    // A phrase table made by the examination texts works like any other.
    auto db = program().openDatabase("Wywiad.mdb");
    QVERIFY(db->createTextTable("7", Schema::phraseTableFields()));
    db.reset();
    // Opening again picks up the table created in the meantime. The stored entry has no trace of
    // the "abc" typed earlier, so the search box starts out empty.
    window.open("Wywiad.mdb", "7");
    typeText(window.firstBox(), "bez zmian");
    click(window, "Dopisz");
    QCOMPARE(entries(*m_inst, "Wywiad.mdb", "7"), QStringList{"bez zmian"});
}

// The lookup window finds a name by its beginning, while the card searches on from its own patient
// for names containing the text. The two can therefore end on different people, and the steps
// below depend on where the previous one left the card.
void DictionariesTest::nameLookupMovesCard()
{
    append(*m_inst, mainDb, "Pacjenci",
           {{{"Nazwisko", "Kowalski"}, {"Imie", "Jan"}},
            {{"Nazwisko", "Nowak"}, {"Imie", "Anna"}},
            {{"Nazwisko", "Kowalska"}, {"Imie", "Anna"}},
            {{"Nazwisko", "Kowalska"}, {"Imie", "Zofia"}},
            {{"Nazwisko", "Nowakowska-Kowalska"}, {"Imie", "Annabella"}}});
    SearchedCard card(program());
    BazaNazw &window = program().window<BazaNazw>();
    window.setTarget(&card);
    window.open(mainDb, "pacjenci");

    typeText(window.firstBox(), "kowalsk");
    QCOMPARE(window.currentEntry(), QString("Kowalski"));
    // Both boxes count together here: of those beginning with "kowalsk", the first whose first
    // name begins with "z" is Kowalska Zofia.
    typeText(window.secondBox(), "z");
    QCOMPARE(window.currentEntry() + ' ' + window.currentValue(), QString("Kowalska Zofia"));
    click(window, "Wyszukaj");
    QVERIFY(!window.isVisible());
    QCOMPARE(card.shown(), QString("Kowalska Zofia"));
    QCOMPARE(card.shows, 1);

    // Surname and first name are each contained, so the double-barrelled
    // Annabella matches Kowalska Anna too; the card goes on after its patient.
    window.open(mainDb, "pacjenci");
    typeText(window.firstBox(), "KOWALSKA");
    QCOMPARE(window.currentValue(), QString("Anna"));
    QTest::keyClick(window.firstBox(), Qt::Key_Return);
    QCOMPARE(m_inst->dialogs.beeps(), 1);
    QCOMPARE(card.shown(), QString("Nowakowska-Kowalska Annabella"));

    // After the last match the card offers to start again.
    window.open(mainDb, "pacjenci");
    typeText(window.firstBox(), "kowalska");
    // The card stands on the last of the five, so no match is left after it. Agreeing to start
    // again leads past Kowalski, which doesn't contain "kowalska", to Kowalska Anna.
    m_inst->dialogs.answerConfirm(true);
    click(window, "Wyszukaj");
    QCOMPARE(m_inst->dialogs.messages().size(), 1);
    QCOMPARE(card.shown(), QString("Kowalska Anna"));
}

void DictionariesTest::targetRegistry()
{
    DictionaryTargets &targets = program().window<DictionaryTargets>();
    QStringList got;
    auto owner = std::make_unique<QObject>();
    targets.registerTarget("Foto.Text13", [&](const DictionaryEntry &e) { got << "record:" + e.haslo; },
                           DictionaryTargets::Writes::Record, {}, owner.get());
    targets.registerTarget("Wywiad", [&](const DictionaryEntry &e) { got << "text:" + e.haslo; },
                           DictionaryTargets::Writes::Text);

    program().CurrentLevel = "1";
    DictionaryTargets::FollowUp next{"x", "y", {}};
    // For the reader a record target counts as found, so the result is true, but its function is
    // not called. The follow-up passed in is still overwritten with the target's own empty one,
    // which is why the window may close.
    QVERIFY(targets.insert("Foto.Text13", {"jod", {}}, &next));
    QVERIFY(next.closesWindow());
    QVERIFY(targets.insert("Wywiad", {"bez zmian", {}}));
    program().CurrentLevel = "2";
    QVERIFY(targets.insert("Foto.Text13", {"jod", {}}));
    // The reader's attempt left nothing behind, so the text target comes first and the record
    // target follows after the level was raised.
    QCOMPARE(got, (QStringList{"text:bez zmian", "record:jod"}));

    owner.reset(); // its window is gone: the target with it
    QVERIFY(!targets.isRegistered("Foto.Text13"));
    QVERIFY(!targets.insert("Foto.Text13", {"jod", {}}));
    QCOMPARE(got.size(), 2);
}

// The gesture is a card field, "drugs", or a word and a number. An empty window means that nothing
// may open, and the target "before" or the bill line -1 means that the opener must leave the
// preset value alone. For phrases the field number is the table name, and 0 is refused.
void DictionariesTest::openers_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("billLine");

    QTest::newRow("card Wyksz") << "Wyksz" << "ULICA" << "f2.mdb" << "Wyksz" << "Foto.Text22" << -1;
    QTest::newRow("card Uczulony") << "Uczulony" << "ULICA" << "f2.mdb" << "Alergie" << "Foto.Text13" << -1;
    QTest::newRow("card Szczep") << "Szczep" << "ULICA" << "f2.mdb" << "Szczepienia" << "Foto.Text14" << -1;
    QTest::newRow("card choroby") << "choroby" << "BazaChor" << "f2.mdb" << "Choroby" << "Foto.Text5" << -1;
    QTest::newRow("card Nazwisko keeps the target") << "Nazwisko" << "BazaNazw" << "lekovia.mdb" << "pacjenci"
                                                    << "before" << -1;
    QTest::newRow("card field without one") << "Imie" << "" << "" << "" << "before" << -1;
    QTest::newRow("visit drugs") << "drugs" << "ULICA" << "f2.mdb" << "Leki" << "Wizyta.Text3a" << -1;
    QTest::newRow("bill line 5") << "bill 5" << "ULICA1" << "f2.mdb" << "ceny" << "Wizyta.Text3a" << 5;
    QTest::newRow("interview field 3") << "Wywiad 3" << "ULICA" << "Wywiad.mdb" << "3" << "Wywiad" << -1;
    QTest::newRow("examination field 12") << "BadanieF 12" << "ULICA" << "Badanie.mdb" << "12" << "BadanieF" << -1;
    QTest::newRow("additional field 1") << "BadanieD 1" << "ULICA" << "Dodatkowe.mdb" << "1" << "BadanieD" << -1;
    QTest::newRow("field number 0") << "Wywiad 0" << "" << "" << "" << "before" << -1;
}

void DictionariesTest::openers()
{
    QFETCH(QString, gesture);
    QFETCH(QString, window);
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, target);
    QFETCH(int, billLine);

    SearchedCard card(program());
    program().DictionaryTarget = "before";
    program().DictionaryBillLine = -1;
    const QStringList words = gesture.split(' ');
    if (gesture == "drugs")
        DictionaryOpeners::openDrugs(program());
    else if (words.first() == "bill")
        DictionaryOpeners::openPriceList(program(), words.last().toInt());
    else if (words.size() == 2)
        QVERIFY(DictionaryOpeners::openPhrases(program(), words.first(), words.last().toInt()) == !window.isEmpty());
    else
        QVERIFY(DictionaryOpeners::openForCardField(program(), gesture, card) == !window.isEmpty());

    QCOMPARE(program().DictionaryTarget, target);
    QCOMPARE(program().DictionaryBillLine, billLine);
    QList<DictionaryWindow *> shown;
    // The casts give the list one element type, which the braces need. Hidden windows are asked
    // too, so an opener that showed a second window would be noticed.
    for (DictionaryWindow *w : {static_cast<DictionaryWindow *>(&program().window<ULICA>()),
                                static_cast<DictionaryWindow *>(&program().window<ULICA1>()),
                                static_cast<DictionaryWindow *>(&program().window<BazaChor>()),
                                static_cast<DictionaryWindow *>(&program().window<BazaNazw>())})
        if (w->isVisible())
            shown << w;
    QCOMPARE(shown.size(), window.isEmpty() ? 0 : 1);
    // Stops before shown.first(), which requires a list that isn't empty.
    if (window.isEmpty())
        return;
    QCOMPARE(shown.first()->objectName(), window);
    QCOMPARE(shown.first()->windowTitle(), QString("Dane"));
    QCOMPARE(shown.first()->databaseFile(), file);
    QCOMPARE(shown.first()->table(), table);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(DictionariesTest)
#include "DictionariesTest.moc"
