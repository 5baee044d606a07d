#include "app/Program.h"
#include "app/Startup.h"
#include "backup/BackupStatus.h"
#include "login/Haslo.h"
#include "patients/Foto.h"
#include "visits/Wizyta.h"

#include <QApplication>

// The one place that knows every folder: the windows start-up brings up.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartupWindows windows;
    windows.openLogin = [](Program &program) { program.window<Haslo>().open(); };
    windows.mainWindows = {Program::opener<Foto>(), Program::opener<Wizyta>()};
    windows.atLogin = BackupStatus::showWarning;
    windows.beforeEnd = BackupStatus::atEnd;
    return runProgram(app, windows);
}
