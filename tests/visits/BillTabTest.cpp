/*
 * Drives a BillTab through typed keys, focus changes and clicks, and checks each result twice: as
 * the box shows it and as a second connection reads it from the database file. Each test builds
 * its own Bill, whose constructor stores a visit record first and only then binds and loads the
 * form. No test asks for a save, so the stored values also show that a change is written as soon
 * as it is made. Tests about leaving a box must first call showActive().
 */
#include "BillTest.h"

#include "app/Amount.h"
#include "app/BoundForm.h"
#include "dictionaries/DictionaryTargets.h"
#include "dictionaries/ULICA1.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/NumberLocale.h"
#include "support/TestInstallation.h"
#include "support/Typing.h"
#include "visits/BillRules.h"
#include "visits/BillTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

const QString mainDb = QStringLiteral("lekovia.mdb");

// Expected amounts are written with a point and turned here to the program's separator, so "36.60"
// becomes "36,60" where that is a comma. Every point is replaced, which is why dates such as
// "05.05.98" are compared without it.
QString local(QString text)
{
    return text.replace(QLatin1Char('.'), Amount::decimalSeparator());
}

// The bill tab bound, as the visit window binds it, to a visit record of a
// fresh installation, with a user of the given level logged in.
struct Bill {
    // The order of these members matters: form and tab are built from the installation's program,
    // and on destruction they go first, then the record set the form points to, then its database,
    // and the installation last.
    TestInstallation installation;
    std::unique_ptr<Database> db;
    std::unique_ptr<RecordSet> visits;
    BoundForm form{installation.program()};
    BillTab tab{installation.program(), form};
    int visitId = 0;

    // The stored pairs are field names and texts put in the record before the form sees it. If the
    // database or the record cannot be had, the constructor returns early with visitId 0 and the
    // form unbound.
    explicit Bill(const QString &level = QStringLiteral("2"), const QList<std::pair<QString, QString>> &stored = {})
    {
        Program &program = installation.program();
        program.CurrentUser = QStringLiteral("Admin");
        program.CurrentLevel = level;
        db = program.openDatabase(mainDb);
        visits = db ? db->openRecordSet(QStringLiteral("wizyta")) : nullptr;
        if (!visits || !visits->addNew())
            return;
        // The counter is taken while the new record is being edited; stored() later finds the
        // record in the file by this number.
        visitId = visits->counterValue().toInt();
        for (const auto &[field, value] : stored)
            visits->setValue(field, value);
        // The record is written and made current before the form is bound, so the prepared values
        // count as loaded data and not as pending edits.
        visits->update();
        visits->moveLast();
        form.setRecordSet(visits.get());
        form.load();
    }

