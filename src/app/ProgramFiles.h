#pragma once

#include <QString>

class Program;

// The installation's own files, which no command that writes a file the user
// names (a card export, a copy of the database) may write over.
//
// Refused, after links are followed: the paths file wherever it lies; and in
// the application directory or the data directory (at any depth) every
// database of the installation with the engine's side files beside it, every
// settings file (".ini"), the help file and the pictures, and anything in the
// folders of templates, reminder letters, visit documents, referrals, notes,
// printouts and the texts' former versions. Other names there (a card file "kowalski.kar", a copy
// "kopia.mdb" beside the application's files) may be written.
namespace ProgramFiles {

bool isProtected(const Program &program, const QString &path);

// What the user is told when a command refuses such a target.
inline QString refusal() { return QStringLiteral("Nie można zapisać w miejscu plików programu"); }

// `path` with `suffix` (".kar") appended when its name has no extension.
QString withDefaultSuffix(const QString &path, const QString &suffix);

} // namespace ProgramFiles
