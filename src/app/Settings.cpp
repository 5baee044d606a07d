/*
 * Holds the settings in a hash guarded by a fixed list of keys, and copies them to and from a file
 * of alternating key and value lines. The list in keys() decides what setValue() accepts, what
 * read() takes over and the order in which write() puts the lines out, so a key added there takes
 * part in all three.
 */
#include "app/Settings.h"

#include "app/TextFile.h"

#include <QSet>

const QStringList &Settings::keys()
{
    static const QStringList all = {
        QStringLiteral("Nazwa1"), QStringLiteral("Nazwa2"), QStringLiteral("Nazwa3"),
        QStringLiteral("Kod"), QStringLiteral("Miasto"), QStringLiteral("Adres"), QStringLiteral("NIP"),
        QStringLiteral("PrintPacMax"), QStringLiteral("PrintPacMid"), QStringLiteral("PrintPacMin"),
        QStringLiteral("PrintWizMax"), QStringLiteral("PrintWizMid"), QStringLiteral("PrintWizMin"),
        QStringLiteral("Zw1Font"), QStringLiteral("Zw1Size"), QStringLiteral("Zw1Bold"),
        QStringLiteral("Zw2Font"), QStringLiteral("Zw2Size"), QStringLiteral("Zw2Bold"),
        QStringLiteral("Zw3Font"), QStringLiteral("Zw3Size"), QStringLiteral("Zw3Bold"),
        QStringLiteral("Sk1Font"), QStringLiteral("Sk1Size"), QStringLiteral("Sk1Bold"),
        QStringLiteral("Sk2Font"), QStringLiteral("Sk2Size"), QStringLiteral("Sk2Bold"),
        QStringLiteral("Sk3Font"), QStringLiteral("Sk3Size"), QStringLiteral("Sk3Bold"),
        QStringLiteral("Og1Font"), QStringLiteral("Og1Size"), QStringLiteral("Og1Bold"),
        QStringLiteral("Stopka1"), QStringLiteral("Stopka2"),
        QStringLiteral("WojStart"), QStringLiteral("CzasMon"), QStringLiteral("DrukFon"),
    };
    return all;
}

bool Settings::isKnownKey(const QString &key)
{
    // Built once from the list, so a lookup is a hash probe and not a walk through every key.
    static const QSet<QString> known(keys().cbegin(), keys().cend());
    return known.contains(key); // exact case: "nazwa1" is not "Nazwa1"
}

void Settings::setValue(const QString &key, const QString &value)
{
    // An unknown key is dropped without a sign to the caller, so m_values holds only names from
    // keys().
    if (isKnownKey(key))
        m_values.insert(key, value);
}

namespace SettingsFile {

QString fileName(const QString &appDir)
{
    // The name is appended directly, so appDir must already end with a separator.
    return appDir + QStringLiteral("ordanis.ini");
}

ReadResult read(const QString &path, Settings &settings)
{
    const std::optional<QStringList> lines = TextFile::readLines(path);
    // Nothing has been changed at this point. A successful read does not clear the settings
    // either: a key absent from the file keeps the value it had.
    if (!lines)
        return ReadResult::Unreadable;
    // Line i is a key and i + 1 its value. With five lines the pairs at 0 and 2 are handled, then
    // i = 4 has no partner and the result is Truncated; values already taken over stay.
    for (qsizetype i = 0; i < lines->size(); i += 2) {
        if (i + 1 >= lines->size())
            return ReadResult::Truncated;
        const QString &key = lines->at(i);
        if (Settings::isKnownKey(key))
            settings.setValue(key, lines->at(i + 1));
    }
    return ReadResult::Ok;
}

bool write(const QString &path, const Settings &settings)
{
    QStringList lines;
    // A key without a value still gets its line, an empty one, which keeps the pairs aligned for
    // read().
    for (const QString &key : Settings::keys())
        lines << key << settings.value(key);
    return TextFile::writeLines(path, lines);
}

} // namespace SettingsFile