    QLineEdit *box(const QString &name) const { return tab.findChild<QLineEdit *>(name); }
    // The name must be that of an existing line edit, since findChild() gives null for an unknown
    // one and the result is used at once.
    QString shown(const QString &name) const { return box(name)->text(); }
    // The field as another connection reads it from the file.
    QString stored(const QString &field)
    {
        // A connection opened anew for each call sees what has reached the file, not what the form
        // still holds. The text for a missing record keeps that case apart from an empty field.
        auto other = installation.program().openDatabase(mainDb);
        auto set = other->openRecordSet(QStringLiteral("wizyta"), RecordSet::Snapshot,
                                        Criterion::exactly(QStringLiteral("id"), visitId));
        return set && set->moveFirst() ? set->text(field) : QStringLiteral("<no record>");
    }
    void type(const QString &name, const QString &text) { typeText(box(name), text); }
    void erase(const QString &name)
    {
        // Selecting everything first makes the deletion one edit, so the bill goes from the full
        // text to the empty one without computing shorter prices between.
        QLineEdit *edit = box(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    void showActive()
    {
        tab.show();
        tab.activateWindow();
        // Focus moves between boxes only in an active window. On failure QVERIFY leaves just this
        // helper: the failure is recorded, but the calling test runs on.
        QVERIFY(QTest::qWaitForWindowActive(&tab));
    }
};

} // namespace

class BillTabTest : public QObject
{
    Q_OBJECT

private slots:
    void typedLinesComputeAndSave_data();
    void typedLinesComputeAndSave();
    void emptiedPriceEmptiesValue();
    void rateThatIsNoRateIsSaid();
    void leavingPriceRewritesIt_data();
    void leavingPriceRewritesIt();
    void keyboardOrderRunsLineByLine();
    void showingRecordRecomputesWithoutSaving();
    void storedPriceIsShownAsMoney();
    void computedBoxesTakeNoTyping();
    void tabShownDefaultsBillDates();
    void documentKindsAreExclusive();
    void priceListFillsLine();
    void firstServiceTakesFiftyTypedCharacters();
    void readOnlyLevelStoresNothing();
    void printoutTakesPatientFromBuyer();
};

void BillTabTest::typedLinesComputeAndSave_data()
{
    // Per line: quantity, price, rate, the value shown.
    QTest::addColumn<QList<QStringList>>("lines");
    QTest::addColumn<QStringList>("totals"); // net, VAT, gross

    using Rows = QList<QStringList>;
    // An empty rate adds nothing: 3 x 10 stays 30.00. With 22 in the next row the VAT is 6.60 and
    // the line shows 36.60.
    QTest::newRow("10 x 3 without VAT") << Rows{{"3", "10", "", "30.00"}} << QStringList{"30.00", "0.00", "30.00"};
    QTest::newRow("10 x 3 at 22 %") << Rows{{"3", "10", "22", "36.60"}} << QStringList{"30.00", "6.60", "36.60"};
    // Rounding differs between the totals: net is summed unrounded, 3 x 0.126 = 0.378, shown as
    // 0.38, while gross adds the rounded line values, 3 x 0.13 = 0.39. Net plus VAT therefore need
    // not equal gross. Both a comma and a point are taken as the decimal sign.
    QTest::newRow("three lines of 0.126 at 0 %")
        << Rows{{"1", "0,126", "0", "0.13"}, {"1", "0.126", "0", "0.13"}, {"1", "0,126", "0", "0.13"}}
        << QStringList{"0.38", "0.00", "0.39"};
    // Exempt and not-subject services are charged without VAT; a percent sign is the rate's own.
    QTest::newRow("1 x 4.00 exempt") << Rows{{"1", "4.00", "zw", "4.00"}} << QStringList{"4.00", "0.00", "4.00"};
    // Net is 4 + 20 + 100 + 10 = 134.00, and VAT comes from the last two lines alone, 23.00 + 0.80
    // = 23.80. Rates are taken in either letter case and with or without a space before the
    // percent sign.
    QTest::newRow("exempt, not subject, 23% and 8 %")
        << Rows{{"1", "4", "ZW", "4.00"}, {"2", "10", "np", "20.00"}, {"1", "100", "23%", "123.00"},
                {"1", "10", "8 %", "10.80"}}
        << QStringList{"134.00", "23.80", "157.80"};
}

void BillTabTest::typedLinesComputeAndSave()
{
    QFETCH(QList<QStringList>, lines);
    QFETCH(QStringList, totals);
    Bill bill;
    QVERIFY(bill.visits);
    // All lines are typed before anything is checked, because the expected totals hold for the
    // complete bill. Box names count from 1, the rows from 0.
    for (int i = 0; i < lines.size(); ++i) {
        const QString n = QString::number(i + 1);
        bill.type("Poz" + n, "Porada");
        bill.type("il" + n, lines[i][0]);
        bill.type("Cena" + n, lines[i][1]);
        bill.type("vatpr" + n, lines[i][2]);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString wart = "Wart" + QString::number(i + 1);
        QCOMPARE(bill.shown(wart), local(lines[i][3]));
        QCOMPARE(bill.stored(wart), local(lines[i][3]));
    }
    const QStringList fields{"Netto", "Vat", "Brutto"};
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(bill.shown(fields[i]), local(totals[i]));
        QCOMPARE(bill.stored(fields[i]), local(totals[i]));
    }
    // Quantity and service are stored just as typed; unlike the amounts they are not given two
    // decimals.
    QCOMPARE(bill.stored("il1"), lines[0][0]);
    QCOMPARE(bill.stored("Poz1"), QString("Porada"));
}

void BillTabTest::emptiedPriceEmptiesValue()
{
    Bill bill;
    bill.type("il1", "3");
    bill.type("Cena1", "10");
    bill.type("vatpr1", "22");
    bill.type("il2", "1");
    bill.type("Cena2", "5");
    QCOMPARE(bill.stored("Brutto"), local("41.60"));

    bill.erase("Cena1");
    QCOMPARE(bill.shown("Wart1"), QString());
    QCOMPARE(bill.stored("Wart1"), QString());
    QCOMPARE(bill.stored("Netto"), local("5.00"));
    QCOMPARE(bill.stored("Vat"), local("0.00"));
    QCOMPARE(bill.stored("Brutto"), local("5.00"));

    // A quantity made of letters does the same.
    bill.erase("il2");
    bill.type("il2", "x");
    QCOMPARE(bill.stored("Wart2"), QString());
    // With no line left to count, the totals are a written zero, unlike the line values, which are
    // empty.
    QCOMPARE(bill.stored("Brutto"), local("0.00"));
}

