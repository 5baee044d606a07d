#pragma once

#include "app/InstallationSettings.h"
#include "app/PathsFile.h"

#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

// The command-line tools "kurandis-backup" and "kurandis-restore", as
// functions of their arguments and streams, so that the mains stay thin.
// Exit codes: 0 done (and verified), 1 failed, 2 bad use.
namespace BackupCommands {

int backup(const QStringList &arguments, QTextStream &out, QTextStream &err);
int restore(const QStringList &arguments, QTextStream &out, QTextStream &err);

// The installation's directories: `appDir` with the data directory the paths
// file names for it (else its own "dane"), or both from the paths file when
// `appDir` is empty; nullopt, and why on `err`, when they cannot be told.
std::optional<PathsFile::Paths> installationPaths(const QString &appDir, QTextStream &err);

// The installation settings file of `appDir`; nullopt, and why on `err`, when it cannot be read.
std::optional<InstallationSettings> installationSettings(const QString &appDir, QTextStream &err);

// The options of each command, in Polish, as --help prints them.
const char *backupUsage();
const char *restoreUsage();

} // namespace BackupCommands
