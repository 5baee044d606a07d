/*
 * Checks the bill inside the visit window, reached as a user reaches it: from the patient's card,
 * through the tabs, the price list and the print button. VisitFixture supplies the program, card
 * and window, and a test has to open a visit and show the Bill tab before it uses the boxes.
 * Amounts are read back from the stored visit and from the text of the printed PDF, so typing,
 * storing and printing are covered in one pass.
 */
#include "BillTest.h"

#include "VisitFixture.h"
#include "support/WindowDriver.h"
#include "app/Amount.h"
#include "dictionaries/ULICA1.h"
#include "support/NumberLocale.h"
#include "support/Screenshots.h"
#include "support/Typing.h"
#include "support/WrittenFiles.h"
#include "visits/BillTab.h"
#include "visits/Wizyta.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The locale's own separator for "." (not the program's, which is under test).
QString local(QString text)
{
    // A default-built QLocale follows the locale set for the running row, so "252.60" is expected
    // as "252,60" under pl_PL.
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace

class BillWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void billOfANewVisitFromTheCard_data();
    void billOfANewVisitFromTheCard();
    void billKindIsSimpleAtEachLoading();
    void buyerBoxesShowTheStartOfLongNames();
};

// On a Polish workstation every amount, the price list's own "200.00"
// included, has the comma on screen and on paper.
void BillWindowTest::billOfANewVisitFromTheCard_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("Polish") << "pl_PL";
}

