#pragma once

#include "backup/BackupManifest.h"
#include "backup/BackupProgress.h"
#include "backup/SecretBytes.h"

#include <QHash>
#include <QString>

// Proves a backup file whole: decrypts it, unpacks every member into a folder,
// and compares every member's size and SHA-256 with the manifest, runs the
// engine's integrity check on every database and compares every table's row
// count. Nothing else is written; the folder is the caller's (a temporary one
// to throw away, or the one a restore then moves into place).
namespace BackupCheck {

struct Result {
    bool ok = false;
    bool cancelled = false;
    QString problem; // in Polish, naming the member or the part of the file that failed
    BackupManifest manifest;
};

// With the backup's own key, as the backup that has just written it knows it.
Result verify(const QString &file, const SecretBytes &streamKey, const QString &unpackFolder,
              const BackupProgress &progress = {});
// The check right after writing, when the databases' integrity and row
// counts were proven on the very copies that went in: the file decrypted
// whole, each database member compared byte for byte with its copy in
// `copies` (member path -> file; the copy's SHA-256 is the manifest's), every
// other member's size and SHA-256 with the manifest; nothing is unpacked.
Result readBack(const QString &file, const SecretBytes &streamKey, const QHash<QString, QString> &copies,
                const BackupProgress &progress = {});
// With the backup passphrase, for any backup file.
Result verifyWithPassphrase(const QString &file, const QString &passphrase, const QString &unpackFolder,
                            const BackupProgress &progress = {});

} // namespace BackupCheck
