#pragma once

#include <QString>
#include <optional>

// Amounts: two decimals, the system's decimal separator, no grouping ("#####0.00").
// format() rounds half up (away from zero) on whole grosze of the decimal value.
namespace Amount {

QChar decimalSeparator();
QString format(double value);
// Reads a number written with the system's separator (a "." or "," is taken
// as the separator too, since both are typed); nullopt when it is not a number.
std::optional<double> parse(const QString &text);

} // namespace Amount
