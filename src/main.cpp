/*
 * Starts the desktop program: it answers a request for information, or else creates the
 * application object and runs it with the composed windows.
 */
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "wiring/ProgramWindows.h"

#include <QApplication>

namespace {
const char usage[] = "Użycie: kurandis [--help] [--version]\n"
                     "Kartoteka pacjentów i wizyt gabinetu lekarskiego. Program otwiera instalację, na którą\n"
                     "wskazuje plik ścieżek (lekovia.ini w $XDG_CONFIG_HOME, zwykle ~/.config); bez niego\n"
                     "otwiera okno \"Sieć\" do wybrania katalogów. Instalację tworzy kurandis-install.\n"
                     "  --help     pokazuje ten opis\n"
                     "  --version  pokazuje wersję programu\n"
                     "Dziennik błędów: $XDG_STATE_HOME/kurandis/kurandis.log (zwykle ~/.local/state).\n";
}

// The windows and the doors between them are composed in src/wiring.
int main(int argc, char *argv[])
{
    // Answered before QApplication exists, because that needs a display to connect to; the help
    // can thus be read in a bare terminal. The value becomes the exit code.
    if (const std::optional<int> answered = ProgramInfo::answerInformationRequest(argc, argv, usage))
        return *answered;
    QApplication app(argc, argv);
    return runProgram(app, programWindows());
}
