/*
 * Reads a font from three settings, lets the user pick another in the font dialog, and puts the
 * choice on the target widgets and back into the settings. The choosing runs in a fixed order:
 * read() makes the preset, chosen() lays the dialog's answer over it, the widgets change, and
 * store() writes the file last. Sizes are rounded to whole points both when read and when stored.
 */
#include "visits/FontSettings.h"

#include "app/Dialogs.h"
#include "app/Program.h"

namespace FontSettings {

QFont read(const Program &program, const QString &prefix, QFont base)
{
    const Settings &settings = program.settings;
    const QString face = settings.value(prefix + QStringLiteral("Font"));
    if (!face.isEmpty())
        base.setFamily(face);
    bool isNumber = false;
    const double size = settings.value(prefix + QStringLiteral("Size")).toDouble(&isNumber);
    // The check comes before the rounding: "10.6" gives 11, while "0.5" or "abc" keeps the size of
    // `base`.
    if (isNumber && size >= 1)
        base.setPointSize(qRound(size));
    base.setBold(settings.value(prefix + QStringLiteral("Bold")) == QLatin1String("1"));
    return base;
}

QFont chosen(QFont base, const QFont &choice)
{
    // Family, size and bold alone are taken over; italics or underlining picked in the dialog are
    // dropped.
    base.setFamily(choice.family());
    if (choice.pointSizeF() >= 1)
        base.setPointSize(qRound(choice.pointSizeF()));
    base.setBold(choice.bold());
    return base;
}

void store(Program &program, const QString &prefix, const QFont &font)
{
    Settings &settings = program.settings;
    settings.setValue(prefix + QStringLiteral("Font"), font.family());
    settings.setValue(prefix + QStringLiteral("Size"), QString::number(qRound(font.pointSizeF())));
    settings.setValue(prefix + QStringLiteral("Bold"), font.bold() ? QStringLiteral("1") : QStringLiteral("0"));
    if (!program.WriteSettingsFile())
        program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku ustawień"));
}

bool chooseFor(Program &program, const QString &prefix, const QList<QWidget *> &targets)
{
    // The first target supplies the fallback font, so an empty list is turned away before first()
    // is called.
    if (targets.isEmpty())
        return false;
    const QFont preset = read(program, prefix, targets.first()->font());
    const std::optional<QFont> choice = program.dialogs().chooseFont(preset);
    if (!choice)
        return false;
    const QFont font = chosen(preset, *choice);
    for (QWidget *target : targets)
        target->setFont(font);
    store(program, prefix, font);
    return true;
}

bool chooseNumbered(Program &program, const QString &stem, int number, const QList<QList<QWidget *>> &targets)
{
    // Numbers start at 1, list positions at 0: with three targets, 3 takes at(2) and 4 is refused.
    if (number < 1 || number > targets.size())
        return false;
    return chooseFor(program, stem + QString::number(number), targets.at(number - 1));
}

} // namespace FontSettings
