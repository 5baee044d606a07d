#pragma once

#include <QString>

// The pay rate box of the employee register ("###0.00").
namespace PayRate {

// A number gets two decimals with the system's separator and no grouping;
// any other text, empty text included, comes back unchanged.
QString reformatted(const QString &typed);

} // namespace PayRate
