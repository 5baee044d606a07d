/*
 * Applies a group of settings as one change: the values go into memory first, the file is then
 * written, and a failed write puts the former values back.
 */
#include "settings/SettingsChange.h"

#include "app/Dialogs.h"
#include "app/Program.h"

bool storeSettings(Program &program, const QList<std::pair<QString, QString>> &values)
{
    QList<std::pair<QString, QString>> before;
    for (const auto &[key, value] : values) {
        // The old value has to be read before setValue replaces it, or there would be nothing to
        // restore.
        before << std::pair{key, program.settings.value(key)};
        program.settings.setValue(key, value);
    }
    if (program.WriteSettingsFile())
        return true;
    for (const auto &[key, value] : before)
        program.settings.setValue(key, value);
    program.logFailure(QStringLiteral("Nie udało się zapisać pliku ustawień ") + SettingsFile::fileName(program.AppDir));
    program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku ustawień"));
    return false;
}
