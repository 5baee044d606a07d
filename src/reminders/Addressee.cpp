/*
 * Joins postcode and town, trimmed, with one space; a blank part is left out, and two blank parts
 * give empty text.
 */
#include "reminders/Addressee.h"

#include <QStringList>

QString addresseeTownLine(const QString &postcode, const QString &city)
{
    QStringList parts;
    for (const QString &part : {postcode.trimmed(), city.trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}
