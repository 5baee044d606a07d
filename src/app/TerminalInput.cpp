/*
 * Reads one line holding a secret, from standard input or a file, and returns it without its line
 * end.
 */
#include "app/TerminalInput.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace TerminalInput {

QString readSecretLine()
{
#ifdef Q_OS_UNIX
    termios saved{};
    // Piped input, or settings that cannot be saved, leaves the echo untouched.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The user's Enter was not echoed either; stderr keeps this line end out of the standard
        // output.
        std::fputs("\n", stderr);
    }
    return line;
#else
    return QTextStream(stdin).readLine();
#endif
}

std::optional<QString> readSecretFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A line longer than 64 KB is cut there.
    QString line = QString::fromUtf8(file.readLine(64 * 1024));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

} // namespace TerminalInput
