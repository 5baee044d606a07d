#include "app/PathsFile.h"
#include "installer/Installer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

// kurandis-install DIR: a fresh installation under DIR, and the paths file pointing at it.
int main(int argc, char *argv[])
{
    // Pictures are drawn with fonts: a GUI application, on the offscreen platform
    // when no display is there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2 || arguments.at(1).startsWith(QLatin1Char('-'))) {
        err << "Użycie: kurandis-install KATALOG\n";
        return 2;
    }
    const Installer installer(Installer::defaultDataFolder(), PathsFile::location());
    const Installer::Result result = installer.install(arguments.at(1));
    if (!result.ok) {
        err << result.error << "\n";
        return 1;
    }
    QTextStream(stdout) << "Katalog aplikacji: " << result.appDir << "\nKatalog baz danych: " << result.dataDir
                        << "\nPlik ścieżek: " << PathsFile::location() << "\n";
    return 0;
}
