/*
 * Checks the bill arithmetic of BillRules with tables of text: the value of one line, the three
 * totals of a bill, and the form given to a typed price. Each _data() function fills rows that Qt
 * Test feeds one at a time to the slot of the same name. The slots compare whole strings, so the
 * two decimals and the system's separator count too. An empty expected text means that the input
 * gives no figure.
 */
#include "BillTest.h"

#include "app/Amount.h"
#include "visits/BillRules.h"

#include <QTest>

namespace {

// The expected texts are written with a point; the system's separator replaces it.
QString local(QString text)
{
    return text.replace(QLatin1Char('.'), Amount::decimalSeparator());
}

QList<BillLineInput> linesOf(const QList<QStringList> &rows)
{
    QList<BillLineInput> lines;
    // value() gives an empty string past the end of a row, so {} becomes an empty line; the loop
    // below then pads the list to the full number of lines.
    for (const QStringList &row : rows)
        lines.append({row.value(0), row.value(1), row.value(2)});
    while (lines.size() < BillRules::LineCount)
        lines.append(BillLineInput{});
    return lines;
}

} // namespace

class BillRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void lineValue_data();
    void lineValue();
    void totals_data();
    void totals();
    void leftPrice_data();
    void leftPrice();
};

void BillRulesTest::lineValue_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("value");

    QTest::newRow("10 x 3 without VAT") << "3" << "10" << "" << local("30.00");
    // 3 x 10 = 30.00, and 22 % of that is 6.60, which makes 36.60.
    QTest::newRow("10 x 3 at 22 %") << "3" << "10" << "22" << local("36.60");
    QTest::newRow("0.126 at 0 % rounds to two decimals") << "1" << "0.126" << "0" << local("0.13");
    QTest::newRow("comma separator") << "2" << "10,5" << "" << local("21.00");
    QTest::newRow("point separator") << "2" << "10.5" << "" << local("21.00");
    QTest::newRow("half a unit at 8 %") << "0,5" << "10" << "8" << local("5.40");
    QTest::newRow("blanks around the numbers") << " 3 " << " 10 " << " 22 " << local("36.60");
    QTest::newRow("negative price (a discount)") << "1" << "-15" << "22" << local("-18.30");
    // Rounding -0.001 to two decimals could leave "-0.00"; the sign has to go.
    QTest::newRow("a tiny negative shows no minus") << "1" << "-0.001" << "" << local("0.00");
    QTest::newRow("empty price") << "3" << "" << "" << "";
    QTest::newRow("empty quantity") << "" << "10" << "22" << "";
    QTest::newRow("letters in the price") << "3" << "abc" << "" << "";
    QTest::newRow("letters in the quantity") << "x" << "10" << "" << "";
    QTest::newRow("letters in the rate") << "3" << "10" << "vat" << "";
    // "zw" and "np" are accepted in place of a number and add no tax, whatever their case and the
    // blanks around them; other letters, as in the row above, give no value.
    QTest::newRow("exempt") << "1" << "4.00" << "zw" << local("4.00");
    QTest::newRow("not subject, capitals") << "2" << "4" << " NP " << local("8.00");
    QTest::newRow("a percent sign") << "1" << "100" << "23%" << local("123.00");
    QTest::newRow("a percent sign after a blank") << "1" << "100" << "8 %" << local("108.00");
    // A sign without a number is not taken as a rate of zero.
    QTest::newRow("a percent sign alone") << "1" << "100" << "%" << "";
    // Point and comma both count as decimal separators, so a text with one of each is refused, not
    // read as a thousand.
    QTest::newRow("two separators") << "1" << "1.000,50" << "" << "";
}

void BillRulesTest::lineValue()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, value);
    QCOMPARE(BillRules::lineValue({quantity, price, rate}), value);
}

void BillRulesTest::totals_data()
{
    // Lines as quantity, price, rate.
    QTest::addColumn<QList<QStringList>>("lines");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("vat");
    // Gross need not equal net plus VAT: for three lines of 0.126, net is 0.378 rounded to 0.38,
    // while gross is 3 x 0.13 = 0.39.
    QTest::addColumn<QString>("gross");

    using Rows = QList<QStringList>;
    QTest::newRow("10 x 3 without VAT") << Rows{{"3", "10", ""}} << local("30.00") << local("0.00") << local("30.00");
    QTest::newRow("10 x 3 at 22 %") << Rows{{"3", "10", "22"}} << local("30.00") << local("6.60") << local("36.60");
    // Gross adds the rounded line values; net and VAT are rounded once.
    QTest::newRow("three lines of 0.126 at 0 %")
        << Rows{{"1", "0.126", "0"}, {"1", "0.126", "0"}, {"1", "0.126", "0"}} << local("0.38") << local("0.00")
        << local("0.39");
    // The first and the last line are filled: net is 100 + 2 x 50 = 200, VAT comes from the first
    // alone, and the gap between them must not end the sum.
    QTest::newRow("lines anywhere among the eight")
        << Rows{{"1", "100", "22"}, {}, {}, {}, {}, {}, {}, {"2", "50", ""}} << local("200.00") << local("22.00")
        << local("222.00");
    // The discount lowers the tax as well: 22.00 - 4.40 = 17.60.
    QTest::newRow("a discount line") << Rows{{"1", "100", "22"}, {"1", "-20", "22"}} << local("80.00")
                                     << local("17.60") << local("97.60");
    QTest::newRow("an emptied price leaves its line out of all three")
        << Rows{{"3", "10", "22"}, {"2", "", "22"}} << local("30.00") << local("6.60") << local("36.60");
    QTest::newRow("a rate of letters leaves its line out of all three")
        << Rows{{"3", "10", "22"}, {"3", "10", "x"}} << local("30.00") << local("6.60") << local("36.60");
    // One figure on the bill is enough for totals of zero; with no figures, as in the next row,
    // the totals stay blank.
    QTest::newRow("a bill with figures but no whole line") << Rows{{"3", "", ""}} << local("0.00") << local("0.00")
                                                          << local("0.00");
    QTest::newRow("a bill with only services") << Rows{} << "" << "" << "";
    QTest::newRow("an exempt line counts in net and gross")
        << Rows{{"1", "4.00", "zw"}, {"1", "100", "23%"}} << local("104.00") << local("23.00") << local("127.00");
}

void BillRulesTest::totals()
{
    QFETCH(QList<QStringList>, lines);
    QFETCH(QString, net);
    QFETCH(QString, vat);
    QFETCH(QString, gross);
    const BillTotals totals = BillRules::totals(linesOf(lines));
    QCOMPARE(totals.net, net);
    QCOMPARE(totals.vat, vat);
    QCOMPARE(totals.gross, gross);
}

void BillRulesTest::leftPrice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");

    QTest::newRow("whole number") << "12" << local("12.00");
    QTest::newRow("comma") << "12,5" << local("12.50");
    QTest::newRow("point") << "12.5" << local("12.50");
    QTest::newRow("negative") << "-3" << local("-3.00");
    // Formatting a price a second time must not change it.
    QTest::newRow("already in the number form") << local("7.25") << local("7.25");
    // A text that is no number is cleared, not left as typed.
    QTest::newRow("letters are emptied") << "abc" << "";
    QTest::newRow("blanks only are emptied") << "  " << "";
    QTest::newRow("empty stays empty") << "" << "";
}

void BillRulesTest::leftPrice()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QCOMPARE(BillRules::leftPrice(typed), left);
}

int runBillRulesTest(int argc, char **argv)
{
    // qExec() returns 0 when no test failed, so the result can serve as an exit code.
    BillRulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BillRulesTest.moc"
