#pragma once

#include "app/Program.h"

// The composition of the program: the windows start-up brings up and the
// doors between every window (Openers). The one place, besides main(), that
// knows every folder; main() and the tests' programs take it from here.
StartupWindows programWindows();
