#pragma once

#include <QString>
#include <optional>

// The paths file "lekovia.ini": line 1 the application directory, line 2 the
// database directory, each read as the first field of comma-separated input.
namespace PathsFile {

struct Paths {
    QString appDir;
    QString dataDir;
};

// C:\lekovia.ini on Windows; elsewhere lekovia.ini in the user's configuration
// directory (which follows XDG_CONFIG_HOME).
QString location();

// nullopt when the file is missing, unreadable or holds fewer than two lines.
// A directory written without its closing separator gets one.
std::optional<Paths> read(const QString &path);
// Writes both lines as given, CR LF; false when the file cannot be written.
bool write(const QString &path, const Paths &paths);

} // namespace PathsFile
