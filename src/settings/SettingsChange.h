#pragma once

#include <QList>
#include <QString>

class Program;

// Stores new settings values and rewrites the whole settings file through
// Program::WriteSettingsFile. When the file cannot be written the values held
// before come back, "Nie udało się zapisać pliku ustawień" is shown, and false
// is returned, so the window keeps the change on screen.
bool storeSettings(Program &program, const QList<std::pair<QString, QString>> &values);