// A rate that is no rate leaves its line out of the totals, and leaving its box says so.
void BillTabTest::rateThatIsNoRateIsSaid()
{
    Bill bill;
    bill.showActive();
    bill.type("il1", "1");
    bill.type("Cena1", "10");
    bill.box("vatpr1")->setFocus();
    bill.type("vatpr1", "zwol");
    ScriptedDialogs &dialogs = bill.installation.dialogs;
    // Nothing may be said while the rate is still being typed, as its beginnings are often no rate
    // either: "z" on the way to "zw" is one. The refusal waits until the focus leaves the box.
    QVERIFY(dialogs.messages().isEmpty());
    bill.box("il2")->setFocus();
    QCOMPARE(dialogs.messages(), QStringList{BillRules::rateRefusal("zwol")});
    QVERIFY(dialogs.lastMessage().startsWith("Nieprawidłowa stawka VAT: \"zwol\""));
    QCOMPARE(bill.shown("Wart1"), QString());
    QCOMPARE(bill.stored("Brutto"), local("0.00"));
    // The refused text stays in the record as typed; just the line's value is withheld.
    QCOMPARE(bill.stored("vatpr1"), QString("zwol"));
}

void BillTabTest::leavingPriceRewritesIt_data()
{
    QTest::addColumn<QString>("typed");
    // "left" is the text the price box holds once the focus has gone, and "value" is the line's
    // value for a quantity of 2, so 7.50 gives 15.00. A price of letters is emptied, and the value
    // with it.
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("value");
    QTest::newRow("whole number") << "12" << local("12.00") << local("24.00");
    QTest::newRow("comma") << "7,5" << local("7.50") << local("15.00");
    QTest::newRow("letters") << "abc" << "" << "";
}

void BillTabTest::leavingPriceRewritesIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(QString, value);
    Bill bill;
    bill.showActive();
    bill.type("il1", "2");
    bill.box("Cena1")->setFocus();
    bill.type("Cena1", typed);
    // Tab is what leaves the box here: the price is rewritten as the focus passes to the rate, and
    // the rewritten text, not the typed one, must be in the file.
    QTest::keyClick(bill.box("Cena1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bill.box("vatpr1"));
    QCOMPARE(bill.shown("Cena1"), left);
    QCOMPARE(bill.stored("Cena1"), left);
    QCOMPARE(bill.stored("Wart1"), value);
}

void BillTabTest::keyboardOrderRunsLineByLine()
{
    Bill bill;
    bill.showActive();
    bill.box("Poz1")->setFocus();
    QStringList visited{"Poz1"};
    // Five boxes a line make ten steps from Poz1 to Poz3. The read-only value boxes are stops too.
    // The focus widget is asked for again at each step, since every Tab moves it.
    for (int step = 0; step < 10; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"Poz1", "il1", "Cena1", "vatpr1", "Wart1", "Poz2", "il2", "Cena2", "vatpr2",
                                   "Wart2", "Poz3"}));
}

void BillTabTest::showingRecordRecomputesWithoutSaving()
{
    // A record whose stored value disagrees with its amounts.
    Bill bill("2", {{"il1", "3"}, {"Cena1", "10"}, {"vatpr1", "22"}, {"Wart1", "99.00"}, {"Brutto", "99.00"}});
    // Loading computes 3 x 10 plus 22 % = 36.60 for the boxes only. The file keeps its 99.00 and
    // no edit is pending, so merely looking at an old bill does not change it.
    QCOMPARE(bill.shown("Wart1"), local("36.60"));
    QCOMPARE(bill.shown("Netto"), local("30.00"));
    QCOMPARE(bill.shown("Brutto"), local("36.60"));
    QCOMPARE(bill.stored("Wart1"), QString("99.00"));
    QVERIFY(!bill.form.editPending());

    // The next typed change stores the line and totals that are shown.
    bill.type("Poz1", "Porada");
    QCOMPARE(bill.stored("Wart1"), local("36.60"));
    QCOMPARE(bill.stored("Netto"), local("30.00"));
}

