#pragma once

#include <QString>

// The history line of a backup or a restore taken from the command line,
// appended to the installation's main database. No one is logged in there:
// the line names the system user who ran the command, and the command.
namespace BackupHistory {

// `event` is HistoryEvent::BackupMade or HistoryEvent::Restored; `file` the backup file.
// False, with why in `error`, when the line could not be written.
bool append(const QString &appDir, const QString &dataDir, const QString &command, const QString &event,
            const QString &file, QString *error);

} // namespace BackupHistory
