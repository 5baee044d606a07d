#pragma once

#include <QStringList>

class QTextStream;

// The command-line tool "kurandis-history": `--verify [APPDIR]` walks the
// history chain of each record file of the installation and names the first
// line that does not fit. Exit codes: 0 every chain fits, 1 one does not (or
// a file cannot be read), 2 bad use.
namespace HistoryCommand {

int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
// The options, in Polish, as --help prints them.
const char *usage();

} // namespace HistoryCommand
