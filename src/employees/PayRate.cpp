#include "employees/PayRate.h"

#include "app/Amount.h"

namespace PayRate {

QString reformatted(const QString &typed)
{
    const std::optional<double> value = Amount::parse(typed);
    if (!value)
        return typed;
    const QString text = Amount::format(*value);
    // A number too large to write as digits stays as it was typed.
    return text.isEmpty() ? typed : text;
}

} // namespace PayRate
