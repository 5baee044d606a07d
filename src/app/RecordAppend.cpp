/*
 * Adds a record in steps, each taken only if the one before succeeded; any refusal ends in the
 * same cancel and message.
 */
#include "app/RecordAppend.h"

#include "app/Dialogs.h"
#include "app/SaveFailure.h"
#include "store/RecordSet.h"

QVariant appendRecord(RecordSet *records, Dialogs &dialogs, const AppendValues &values)
{
    if (!records) {
        dialogs.message(SaveFailure::appendMessage(SaveFailure::reason(StoreFailure::Closed, {})));
        return {};
    }
    bool added = records->addNew();
    const QVariant key = added ? records->counterValue() : QVariant();
    if (added && values) {
        const QVariantMap fields = values(key);
        // Stops at the first refused field, so the reason reported is that field's.
        for (auto field = fields.cbegin(); added && field != fields.cend(); ++field)
            added = records->setValue(field.key(), field.value());
    }
    added = added && records->update();
    if (added)
        return key;
    // Read before cancelUpdate(), so the reason is that of the refused step.
    const QString reason = SaveFailure::reason(records->lastFailure(), records->lastError());
    records->cancelUpdate();
    dialogs.message(SaveFailure::appendMessage(reason));
    return {};
}
