#pragma once

#include "store/StoreLocation.h"

#include <QString>

// Whether a data directory holds the installation's database files, each
// opening with the installation's database password, and whether the program
// may write there. Start-up, the login and the installer ask it, so that a
// practice is told which file is wrong instead of seeing an empty card.
namespace DataCheck {

struct Problem
{
    enum class Kind { None, Missing, Damaged, WrongPassword, Unreachable };
    Kind kind = Kind::None;
    QString path;   // the database file (StoreLocation::placeOf), or the server ("host:port")
    QString detail; // what the server said, when it cannot be reached

    bool isNone() const { return kind == Kind::None; }
    // Which file and why, in Polish; empty when nothing is wrong.
    QString text() const;
    // What a person can do, for a damaged file ("Przywróć kopię zapasową" and
    // where the log is); empty for any other problem.
    QString advice(const QString &logFile) const;
};

// The first database of `location` that is missing, damaged or kept by
// another password, or the server that cannot be reached; the user database
// is looked at first.
Problem firstProblem(const StoreLocation &location, const QString &databasePassword, bool readOnly);

// True when the program cannot write the directory or one of its database
// files, or when the directory is marked read-only for everyone (no write
// permission at all), as an archive copied from a disc is.
bool isReadOnly(const QString &dataDir);

} // namespace DataCheck
