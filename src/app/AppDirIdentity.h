#pragma once

#include <QString>

class Database;
struct InstallationSettings;

// Whether the application directory belongs to the data directory. Visit
// texts, referrals, letters, notes and templates live in the application
// directory, so every workstation of a practice must use the one the data was
// made with: a workstation with one of its own would show half of each
// record and write the other half where nobody else sees it. The installer
// records the directory's identity (from "instalacja.ini") in the main
// database; start-up compares the two.
namespace AppDirIdentity {

enum class Outcome {
    Belongs,  // the same identity on both sides, or just recorded where one was missing
    Foreign,  // the main database was made with another application directory
};

// Compares the identity of `installation` (read from `installationFile`) with
// the one `mainDatabase` holds. An installation made before identities were
// kept gets one now, on each side that lacks it; a read-only data directory
// is only compared. A side that cannot be written is left for the next start.
Outcome check(const QString &installationFile, InstallationSettings &installation, Database &mainDatabase,
              bool readOnly);

// "Ten katalog aplikacji nie należy do tej bazy danych: ..." naming both directories.
QString foreignText(const QString &appDir, const QString &dataDir);

// A fresh identity for a new application directory.
QString make();
// The identity the main database holds; empty when none was recorded yet.
QString recorded(const Database &mainDatabase);
// Records `identity` in the main database (the installer's side).
bool record(Database &mainDatabase, const QString &identity);

} // namespace AppDirIdentity
