#pragma once

#include <QDateTime>
#include <QString>

// The log for whoever has to mend an installation: unexpected failures (a
// refused save, a file that could not be read or written, a printer error, a
// damaged database, failed logins, start-up errors), one line each with the
// time, the user, the workstation and the message, in UTF-8.
//
// Callers name files, tables, keys and fields, never a password, a record's
// text or a patient's name. The file is rotated when it would pass
// `maximumSize`: kurandis.log.1 .. kurandis.log.4 keep the older lines, so
// five files at most are kept.
class EventLog
{
public:
    static constexpr qint64 maximumSize = 1024 * 1024;
    static constexpr int keptFiles = 5;

    explicit EventLog(QString filePath = defaultLocation());

    // $XDG_STATE_HOME/kurandis/kurandis.log (~/.local/state when unset); on
    // Windows the program's local application data folder.
    static QString defaultLocation();

    QString filePath() const { return m_filePath; }

    // False when the line could not be written (the program goes on: a log
    // that fails must not stop a practice).
    bool write(const QDateTime &time, const QString &user, const QString &message) const;

    // One line as written, without its line end; tabs and line breaks in the
    // parts become spaces, so that a line is always one record.
    static QString line(const QDateTime &time, const QString &user, const QString &workstation,
                        const QString &message);

private:
    void rotate() const;

    QString m_filePath;
    QString m_workstation;
};
