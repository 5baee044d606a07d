#pragma once

#include <QString>

// True when a file of that name can be opened for reading; never fails.
bool FileExists(const QString &path);

// A directory path ending in the platform's separator, as AppDir and DataDir are.
QString withTrailingSeparator(const QString &directory);
