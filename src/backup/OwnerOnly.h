#pragma once

#include <QString>

class QFile;

// Backups and restored installations hold every record of the practice, so
// whatever they write is for the owner only: folders 0700, files 0600, set
// before a byte goes in.
namespace OwnerOnly {

// Makes `folder` and any missing folder above it, each owner-only; true
// when it exists as a folder afterwards.
bool makeFolder(const QString &folder);
// Creates the file `file` names (which must not exist), owner-only, open for writing.
bool createFile(QFile &file);

} // namespace OwnerOnly
