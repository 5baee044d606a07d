#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class RecordSet;

// A patient card file (*.kar): one patient's record of `Pacjenci`, code page
// 1250 with CR LF lines. For every field but the first (`Id`), in table order,
// a header line "[" + field name + "]" and then the value on one or more lines.
//
// Values by kind: text as stored, a line break of a memo starting a new line;
// yes/no "True" or "False"; "Null" for no value; whole numbers in decimal.
namespace CardFile {

// One field read from a file: the field's name as the table spells it, and
// its value with the lines joined by "\n" (the line break the card's boxes give).
using FieldValue = QPair<QString, QString>;

// The file's lines for the current record of `patient` (a set over `Pacjenci`).
QStringList lines(const RecordSet &patient);
// Writes the current record of `patient` to `path`, replacing a file there;
// false when it cannot be written (an existing file is then left as it was).
bool write(const QString &path, const RecordSet &patient);

// The fields of card file lines, in the order of the file.
//
// A header is "[" + a field name of `Pacjenci` + "]", letter case ignored; any
// other line belongs to the value being read, so a memo line that begins with
// "[" stays in its text. A bracketed plain name that is no field of the table
// (a field of another program version) starts a value that is left out. Lines
// before the first header begin the first field's value.
QList<FieldValue> parse(const QStringList &fileLines);
// The fields of the file at `path`; nullopt when it cannot be read.
std::optional<QList<FieldValue>> read(const QString &path);

// Writes the read values into the record being appended or edited in
// `patients`. A value that is empty or "Null" is left out, and so is a value
// its field cannot hold (a yes/no other than "True"/"False", a date that is no
// day, a text too long for its field, the counter); the others are still
// stored. Dates are stored in the short form "dd.mm.yy". Returns how many
// fields were set.
int storeValues(RecordSet &patients, const QList<FieldValue> &values, QDate today);

// Appends a new patient card holding `values` (every field but the new `Id`
// comes from them, owner, `NrKart` and `DataUtw` included). Returns the new
// card's key, or 0 when the record could not be saved (nothing is appended).
qint64 importInto(RecordSet &patients, const QList<FieldValue> &values, QDate today);

} // namespace CardFile
