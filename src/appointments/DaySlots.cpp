/*
 * Conversions between slot numbers, clock times, calendar days and the texts the book shows,
 * stores and prints. The functions keep no state, and the ones that need the current day get it as
 * `today`, so the same arguments give the same result. Slots are computed from the first start and
 * the slot length, forwards in `label` and backwards in `slotOf`. The date box functions work in a
 * pair: `prefill` cuts a date label into three texts, and `chosenDay` joins three texts into a day
 * again.
 */
#include "appointments/DaySlots.h"

#include "app/ShortDate.h"

#include <QRegularExpression>
#include <QTime>

namespace DaySlots {

namespace {

const QTime firstSlot(8, 0);
constexpr int SlotMinutes = 15;

} // namespace

QString label(int slot)
{
    // Slot 49 is 48 * 15 * 60 = 43200 seconds after 08:00, which gives 20:00.
    if (slot < 1 || slot > SlotCount)
        return {};
    return ShortDate::formatTime(firstSlot.addSecs((slot - 1) * SlotMinutes * 60));
}

int slotOf(const QString &time)
{
    const std::optional<QTime> parsed = ShortDate::parseTime(time);
    if (!parsed)
        return 0;
    const int minutes = firstSlot.secsTo(*parsed) / 60;
    // "08:20" is 20 minutes in, and 20 % 15 leaves 5, so it is no slot's start.
    if (minutes < 0 || minutes % SlotMinutes != 0)
        return 0;
    const int slot = minutes / SlotMinutes + 1;
    // "20:15" gives 735 / 15 + 1 = 50, past the last slot, hence 0.
    return slot <= SlotCount ? slot : 0;
}

QString weekdayName(QDate day)
{
    static const QStringList names = {
        QStringLiteral("Poniedziałek"), QStringLiteral("Wtorek"), QStringLiteral("Środa"), QStringLiteral("Czwartek"),
        QStringLiteral("Piątek"),       QStringLiteral("Sobota"), QStringLiteral("Niedziela"),
    };
    // Qt counts weekdays from Monday = 1 to Sunday = 7, the list from 0.
    return day.isValid() ? names.at(day.dayOfWeek() - 1) : QString();
}

QString dayKey(QDate day)
{
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dayKeyOf(const QString &storedDay, QDate today)
{
    const std::optional<QDate> day = ShortDate::parse(storedDay, today);
    return day ? dayKey(*day) : QString();
}

QStringList descriptionLines(const QString &description)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = description.split(lineEnd);
    // Trimming only decides what counts as empty; the lines that stay keep their spaces.
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines;
}

QString oneLine(const QString &description)
{
    return descriptionLines(description).join(QStringLiteral("; "));
}

QString printedLine(const QString &date, const QString &slot, const QString &weekday, const QString &surname,
                    const QString &firstName, const QString &description)
{
    const QString two = QStringLiteral("  ");
    return date + two + slot + two + weekday + two + surname + two + firstName + QStringLiteral("   ") + description;
}

} // namespace DaySlots

namespace DateBoxes {

QStringList prefill(const QString &dateLabel)
{
    QStringList boxes;
    for (int start : {0, 3, 6}) {
        // A label that is too short gives an empty part, which fails toInt and goes into the box
        // unchanged.
        const QString part = dateLabel.mid(start, 2);
        bool ok = false;
        const int number = part.toInt(&ok);
        boxes << (ok ? QString::number(number) : part);
    }
    return boxes;
}

QString twoDigits(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0)
        return text;
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

std::optional<QDate> chosenDay(const QString &day, const QString &month, const QString &year, QDate today)
{
    // "5", "3" and "99" become "05.03.99" before they are parsed.
    return ShortDate::parse(twoDigits(day) + QLatin1Char('.') + twoDigits(month) + QLatin1Char('.') + twoDigits(year),
                            today);
}

} // namespace DateBoxes
