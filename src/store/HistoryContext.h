#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Who writes the history lines of a database and when: given to
// Database::open() (Options::history) and shared by every database the
// program opens, so that the user set at login is the one every later line
// names.
struct HistoryContext
{
    QString user;
    QString workstation = defaultWorkstation();
    // This run of the program: its open edits (store/OpenEdits.h) are its own,
    // and another run's on this workstation were left by a run that ended.
    QString session = newSession();
    // Now, local time; the system clock when empty.
    std::function<QDateTime()> now;
    // The patient a record of `table` (other than Pacjenci) with `key` belongs
    // to, 0 when none or unknown: a visit record carries no patient key itself.
    std::function<qint64(const QString &table, qint64 key)> patientOf;

    QDateTime currentTime() const { return now ? now() : QDateTime::currentDateTime(); }
    static QString defaultWorkstation();
    static QString newSession();
};
