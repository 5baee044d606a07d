#pragma once

#include <QString>

class PatientSearchTarget;
class Program;

// The callers' gestures that open a dictionary window (a click on a field's
// picture button, or F2 in the field): each sets DictionaryTarget (or
// DictionaryBillLine) for "Wstaw", binds the window to its table and shows it
// without blocking the caller.
namespace DictionaryOpeners {

// The dictionary of a field of the patient card: "Nazwisko" (the name lookup
// moving `card`), "Wyksz", "Uczulony", "Szczep" (the general dictionary) or
// "choroby" (the diseases). False, with nothing opened, for any other field.
bool openForCardField(Program &program, const QString &field, PatientSearchTarget &card);
// The target "Wstaw" writes to for that field; empty for "Nazwisko" (the
// lookup moves the card instead) and for a field without a dictionary.
QString targetForCardField(const QString &field);

// The drugs of the visit's "Leki"; "Wstaw" then goes on with the doses.
void openDrugs(Program &program);

// The price list for bill line `line` (0..7; the bill's picture button gives 0).
void openPriceList(Program &program, int line);

// The phrase table of field `fieldNumber` of an examination text, by its
// target ("Wywiad", "BadanieF", "BadanieD"); DictionaryTextPosition is set by
// the caller beforehand. False, with nothing opened, for a field number of 0
// or less or an unknown target.
bool openPhrases(Program &program, const QString &target, int fieldNumber);

// The phrase database of an examination text's target; empty when unknown.
QString phraseDatabase(const QString &target);

} // namespace DictionaryOpeners
