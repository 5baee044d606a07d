#pragma once

#include "backup/BackupManifest.h"
#include "backup/BackupProgress.h"

#include <QString>

// A fresh installation in `directory` from a backup file: the backup is
// verified whole (BackupCheck) into a folder beside `directory` first; then
// the databases become the data directory "dane", the installer makes the
// application directory around them (pictures, help, folders), and the
// backed-up settings, texts, pictures and templates take their places.
// A non-empty `directory` is refused; any failure leaves nothing behind.
// The paths file is written when there is none, replaced only when asked, and
// otherwise left as it is (the result says so). A backup of an installation
// on a server is restored with its databases as files.
namespace BackupRestore {

struct Request {
    QString file;
    QString passphrase;
    QString directory;
    QString pathsFile;
    QString installationData; // the installer's plain files (Installer::defaultDataFolder())
    bool replacePaths = false;
};

struct Result {
    bool ok = false;
    QString problem; // in Polish
    QString appDir;
    QString dataDir;
    bool pathsLeft = false;
    // The server ("host:port") of an installation on a server; its restored
    // copy keeps the databases as files (the backup holds them so), from
    // where kurandis-migrate takes them back onto a server.
    QString server;
    BackupManifest manifest;
};

Result restore(const Request &request, const BackupProgress &progress = {});

} // namespace BackupRestore