void BillWindowTest::billOfANewVisitFromTheCard()
{
    QFETCH(QString, locale);
    // Set before the fixture so that the program and its windows start under this locale; it has
    // to last until the printout has been read.
    const NumberLocale numbers(locale);
    VisitFixture f;
    QVERIFY2(f.installation.isValid(), qPrintable(f.installation.error()));
    QTemporaryDir pdfs;
    // Printing is turned to a fresh folder beforehand, so the single PDF found there later can
    // only be this bill.
    WrittenFiles::printToPdfFolder(f.program(), pdfs.path());
    Wizyta &w = f.window();
    f.clickNewVisit();
    const int id = w.shownVisitId();
    // A new visit already has its record number here, before anything is typed, so its fields can
    // be read back by it.
    QVERIFY(id > 0);

    f.showTab(Wizyta::Bill);
    auto *bill = w.findChild<BillTab *>();
    QVERIFY(bill);
    QCOMPARE(WindowDriver(w).box<QTabWidget>("tabs")->tabText(Wizyta::Bill), QString("Rachunek"));
    const auto box = [&](const char *name) { return bill->findChild<QLineEdit *>(name); };
    // The bill dates on first showing: the visit's date and today.
    QCOMPARE(f.storedVisit(id, "DataWizyty").toString(), QString("15.06.09"));
    QCOMPARE(f.storedVisit(id, "DataWyst").toString(), QString("15.06.09"));
    // The buyer is the card's patient.
    QCOMPARE(box("NabywcaNazwisko")->text(), QString("Kowalski"));
    QCOMPARE(box("NabywcaAdres")->text(), QString("Polna 3"));

    // Line 1 from the price list, line 2 typed.
    QTest::keyClick(box("Poz1"), Qt::Key_F2);
    ULICA1 &priceList = f.program().window<ULICA1>();
    QVERIFY(priceList.isVisible());
    typeText(priceList.firstBox(), "wizyta d");
    QTest::mouseClick(priceList.findChild<QPushButton *>("Wstaw"), Qt::LeftButton);
    typeText(box("il1"), "1");
    typeText(box("vatpr1"), "8");
    typeText(box("Poz2"), "Porada");
    typeText(box("il2"), "3");
    typeText(box("Cena2"), "10");
    typeText(box("vatpr2"), "22");

    const QList<std::pair<QString, QString>> expected{
        {"Poz1", "Wizyta domowa"}, {"Cena1", local("200.00")},     {"Wart1", local("216.00")}, {"Wart2", local("36.60")},
        {"Netto", local("230.00")}, {"Vat", local("22.60")}, {"Brutto", local("252.60")},
    };
    for (const auto &[field, value] : expected)
        QCOMPARE(f.storedVisit(id, field).toString(), value);

    // Leaving for another tab and coming back shows the same bill.
    f.showTab(Wizyta::General);
    f.showTab(Wizyta::Bill);
    QCOMPARE(box("Brutto")->text(), local("252.60"));

    // The kind is ticked before printing because it decides the printed title; the simplified
    // title must then be absent from the page.
    QTest::mouseClick(bill->findChild<QCheckBox *>("FakturaVat"), Qt::LeftButton);
    QTest::mouseClick(bill->findChild<QToolButton *>("printBill"), Qt::LeftButton);
    QVERIFY(f.dialogs().shown().isEmpty());
    const QStringList files = QDir(pdfs.path()).entryList({"*.pdf"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString printed = WrittenFiles::pdfText(pdfs.filePath(files.first()));
    for (const QString text : {"Faktura VAT", "Kowalski", "Jan", "Polna 3", "Data wizyty:", "15.06.09",
                               "Wizyta domowa", "Porada", "22 %"})
        QVERIFY2(printed.contains(text), qPrintable(text + QStringLiteral(" in:\n") + printed));
    // The amounts go through local() whole: the currency sign holds no point, so just the decimal
    // sign changes.
    for (const QString amount : {"200.00 zł", "216.00 zł", "10.00 zł", "36.60 zł", "252.60 zł"})
        QVERIFY2(printed.contains(local(amount)), qPrintable(amount + QStringLiteral(" in:\n") + printed));
    QVERIFY(!printed.contains("Rachunek uproszczony"));
    // The practice's footer is longer than half the page: wrapped, never cut.
    QVERIFY2(printed.contains(QRegularExpression("Lipowa 12,\\s+00-950\\s+Warszawa\\s+Strona: 1")), qPrintable(printed));
}

// The kind chosen for one printout is not carried into the window's next
// loading, where the bill starts simplified again.
void BillWindowTest::billKindIsSimpleAtEachLoading()
{
    VisitFixture f;
    Wizyta &w = f.openListedVisit();
    f.showTab(Wizyta::Bill);
    auto *vat = w.findChild<QCheckBox *>("FakturaVat");
    auto *simple = w.findChild<QCheckBox *>("RachunekUproszczony");
    QTest::mouseClick(vat, Qt::LeftButton);
    QVERIFY(vat->isChecked());
    // Closing does not destroy the window, so the two check boxes found above can still be asked
    // after the visit is opened again.
    QVERIFY(w.close());
    f.clickListed(0);
    QVERIFY(!vat->isChecked());
    QVERIFY(simple->isChecked());
}

// A long name and street show from their start, and typical ones whole, at
// the window's own size.
void BillWindowTest::buyerBoxesShowTheStartOfLongNames()
{
    const QList<std::pair<const char *, QString>> buyer{
        {"NabywcaImie", QStringLiteral("Małgorzata Aleksandra")},
        {"NabywcaNazwisko", QStringLiteral("Grzegorzewska-Szczepańska")},
        {"NabywcaAdres", QStringLiteral("ul. Marszałka Józefa Piłsudskiego 128 m. 14")},
        {"NabywcaMiasto", QStringLiteral("Konstancin-Jeziorna")},
    };
    // The card's own fields are filled, not the bill's boxes, so the test also covers the way of
    // the patient's data to the buyer.
    VisitFixture f("2", {{{"Imie", buyer[0].second},
                          {"Nazwisko", buyer[1].second},
                          {"Adres", buyer[2].second},
                          {"Miasto", buyer[3].second},
                          {"User", "Admin"}}});
    QVERIFY2(f.installation.isValid(), qPrintable(f.installation.error()));
    f.clickNewVisit();
    f.showTab(Wizyta::Bill);
    Wizyta &w = f.window();
    QVERIFY(w.isVisible());
    for (const auto &[name, text] : buyer) {
        auto *box = WindowDriver(w).box<QLineEdit>(name);
        QCOMPARE(box->text(), text);
        // QLineEdit scrolls to keep its cursor in view, and setting a text puts the cursor at the
        // end. Unless it is moved back to 0, a long name would show its tail.
        QCOMPARE(box->cursorPosition(), 0);
    }
    // A picture is taken only when a folder for it is set; otherwise the test goes on without one.
    if (!Screenshots::folder().isEmpty())
        QVERIFY(Screenshots::save(w, "bill-buyer"));
    // What a practice's patients typically have fits whole.
    const QList<std::pair<const char *, QString>> typical{
        {"NabywcaImie", QStringLiteral("Małgorzata")},
        {"NabywcaNazwisko", QStringLiteral("Grzegorzewska-Szczepańska")},
        {"NabywcaAdres", QStringLiteral("ul. Stanisława Wyspiańskiego 128 m. 14")},
        {"NabywcaMiasto", QStringLiteral("Konstancin-Jeziorna")},
    };
    for (const auto &[name, text] : typical) {
        auto *box = WindowDriver(w).box<QLineEdit>(name);
        // The usable width is what remains inside the frame after the text margins, less another 8
        // pixels. The typical texts are only measured with the box's font, never put in it, so the
        // result depends on the width the shown window gave the box.
        const int room = box->contentsRect().width() - box->textMargins().left() - box->textMargins().right() - 8;
        QVERIFY2(box->fontMetrics().horizontalAdvance(text) <= room,
                 qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(room)));
    }
}

int runBillWindowTest(int argc, char **argv)
{
    BillWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BillWindowTest.moc"
