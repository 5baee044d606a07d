#pragma once

#include "backup/BackupProgress.h"
#include "store/StoreLocation.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes one backup file of an installation while it is in use, then proves
// it by reading it back, and only then gives it its name:
//  1. every database is copied consistently by the store (Database::copyEach:
//     files one at a time, a server's schemas all of one moment) into an
//     owner-only folder beside the target; as each copy is there, the
//     engine's integrity check starts on it and counts its rows;
//  2. the copies and the practice's files (each read again when it changed
//     while read) go into the archive, hashed as they go in, compressed and
//     encrypted as it is written, into a temporary name in the target
//     folder; the manifest with the checks' row counts closes the archive;
//  3. the file is flushed to the disk, then decrypted whole and every member
//     compared with the manifest (BackupCheck::readBack), the databases byte
//     for byte with the copies that passed the integrity check;
//  4. it is renamed to "kurandis-YYYY-MM-DD-HHMM.kbk".
// Any failure, or a cancel, leaves no file behind and nothing older touched.
namespace BackupMaker {

struct Request {
    QString appDir;
    QString dataDir; // of the databases, unless `location` names a server
    QString databasePassword;
    QString folder; // the target; made (owner-only) when missing
    QDateTime time; // of the name and the manifest
    QString workstation;
    QByteArray publicKey;
    QByteArray lockedSecretKey;
    StoreLocation location; // a server; else the files of `dataDir`
    // False writes the plain tar of the first backups, which every version
    // reads (for the tests that prove it).
    bool compressed = true;
};

struct Result {
    bool ok = false;
    bool cancelled = false;
    QString file;    // the verified backup
    QString problem; // in Polish
    int databases = 0;
    int files = 0;
};

Result make(const Request &request, const BackupProgress &progress = {});

} // namespace BackupMaker
