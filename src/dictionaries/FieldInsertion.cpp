/*
 * Joins an entry to existing field text and writes values into a record's current row. Both public
 * save functions go through one helper that sets the values and updates once, so a bill line's
 * text and price are saved together.
 */
#include "dictionaries/FieldInsertion.h"

#include "dictionaries/DictionaryTargets.h"
#include "store/RecordSet.h"

namespace FieldInsertion {

QString joined(const QString &fieldText, const QString &entry, const QString &separator)
{
    if (fieldText.isEmpty())
        return entry;
    return fieldText + separator + entry;
}

namespace {

bool saveFields(RecordSet &record, const QList<std::pair<QString, QString>> &values)
{
    // Remembers who opened the edit: on failure only an edit begun here is cancelled, and a
    // caller's own stays open.
    const bool began = !record.isEditing();
    if (began && !record.edit())
        return false;
    for (const auto &[field, text] : values) {
        if (!record.setValue(field, text)) {
            if (began)
                record.cancelUpdate();
            return false;
        }
    }
    if (record.update())
        return true;
    if (began)
        record.cancelUpdate();
    return false;
}

} // namespace

bool saveField(RecordSet &record, const QString &field, const QString &text)
{
    return saveFields(record, {{field, text}});
}

bool saveBillLine(RecordSet &visit, int line, const DictionaryEntry &entry)
{
    if (line < 0 || line > 7)
        return false;
    const QString number = QString::number(line + 1);
    return saveFields(visit, {{QStringLiteral("Poz") + number, entry.haslo}, {QStringLiteral("Cena") + number, entry.cena}});
}

} // namespace FieldInsertion
