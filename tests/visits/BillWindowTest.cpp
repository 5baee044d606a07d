#include "BillTest.h"

#include "VisitFixture.h"
#include "support/WindowDriver.h"
#include "app/Amount.h"
#include "dictionaries/ULICA1.h"
#include "support/Typing.h"
#include "support/WrittenFiles.h"
#include "visits/BillTab.h"
#include "visits/Wizyta.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

QString local(QString text)
{
    return text.replace(QLatin1Char('.'), Amount::decimalSeparator());
}

} // namespace

class BillWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void billOfANewVisitFromTheCard();
    void billKindIsSimpleAtEachLoading();
};

void BillWindowTest::billOfANewVisitFromTheCard()
{
    VisitFixture f;
    QVERIFY2(f.installation.isValid(), qPrintable(f.installation.error()));
    QTemporaryDir pdfs;
    WrittenFiles::printToPdfFolder(f.program(), pdfs.path());
    Wizyta &w = f.window();
    f.clickNewVisit();
    const int id = w.shownVisitId();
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
        {"Poz1", "Wizyta domowa"}, {"Cena1", "200.00"},     {"Wart1", local("216.00")}, {"Wart2", local("36.60")},
        {"Netto", local("230.00")}, {"Vat", local("22.60")}, {"Brutto", local("252.60")},
    };
    for (const auto &[field, value] : expected)
        QCOMPARE(f.storedVisit(id, field).toString(), value);

    // Leaving for another tab and coming back shows the same bill.
    f.showTab(Wizyta::General);
    f.showTab(Wizyta::Bill);
    QCOMPARE(box("Brutto")->text(), local("252.60"));

    QTest::mouseClick(bill->findChild<QCheckBox *>("FakturaVat"), Qt::LeftButton);
    QTest::mouseClick(bill->findChild<QToolButton *>("printBill"), Qt::LeftButton);
    QVERIFY(f.dialogs().shown().isEmpty());
    const QStringList files = QDir(pdfs.path()).entryList({"*.pdf"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString printed = WrittenFiles::pdfText(pdfs.filePath(files.first()));
    for (const QString text : {"Faktura VAT", "Kowalski", "Jan", "Polna 3", "Data wizyty:", "15.06.09",
                               "Wizyta domowa", "216.00 zł", "Porada", "22 %", "36.60 zł", "252.60 zł"})
        QVERIFY2(printed.contains(local(text)), qPrintable(text + QStringLiteral(" in:\n") + printed));
    QVERIFY(!printed.contains("Rachunek uproszczony"));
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
    QVERIFY(w.close());
    f.clickListed(0);
    QVERIFY(!vat->isChecked());
    QVERIFY(simple->isChecked());
}

int runBillWindowTest(int argc, char **argv)
{
    BillWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BillWindowTest.moc"
