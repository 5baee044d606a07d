/*
 * Maps a level's code to its Polish name, and three check boxes to a code.
 */
#include "app/AccessLevel.h"

namespace AccessLevel {

QString name(const QString &level)
{
    if (level == readOnly())
        return QStringLiteral("Odczyt");
    if (level == readWrite())
        return QStringLiteral("Odczyt-Zapis");
    if (level == administrator())
        return QStringLiteral("Administrator");
    return {};
}

QString described(const QString &level)
{
    const QString levelName = name(level);
    // "2" becomes "2 - Odczyt-Zapis", while an unknown "7" stays "7".
    return levelName.isEmpty() ? level : level + QStringLiteral(" - ") + levelName;
}

QString highestChecked(bool readOnlyChecked, bool readWriteChecked, bool administratorChecked)
{
    // Tested from the highest down, so boxes 1 and 3 together give "3".
    if (administratorChecked)
        return administrator();
    if (readWriteChecked)
        return readWrite();
    if (readOnlyChecked)
        return readOnly();
    return {};
}

} // namespace AccessLevel
