#pragma once

#include <QString>

#include <optional>

class Program;

// What the program says about itself: on the command line (--version, --help)
// and in the box "O programie...".
namespace ProgramInfo {

// "Kurandis 0.1.0" and, when built from a checkout, " (commit 1a2b3c4d5e6f)".
QString versionLine();

// The box "O programie...": the version and commit, the Qt and SQLite versions
// in use, the two directories of the installation and where the log is.
QString aboutText(const Program &program);

// Answers --version and --help (-h) of an executable before anything else is
// made, so that both work without a display: prints the version line, or
// `usage` (Polish, UTF-8), and gives the exit code. Nothing for any other
// arguments, which the program reads itself.
std::optional<int> answerInformationRequest(int argc, char *argv[], const char *usage);

} // namespace ProgramInfo
