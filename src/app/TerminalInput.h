#pragma once

#include <QString>
#include <optional>

// Secrets given to the command-line tools: typed at the terminal without
// echo, or read from a file a scheduled task names.
namespace TerminalInput {

// One line from the standard input, not echoed when it is a terminal.
QString readSecretLine();
// The first line of `path` (its line end dropped); nullopt when the file
// cannot be read or the line is empty.
std::optional<QString> readSecretFile(const QString &path);

} // namespace TerminalInput
