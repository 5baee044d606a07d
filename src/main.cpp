#include "app/Program.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"
#include "login/Haslo.h"
#include "patients/Foto.h"
#include "visits/Wizyta.h"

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

// The one place that knows every folder: the windows start-up brings up.
int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = ProgramInfo::answerInformationRequest(argc, argv, usage))
        return *answered;
    QApplication app(argc, argv);
    StartupWindows windows;
    windows.openLogin = [](Program &program) { program.window<Haslo>().open(); };
    windows.mainWindows = {Program::opener<Foto>(), Program::opener<Wizyta>()};
    return runProgram(app, windows);
}
