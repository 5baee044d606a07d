#pragma once

#include "store/HistoryLine.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class StoreConnection;
struct TableInfo;

// The fields typed into and not yet left, kept in the file's table
// "OtwarteZmiany" beside its history. A keystroke save opens one (the value
// before the first keystroke, who typed, where and when) instead of writing a
// history line, and later keystrokes of the same field keep it as it is;
// leaving the field closes it into one "zmiana" line from that value to the
// one stored then, removing it in the same transaction. Internal to the
// store: RecordSet and Database call it, inside their write transactions.
namespace OpenEdits {

struct Edit
{
    qint64 id = 0;
    QString session = {};     // HistoryContext::session of the run that typed
    QString workstation = {};
    QString user = {};
    QString table = {};
    QString key = {};
    qint64 patient = 0;
    QString field = {};
    QString before = {};      // as the history shows it
    QString timeUtc = {};     // of the first keystroke, as a history line has it
    QString timeLocal = {};
};

// Which open edits a read takes; empty members take any.
struct Filter
{
    QString table = {};
    qint64 key = 0;           // 0: every record
    QString session = {};
};

// The open edits matching `filter`, in the order they were opened; nullopt
// (and `error`) when they cannot be read. Inside a write on a server the rows
// read are held from other writers until it ends.
std::optional<QList<Edit>> read(StoreConnection &connection, const Filter &filter, QString *error);

// Opens an edit of the connection's session: its user, workstation and time
// come from the connection's HistoryContext.
bool open(StoreConnection &connection, Edit edit, QString *error);

// Closes `edits`: each is removed, and one whose field now holds another
// value than before gets its line, under the name, workstation and time of
// its first keystroke. An edit already closed elsewhere is passed over, so
// two workstations never both close one.
bool close(StoreConnection &connection, const QList<Edit> &edits, QString *error);

// A stored value as the history shows it (empty for a secret field).
QString historyText(const TableInfo &table, int field, const QVariant &stored);

} // namespace OpenEdits
