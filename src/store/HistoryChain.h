#pragma once

#include "store/HistoryLine.h"

#include <QList>
#include <QString>

class StoreConnection;

// Writing and checking the history table of one database. Internal to the
// store: RecordSet and Database call it.
namespace HistoryChain {

// Appends `lines` to the history table inside the connection's open write
// transaction: each line gets the next key, the time, user and workstation of
// the connection's HistoryContext (a line that carries its own time, an open
// edit closed later, keeps its time, user and workstation) and its place in
// the chain. The previous line and the counter are read by key in one
// statement, so an append costs one short read and one prepared insert per
// line, however long the history is.
bool append(StoreConnection &connection, QList<HistoryLine> lines, QString *error);

// What a walk along the chain found.
struct Check
{
    enum Problem {
        None,
        Changed,    // the line `lineId` does not fit its place: it, or the line before it, was changed
        Missing,    // the lines `lineId` to `lastMissing` are not there: taken out
        Unreadable, // the history could not be read (`detail`)
        NoHistory,  // the file has no history table
    };
    Problem problem = None;
    qint64 lines = 0;       // lines read
    qint64 lineId = 0;
    qint64 lastMissing = 0;
    QString detail;
    // Fields typed into and not yet left (store/OpenEdits.h): their lines are
    // still to come, which is no fault of the chain.
    qint64 openEdits = 0;

    bool fits() const { return problem == None; }
    // The finding in a sentence a user reads, Polish.
    QString message() const;
};

// Walks the whole chain, line by line in key order, and stops at the first
// line that does not fit. The counter's mark tells taken-out last lines.
Check check(StoreConnection &connection);

} // namespace HistoryChain
