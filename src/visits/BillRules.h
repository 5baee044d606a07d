#pragma once

#include <QList>
#include <QString>
#include <optional>

// The amounts of one bill line as its boxes show them.
struct BillLineInput {
    QString quantity;
    QString price; // unit price without VAT
    QString rate;  // VAT rate (BillRules::rate); empty: the line carries no VAT
};

struct BillTotals {
    QString net;
    QString vat;
    QString gross;
};

// The sums of a visit bill. Every number is read and written with the system's
// decimal separator (a typed "." or "," is read as the separator too) and shown
// with two decimals, no grouping.
namespace BillRules {

constexpr int LineCount = 8;

// The VAT rate a rate box holds, in percent: a number, with or without a
// percent sign ("23", "23%", "8 %"), or a mark of no VAT: "zw" (exempt, as
// medical services usually are), "np" (not subject), in either letter case,
// which are 0. An empty box is 0 too. nullopt for anything else.
std::optional<double> rate(const QString &text);
// The rate as a bill prints it: a number with its percent sign ("23 %"), a
// mark or anything else as typed.
QString printedRate(const QString &text);
// The message shown on leaving a rate box whose text is no rate; empty when it is one.
QString rateRefusal(const QString &text);

// The line value including VAT: price x quantity, times (1 + rate / 100).
// Empty when the price, the quantity or the rate is not one, so that a line
// left half-typed has no value and adds nothing to any total.
QString lineValue(const BillLineInput &line);

// Over the lines that have a value (lineValue not empty):
// 1. net = sum of price x quantity;
// 2. VAT = sum of quantity x price x rate / 100 (an empty rate, "zw" and
//    "np" add nothing);
// 3. gross = sum of the line values as shown, each already rounded to two
//    decimals.
// So net, VAT and gross always describe the same lines.
// Net and VAT are rounded once at the end, so net + VAT may differ from gross
// by a few hundredths. A bill whose lines hold no quantity, price or rate at
// all has empty totals rather than three zeros.
BillTotals totals(const QList<BillLineInput> &lines);

// What a price box holds once it is left: a number in the two-decimal form,
// empty text unchanged, anything else emptied.
QString leftPrice(const QString &text);

} // namespace BillRules
