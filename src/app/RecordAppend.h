#pragma once

#include <QVariant>
#include <QVariantMap>
#include <functional>

class Dialogs;
class RecordSet;

// The one way a window adds a record: appends to `records` a record holding
// `values` (made once the store has numbered it, so a value may repeat the
// key), and commits it. A refusal is said once with the save-failure message
// (SaveFailure::appendMessage) and leaves no half-made record. Returns the
// new record's key; invalid when nothing was added. The current record of
// `records` is not moved: the window shows the new one as it pages.
using AppendValues = std::function<QVariantMap(const QVariant &key)>;
QVariant appendRecord(RecordSet *records, Dialogs &dialogs, const AppendValues &values = {});
