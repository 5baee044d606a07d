/*
 * Checks the lead time twice: acceptsKey judges single keys as they are typed, and parse judges
 * the whole text.
 */
#include "settings/LeadTime.h"

namespace LeadTime {

bool acceptsKey(const QString &text)
{
    for (const QChar c : text) {
        // Has to come before the control-character test, which would let "\b" through.
        if (c == QLatin1Char('\b'))
            return false;
        if (c.category() == QChar::Other_Control)
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<int> parse(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int days = digits.toInt(&ok);
    // "32768" fits an int but is over the limit; a number too long for int clears ok instead.
    if (!ok || days > 32767)
        return std::nullopt;
    return days;
}

} // namespace LeadTime
