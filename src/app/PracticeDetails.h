#pragma once

#include <QList>
#include <QString>
#include <utility>

// The practice's own header values in "ordanis.ini", printed at the head of
// every printout and as the envelopes' sender: "Nazwa1" to "Nazwa3", "Adres",
// "Kod", "Miasto", "NIP".
namespace PracticeDetails {

// The settings keys in the order the window asks for them.
const QList<QString> &keys();

// A Polish NIP: ten digits (dashes and spaces between them allowed) whose
// last one is the checksum (weights 6 5 7 2 3 4 5 6 7, modulo 11).
bool nipIsValid(const QString &nip);
// "NN-NNN".
bool postalCodeIsValid(const QString &code);

// What is wrong with `values` (key and value pairs), in Polish, or empty: the
// first name line is needed, a NIP and a postal code given must be right.
QString problem(const QList<std::pair<QString, QString>> &values);

// True while the practice has no name yet (a fresh installation).
bool missing(const QString &firstNameLine);

} // namespace PracticeDetails
