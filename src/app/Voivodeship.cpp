/*
 * Holds the voivodeship names in a fixed order and derives everything else from a name's position
 * in it. code() turns the position into a number and completion() finds a position from typed
 * text, so moving or inserting a name changes the codes of the names after it. The functions keep
 * no state between calls: the running letter count of typedLengthAfterKey() is passed in and
 * handed back.
 */
#include "app/Voivodeship.h"

namespace Voivodeship {

const QStringList &names()
{
    static const QStringList list = {
        QStringLiteral("Warszawskie"), QStringLiteral("Biało-Podlaskie"), QStringLiteral("Białostockie"),
        QStringLiteral("Bielskie"), QStringLiteral("Bydgoskie"), QStringLiteral("Chełmskie"),
        QStringLiteral("Ciechanowskie"), QStringLiteral("Częstochowskie"), QStringLiteral("Elbląskie"),
        QStringLiteral("Gdańskie"), QStringLiteral("Gorzowskie"), QStringLiteral("Jeleniogórskie"),
        QStringLiteral("Kaliskie"), QStringLiteral("Katowickie"), QStringLiteral("Kieleckie"),
        QStringLiteral("Konińskie"), QStringLiteral("Koszalińskie"), QStringLiteral("Krakowskie"),
        QStringLiteral("Krośnieńskie"), QStringLiteral("Legnickie"), QStringLiteral("Lesznieńskie"),
        QStringLiteral("Lubelskie"), QStringLiteral("Łomżyńskie"), QStringLiteral("Łódzkie"),
        QStringLiteral("Nowosądeckie"), QStringLiteral("Olsztyńskie"), QStringLiteral("Opolskie"),
        QStringLiteral("Ostrołęckie"), QStringLiteral("Pilskie"), QStringLiteral("Piotrkowskie"),
        QStringLiteral("Płockie"), QStringLiteral("Poznańskie"), QStringLiteral("Przemyskie"),
        QStringLiteral("Radomskie"), QStringLiteral("Rzeszowskie"), QStringLiteral("Siedleckie"),
        QStringLiteral("Sieradzkie"), QStringLiteral("Skierniewickie"), QStringLiteral("Słupskie"),
        QStringLiteral("Suwalskie"), QStringLiteral("Szczecińskie"), QStringLiteral("Tarnobrzeskie"),
        QStringLiteral("Tarnowskie"), QStringLiteral("Toruńskie"), QStringLiteral("Wałbrzyskie"),
        QStringLiteral("Włocławskie"), QStringLiteral("Wrocławskie"), QStringLiteral("Zamojskie"),
        QStringLiteral("Zielonogórskie"),
    };
    return list;
}

QString code(int position)
{
    if (position < 0 || position >= names().size())
        return {};
    // Position 0 gives 2 x 0 + 1 = "01" and position 48 gives "97"; the zero padding keeps the
    // codes two digits wide.
    return QStringLiteral("%1").arg(2 * position + 1, 2, 10, QLatin1Char('0'));
}

int completion(const QString &typed)
{
    if (typed.isEmpty())
        return -1;
    const QString prefix = typed.toUpper();
    const QStringList &list = names();
    // The first match in list order wins: "bia" gives 1 (Biało-Podlaskie), "białos" gives 2
    // (Białostockie).
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toUpper().startsWith(prefix))
            return i;
    }
    return -1;
}

int typedLengthAfterKey(int typedLength, int keyCode, bool caretAtStart)
{
    if (caretAtStart)
        typedLength = 0;
    // The restart comes before the count, so a letter typed with the caret at the start gives 1,
    // whatever the count was.
    if (keyCode >= 65 && keyCode <= 121)
        ++typedLength;
    if (keyCode == BackspaceKey)
        typedLength = 0;
    return typedLength;
}

} // namespace Voivodeship
