#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class RecordSet;

// A patient card file (*.kar): one patient's record of `Pacjenci`, code page
// 1250 with CR LF lines. For every field but the first (`Id`), in table order,
// a header line "[" + field name + "]" and then the value on one or more lines.
//
// Values by kind: text as stored, a line break of a memo starting a new line;
// yes/no "True" or "False"; "Null" for no value; whole numbers in decimal.
//
// A value line that would read as a header ("[" + a plain name + "]") or that
// begins with "[[" is written with its leading "[" doubled, and read back with
// one "[" taken off; so no text typed into a memo can become another field.
// Files of older exports have no doubled lines and read as they always did.
namespace CardFile {

// One field read from a file: the field's name as the table spells it, and
// its value with the lines joined by "\n" (the line break the card's boxes give).
using FieldValue = QPair<QString, QString>;

// The file's lines for the current record of `patient` (a set over `Pacjenci`).
// A letter the code page lacks is written as the closest one it has.
QStringList lines(const RecordSet &patient);
// Fields of the current record holding letters the code page lacks, in table order.
QStringList fieldsOutsideCodePage(const RecordSet &patient);
// Writes the current record of `patient` to `path`, by a new file renamed over
// one that is there; false when it cannot be written (an existing file is then
// left as it was).
bool write(const QString &path, const RecordSet &patient);

// The fields of card file lines, in the order of the file.
//
// A header is "[" + a field name of `Pacjenci` + "]", letter case ignored; any
// other line belongs to the value being read, so a memo line that begins with
// "[" stays in its text. A bracketed plain name that is no field of the table
// (a field of another program version) starts a value that is left out. Lines
// before the first header begin the first field's value.
QList<FieldValue> parse(const QStringList &fileLines);

// The text of a card file's bytes: UTF-8 when they begin with its byte-order
// mark, or are valid UTF-8 holding letters outside ASCII; code page 1250 otherwise.
QString decode(const QByteArray &bytes);

struct Reading
{
    enum Status {
        Read,       // `fields` holds the card
        Unreadable, // the file cannot be opened
        Damaged,    // no card, or not all of one: nothing is to be added
    };
    Status status = Unreadable;
    QList<FieldValue> fields;
};

// Reads and checks the whole file before anything is added. Damaged: a control
// character other than CR, LF and tab (a binary file or tail); the last line
// without its line end, or no header of the table's last field (a file cut
// off); no field of the table at all; a field named twice; a field other than
// a memo holding more than one line (what a header whose name is not a field
// name, with quotes, blanks or a line break in it, leaves behind).
Reading fromBytes(const QByteArray &bytes);
Reading read(const QString &path);

// Why read values cannot go into a new card.
struct Refusal
{
    enum Kind {
        None,
        TooLong, // more characters than the field takes
        Unfit,   // not a value of the field's kind (a day, a number, "True"/"False")
    };
    Kind kind = None;
    QString field; // as the table spells it
    explicit operator bool() const { return kind != None; }
};

// Checks every value against its field. A value that is empty or "Null"
// gives no value and is always fit; the file's `Id` is never taken (the new
// card gets its own).
Refusal check(const QList<FieldValue> &values, QDate today);

// Appends a new patient card holding `values`, which `check` has passed
// (every field but the new `Id` comes from them, owner, `NrKart` and `DataUtw`
// included). Dates are stored in the short form "dd.mm.yy". Returns the new
// card's key, or 0 when the record could not be saved (nothing is appended).
qint64 importInto(RecordSet &patients, const QList<FieldValue> &values, QDate today);

} // namespace CardFile
