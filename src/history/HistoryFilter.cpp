/*
 * Turns the filter's parts into a condition on the history table and into words for a heading.
 * Both skip the parts left empty, and criterion uses utcBound to make local days into limits on
 * the stored UTC text.
 */
#include "history/HistoryFilter.h"

#include <QDateTime>
#include <QStringList>

namespace {
const QString DayFormat = QStringLiteral("dd.MM.yyyy");
}

QString HistoryFilter::utcBound(QDate localDay)
{
    // The fixed width makes text order the same as time order. Where local time is an hour ahead
    // of UTC, 01.02.2026 gives 2026-01-31T23:00:00.000Z.
    return QDateTime(localDay, QTime(0, 0), Qt::LocalTime)
        .toUTC()
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
}

Criterion HistoryFilter::criterion() const
{
    Criterion wanted;
    if (patient > 0)
        wanted = wanted && Criterion::exactly(QStringLiteral("Pacjent"), patient);
    if (!user.isEmpty())
        wanted = wanted && Criterion::equals(QStringLiteral("Uzytkownik"), user);
    if (!event.isEmpty())
        wanted = wanted && Criterion::exactly(QStringLiteral("Zdarzenie"), event);
    if (from.isValid())
        wanted = wanted && Criterion::atLeast(QStringLiteral("CzasUTC"), utcBound(from));
    // The last day is included by stopping just before the next one starts: `to` of 03.02.2026
    // takes everything below local midnight of 04.02.2026.
    if (to.isValid())
        wanted = wanted && Criterion::below(QStringLiteral("CzasUTC"), utcBound(to.addDays(1)));
    return wanted;
}

QString HistoryFilter::description(const QString &patientName) const
{
    QStringList parts{QStringLiteral("Plik ") + file};
    if (patient > 0) {
        QString named = QStringLiteral("pacjent ") + QString::number(patient);
        // Without a name the number stands alone, with no empty brackets.
        if (!patientName.isEmpty())
            named += QStringLiteral(" (") + patientName + QLatin1Char(')');
        parts << named;
    }
    if (!user.isEmpty())
        parts << QStringLiteral("użytkownik ") + user;
    if (from.isValid() && to.isValid())
        parts << QStringLiteral("od %1 do %2").arg(from.toString(DayFormat), to.toString(DayFormat));
    else if (from.isValid())
        parts << QStringLiteral("od ") + from.toString(DayFormat);
    else if (to.isValid())
        parts << QStringLiteral("do ") + to.toString(DayFormat);
    if (!event.isEmpty())
        parts << QStringLiteral("zdarzenie ") + event;
    return parts.join(QStringLiteral(", "));
}
