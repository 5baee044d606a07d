/*
 * Builds the certificate's sentence by joining patient fields and dates as they come, with no
 * check for empty ones. The honorific is chosen first and the gendered word endings follow from
 * it.
 */
#include "visits/SickLeaveCertificate.h"

#include "app/CurrentPatient.h"

namespace SickLeaveCertificate {

QString honorific(const CurrentPatient &patient)
{
    if (patient.woman)
        return QStringLiteral("Pani ");
    if (patient.man)
        return QStringLiteral("Pan ");
    return {};
}

QString body(const CurrentPatient &patient, const QString &from, const QString &to)
{
    const QString title = honorific(patient);
    // Taken from the title rather than from the boxes, so the endings cannot disagree with it.
    // With both boxes ticked the feminine wins; with neither, the sentence has no honorific and
    // uses the masculine forms.
    const bool feminine = title == QLatin1String("Pani ");
    const QChar blank(QLatin1Char(' '));
    const QChar dot(QLatin1Char('.'));
    return title + patient.firstName + blank + patient.surname + blank
           + (feminine ? QStringLiteral("urodzona ") : QStringLiteral("urodzony ")) + patient.birthDayText + dot
           + patient.birthMonthText + dot + patient.birthYear + blank
           + (feminine ? QStringLiteral("zamieszkała ") : QStringLiteral("zamieszkały ")) + patient.city + blank
           + patient.address + blank
           + (feminine ? QStringLiteral("zatrudnina w ") : QStringLiteral("zatrudniny w ")) + patient.workplace
           + blank
           + (feminine ? QStringLiteral("z powodu choroby niezdolna do pracy od ")
                       : QStringLiteral("z powodu choroby niezdolny do pracy od "))
           + from + blank + QStringLiteral("do ") + to + blank;
}

QString closing()
{
    return QStringLiteral("Z poważaniem");
}

} // namespace SickLeaveCertificate
