#pragma once

#include "store/HistoryChain.h"
#include "store/StoreLocation.h"

#include <QList>
#include <QString>

// The check of an installation's histories, one chain per record file: what
// "kurandis-history --verify" prints and the Administrator window shows.
// Files are opened read only, so checking never writes.
namespace HistoryVerification {

struct Finding
{
    QString fileName;
    bool opened = false; // false: the file did not open, `check` says nothing
    HistoryChain::Check check;
};

// Every database file of the schema that keeps a history, in schema order.
QList<Finding> verify(const StoreLocation &location, const QString &databasePassword);
bool allFit(const QList<Finding> &findings);
// One line per file: its name and what was found, Polish.
QString report(const QList<Finding> &findings);

} // namespace HistoryVerification
