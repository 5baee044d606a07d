#pragma once

#include <QString>

class RecordSet;
struct DictionaryEntry;

// How a chosen dictionary entry joins the text of the field it goes into.
namespace FieldInsertion {

// Separators of the callers: the card's lists, the drug and its dose.
inline QString listSeparator() { return QStringLiteral(", "); }
inline QString doseSeparator() { return QStringLiteral(" - "); }

// An empty field takes the entry alone; otherwise field + separator + entry.
// An empty separator appends the entry straight after the text.
QString joined(const QString &fieldText, const QString &entry, const QString &separator);

// Writes `text` into `field` of the current record and saves it at once: an
// edit already under way is saved with it. False when the record cannot be
// written (no current record, read-only set, a value the field refuses); an
// edit this call began is then dropped.
bool saveField(RecordSet &record, const QString &field, const QString &text);

// Bill line `line` (0 is the first) of the visit record: `Poz<line+1>` becomes
// the entry's text and `Cena<line+1>` its price, saved at once. False for a
// line outside 0..7 or a record that cannot be written.
bool saveBillLine(RecordSet &visit, int line, const DictionaryEntry &entry);

} // namespace FieldInsertion
