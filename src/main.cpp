#include "app/Startup.h"
#include "wiring/ProgramWindows.h"

#include <QApplication>

// The windows and the doors between them are composed in src/wiring.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return runProgram(app, programWindows());
}