// A price stored with a point (the price list's own "120.00") shows with the
// comma of a Polish workstation, as the value beside it does, and is
// rewritten only with a change of the user's.
void BillTabTest::storedPriceIsShownAsMoney()
{
    // Must stand before the bill is built, because loading already writes the price in the
    // workstation's form. The expected texts can then spell out the comma.
    const NumberLocale polish(QStringLiteral("pl_PL"));
    Bill bill("2", {{"il1", "1"}, {"Cena1", "120.00"}, {"vatpr1", "8"}});
    QCOMPARE(bill.shown("Cena1"), QString("120,00"));
    QCOMPARE(bill.shown("Wart1"), QString("129,60"));
    QCOMPARE(bill.stored("Cena1"), QString("120.00"));
    QVERIFY(!bill.form.editPending());

    // Typing in an unrelated box is enough to store the price in its shown form. The gross is 120
    // plus 8 %, 129.60.
    bill.type("Poz1", "Porada lekarska");
    QCOMPARE(bill.stored("Cena1"), QString("120,00"));
    QCOMPARE(bill.stored("Brutto"), QString("129,60"));
}

void BillTabTest::computedBoxesTakeNoTyping()
{
    Bill bill;
    bill.type("il1", "1");
    bill.type("Cena1", "10");
    for (const QString name : {"Wart1", "Netto", "Vat", "Brutto"}) {
        // The flag is checked and a key is sent all the same. A "5" that got through would change
        // the stored amounts, which must remain 1 x 10 = 10.00.
        QVERIFY2(bill.box(name)->isReadOnly(), qPrintable(name));
        bill.type(name, "5");
    }
    QCOMPARE(bill.stored("Wart1"), local("10.00"));
    QCOMPARE(bill.stored("Brutto"), local("10.00"));
}

void BillTabTest::tabShownDefaultsBillDates()
{
    Bill empty;
    // The argument fills the visit date, while the issue date comes from the clock. Each is filled
    // only if its own field holds no date, as the garbled record shows, where one is replaced and
    // the other kept.
    empty.tab.defaultDates("05.05.98");
    QCOMPARE(empty.stored("DataWizyty"), QString("05.05.98"));
    QCOMPARE(empty.stored("DataWyst"), QString("15.06.09")); // the test clock's today
    QCOMPARE(empty.shown("DataWyst"), QString("15.06.09"));

    Bill dated("2", {{"DataWizyty", "01.02.98"}, {"DataWyst", "03.02.98"}});
    dated.tab.defaultDates("05.05.98");
    QCOMPARE(dated.stored("DataWizyty"), QString("01.02.98"));
    QCOMPARE(dated.stored("DataWyst"), QString("03.02.98"));

    // Text that is no date counts as none.
    Bill garbled("2", {{"DataWizyty", "jutro"}, {"DataWyst", "03.02.98"}});
    garbled.tab.defaultDates("05.05.98");
    QCOMPARE(garbled.stored("DataWizyty"), QString("05.05.98"));
    QCOMPARE(garbled.stored("DataWyst"), QString("03.02.98"));
}

void BillTabTest::documentKindsAreExclusive()
{
    Bill bill;
    auto *vat = bill.tab.findChild<QCheckBox *>("FakturaVat");
    auto *simple = bill.tab.findChild<QCheckBox *>("RachunekUproszczony");
    QCOMPARE(vat->text(), QString("Faktura VAT"));
    QCOMPARE(simple->text(), QString("Rachunek uproszczony"));
    QVERIFY(simple->isChecked() && !vat->isChecked());
    QTest::mouseClick(vat, Qt::LeftButton);
    QVERIFY(vat->isChecked() && !simple->isChecked());
    QVERIFY(bill.tab.isVatInvoice());
    // Clicking the ticked box does not leave both empty: it clears that box and ticks the other.
    // One kind is thus chosen at every step of this test.
    QTest::mouseClick(vat, Qt::LeftButton);
    QVERIFY(!vat->isChecked() && simple->isChecked());
    QTest::mouseClick(simple, Qt::LeftButton);
    QVERIFY(vat->isChecked() && !simple->isChecked());
}

void BillTabTest::priceListFillsLine()
{
    Bill bill;
    Program &program = bill.installation.program();
    QTest::keyClick(bill.box("Poz3"), Qt::Key_F2);
    ULICA1 &priceList = program.window<ULICA1>();
    QVERIFY(priceList.isVisible());
    QCOMPARE(program.DictionaryBillLine, 2);
    // The lower-case beginning is enough to reach "Wizyta domowa".
    typeText(priceList.firstBox(), "wizyta d");
    QTest::mouseClick(priceList.findChild<QPushButton *>("Wstaw"), Qt::LeftButton);
    QVERIFY(!priceList.isVisible());
    QCOMPARE(bill.shown("Poz3"), QString("Wizyta domowa"));
    QCOMPARE(bill.stored("Poz3"), QString("Wizyta domowa"));
    // Inserting stores the list's price text unchanged, hence no local() here, while the value
    // computed from it below has the program's separator.
    QCOMPARE(bill.stored("Cena3"), QString("200.00"));

    bill.type("il3", "1");
    QCOMPARE(bill.stored("Wart3"), local("200.00"));
    QCOMPARE(bill.stored("Brutto"), local("200.00"));

    // The picture beside line 1 opens it for line 1.
    QTest::mouseClick(bill.tab.findChild<QToolButton *>("dictionaryPoz1"), Qt::LeftButton);
    QVERIFY(priceList.isVisible());
    QCOMPARE(program.DictionaryBillLine, 0);
    priceList.close();
}

