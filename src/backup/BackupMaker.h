#pragma once

#include "backup/BackupProgress.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes one backup file of an installation while it is in use, then proves
// it by reading it back, and only then gives it its name:
//  1. every database is copied consistently, one at a time, by the store
//     (Database::copyTo), into an owner-only folder beside the target;
//  2. the copies and the practice's files (each read again when it changed
//     while read) go into the archive, encrypted as it is written, into a
//     temporary name in the target folder; meanwhile the engine's integrity
//     check runs on every copy and counts its rows, for the manifest that
//     closes the archive;
//  3. the file is flushed to the disk, then decrypted whole and every member
//     compared with the manifest (BackupCheck::readBack): the file holds the
//     very bytes that passed the integrity check;
//  4. it is renamed to "kurandis-YYYY-MM-DD-HHMM.kbk".
// Any failure, or a cancel, leaves no file behind and nothing older touched.
namespace BackupMaker {

struct Request {
    QString appDir;
    QString dataDir;
    QString databasePassword;
    QString folder; // the target; made (owner-only) when missing
    QDateTime time; // of the name and the manifest
    QString workstation;
    QByteArray publicKey;
    QByteArray lockedSecretKey;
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
