#pragma once

#include <QString>

struct CurrentPatient;

// The sentence of a certificate of incapacity for work, composed from the
// patient record and the visit's sick-leave dates. Its spellings are the
// program's printed text as practices know it, kept as they are.
namespace SickLeaveCertificate {

// "Pani " when the box "K" is ticked, else "Pan " when "M" is, else nothing.
QString honorific(const CurrentPatient &patient);
// Run together: the honorific, the names, "urodzona "/"urodzony " and the
// birth date, "zamieszkała "/"zamieszkały " and the town and address,
// "zatrudnina w "/"zatrudniny w " and the workplace, "z powodu choroby
// niezdolna/niezdolny do pracy od " and the dates; the feminine forms only
// after "Pani ".
QString body(const CurrentPatient &patient, const QString &from, const QString &to);

// "Z poważaniem".
QString closing();

} // namespace SickLeaveCertificate
