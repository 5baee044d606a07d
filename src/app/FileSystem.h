#pragma once

#include <QString>

// True when a file of that name can be opened for reading; never fails.
bool FileExists(const QString &path);

// A directory path ending in the platform's separator, as AppDir and DataDir are.
QString withTrailingSeparator(const QString &directory);

// True when `relativeName` (a name built from typed text) stays inside its
// directory: no separators, no "..", no drive, nothing empty.
bool isSafeFileName(const QString &relativeName);