void BillTabTest::firstServiceTakesFiftyTypedCharacters()
{
    const QString longName = QString(60, QLatin1Char('u'));
    Bill bill("2", {{"Poz1", longName}});
    QCOMPARE(bill.shown("Poz1"), longName); // a stored longer text is shown whole
    // The limit of fifty belongs to the first line's box alone; the same sixty characters fit
    // whole in the second.
    bill.type("Poz2", QString(60, QLatin1Char('d')));
    QCOMPARE(bill.stored("Poz2").size(), 60);

    // The box is emptied first so that the typed text starts from nothing: of 55 characters the
    // last five are refused.
    bill.erase("Poz1");
    bill.type("Poz1", QString(55, QLatin1Char('x')));
    QCOMPARE(bill.stored("Poz1"), QString(50, QLatin1Char('x')));
}

void BillTabTest::readOnlyLevelStoresNothing()
{
    Bill bill("1", {{"Cena1", "10"}, {"il1", "1"}});
    Program &program = bill.installation.program();
    // Each way of changing the bill is tried in turn: typing, default dates, the price list key,
    // and an insertion sent straight to the bill line without the window.
    bill.type("Cena2", "5");
    bill.type("il2", "2");
    bill.tab.defaultDates("05.05.98");
    QTest::keyClick(bill.box("Poz3"), Qt::Key_F2);
    program.window<DictionaryTargets>().insert(DictionaryTargets::billLine(), {"Wizyta domowa", "200.00"});

    for (const QString field : {"Cena2", "il2", "Wart1", "Wart2", "Brutto", "DataWizyty", "DataWyst", "Poz3"})
        QCOMPARE(bill.stored(field), QString());
    QCOMPARE(bill.stored("Cena1"), QString("10"));
    program.window<ULICA1>().close();
}

void BillTabTest::printoutTakesPatientFromBuyer()
{
    Bill bill;
    bill.tab.setBuyer({"Anna", "Żak", "ul. Lipowa 3", "90-001 Łódź", "Łódzka", "12345"});
    QCOMPARE(bill.shown("NabywcaNazwisko"), QString("Żak"));
    QCOMPARE(bill.shown("NabywcaKasa"), QString("Łódzka"));
    bill.type("Poz2", "Porada");
    bill.type("il2", "3");
    bill.type("Cena2", "10");
    bill.type("vatpr2", "22");
    bill.type("DataWizyty", "05.05.98");
    // Typed over, the buyer's address goes on the bill; the name stays the patient's.
    bill.erase("NabywcaAdres");
    bill.type("NabywcaAdres", "ul. Nowa 1");
    bill.erase("NabywcaNazwisko");
    bill.type("NabywcaNazwisko", "Inny");

    const BillPrintout printout = bill.tab.printout();
    // The name comes from the patient given to setBuyer(), so the typed "Inny" is not printed,
    // whereas the address is read from its box.
    QCOMPARE(printout.patient.surname, QString("Żak"));
    QCOMPARE(printout.patient.firstName, QString("Anna"));
    QCOMPARE(printout.address, QString("ul. Nowa 1"));
    QCOMPARE(printout.city, QString("90-001 Łódź"));
    QCOMPARE(printout.insuranceNumber, QString("12345"));
    QCOMPARE(printout.visitDate, QString("05.05.98"));
    // All eight lines are handed over, filled or not, and counted from 0, so lines[1] is the one
    // typed in Poz2: 30.00 plus 22 % = 36.60.
    QCOMPARE(printout.lines.size(), 8);
    QCOMPARE(printout.lines[1].service, QString("Porada"));
    QCOMPARE(printout.lines[1].value, local("36.60"));
    QCOMPARE(printout.gross, local("36.60"));
    QVERIFY(!printout.vatInvoice);
}

int runBillTabTest(int argc, char **argv)
{
    BillTabTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BillTabTest.moc"
