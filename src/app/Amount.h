#pragma once

#include <QString>
#include <optional>

// Amounts: two decimals, the system's decimal separator, no grouping ("#####0.00").
// format() rounds half up (away from zero) on whole grosze of the decimal value.
// The separator is the default locale's, which is the system's unless the
// program sets another.
namespace Amount {

QChar decimalSeparator();
QString format(double value);
// An amount text as every window and printout shows money: a number, typed or
// stored with either separator ("120.00" from the price list, "12,5"), in
// the form of format(); an empty text or one that is no number as it stands.
QString shown(const QString &text);
// Reads a number written with the system's separator (a "." or "," is taken
// as the separator too, since both are typed); nullopt when it is not a number.
std::optional<double> parse(const QString &text);

} // namespace Amount
