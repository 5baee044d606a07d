#pragma once

#include "store/StoreFailure.h"

#include <QString>

// What a window says when the store refuses a save, in words a receptionist
// understands.
namespace SaveFailure {

// "Nie udało się zapisać zmian: " + the reason.
QString prefix();
// The reason for `failure`; the store's own text only for a failure it does not name.
QString reason(StoreFailure failure, const QString &storeText);
// The notice shown while a save fails, and the question asked before a
// move or closing while it still fails (OK tries again, Cancel drops the change).
QString message(const QString &reason);
QString question(const QString &reason);
// The message shown when the store refuses a new record: nothing was added.
QString appendMessage(const QString &reason);

} // namespace SaveFailure
