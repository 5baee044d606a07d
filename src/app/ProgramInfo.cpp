/*
 * Builds the texts the program gives about itself and answers the information switches of the
 * command line. versionLine() serves both the about box and --version, so the two agree.
 */
#include "app/ProgramInfo.h"

#include "app/BuildInfo.h"
#include "app/Program.h"

#include <QDir>

#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace ProgramInfo {

QString versionLine()
{
    QString line = QStringLiteral("Kurandis ") + QString::fromLatin1(BuildInfo::version());
    const QString commit = QString::fromLatin1(BuildInfo::commit());
    if (!commit.isEmpty())
        line += QStringLiteral(" (commit ") + commit + QLatin1Char(')');
    return line;
}

QString aboutText(const Program &program)
{
    const QString notSet = QStringLiteral("(nie ustawiony)");
    const auto directory = [&notSet](const QString &path) {
        return path.isEmpty() ? notSet : QDir::toNativeSeparators(path);
    };
    const QStringList lines = {
        versionLine(),
        QStringLiteral("Kartoteka pacjentów i wizyt gabinetu lekarskiego"),
        QString(),
        QStringLiteral("Qt %1, SQLite %2").arg(QString::fromLatin1(qVersion()), QString::fromLatin1(sqlite3_libversion())),
        QStringLiteral("Katalog aplikacji: ") + directory(program.AppDir),
        QStringLiteral("Katalog baz danych: ") + directory(program.DataDir),
        QStringLiteral("Dziennik: ") + QDir::toNativeSeparators(program.log().filePath()),
    };
    // The separator is a bare carriage return, so whoever shows the text must take it as a line
    // break.
    return lines.join(QLatin1Char('\r'));
}

std::optional<int> answerInformationRequest(int argc, char *argv[], const char *usage)
{
    // Starts at 1 to pass over the program's name. The first switch found wins: "--help --version"
    // prints only the usage, which must bring its own final newline.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs((versionLine() + QLatin1Char('\n')).toUtf8().constData(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    // Distinct from exit code 0: the caller goes on with its normal start.
    return std::nullopt;
}

} // namespace ProgramInfo
