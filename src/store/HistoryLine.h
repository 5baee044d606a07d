#pragma once

#include <QString>
#include <QStringList>

// One line of a database file's history table ("Historia"), field for field.
//
// Lines form a chain: each line's `hash` is the SHA-256 (64 lowercase hex
// digits) over the UTF-8 of the previous line's hash (empty for the first
// line) and every field from `id` to `after`, whole numbers in decimal,
// joined by U+001F. A line changed, or one taken out, no longer fits the
// chain (HistoryCheck). The store fills `id`, both times, the user, the
// workstation and the hash when it appends a line; the program never changes
// or removes one.
struct HistoryLine
{
    qint64 id = 0;
    QString timeUtc = {};     // "yyyy-MM-ddTHH:mm:ss.zzzZ"
    QString timeLocal = {};   // "yyyy-MM-dd HH:mm:ss"
    QString user = {};
    QString workstation = {}; // the host name
    QString event = {};       // one of HistoryEvent
    QString table = {};       // the table of the record concerned; empty for an event of no record
    QString key = {};         // the record's key
    qint64 patient = 0;  // the patient's key (Pacjenci.Id); 0 when no patient is concerned
    QString field = {};
    QString before = {};
    QString after = {};
    QString hash = {};

    // The hash this line has when it follows a line hashed `previousHash`.
    QString chainedHash(const QString &previousHash) const;
    // The fields from `id` to `after` as text, in table order.
    QStringList hashedValues() const;
};
