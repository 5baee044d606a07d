// A workstation that saves one text of the practice in a loop until it is
// killed: "APPDIR RELATIVE_PATH FIRST" replaces the file with version FIRST,
// FIRST + 1, ... (FileVersions::replace), printing each number once its
// replacement has returned.

#include "store/FileVersions.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

QByteArray versionText(int number)
{
    // Big enough for a kill to land inside a write now and then.
    return QByteArray("wersja ") + QByteArray::number(number) + "\r\n" + QByteArray(200 * 1024 + number, 'x');
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3)
        return 2;
    const QString appDir = args.at(0);
    const QString path = QDir(appDir).filePath(args.at(1));
    for (int number = args.at(2).toInt();; ++number) {
        if (!FileVersions::replace(appDir, path, versionText(number)))
            return 1;
        std::printf("%d\n", number);
        std::fflush(stdout);
    }
}
