/*
 * Finds the reminders dated within the lead time and either prints their cards one by one or lists
 * them in a message. Both commands go through dueFor, which joins the program's directory, clock
 * and setting and hands them to dueReminders. That function makes the days into keys, reads the
 * directory once and returns what it found in day order. printDue and listDue both raise
 * ReminderFound and do not lower it.
 */
#include "reminders/ReminderScan.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "app/TextFile.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"
#include "reminders/ReminderCard.h"
#include "reminders/ReminderFiles.h"

#include <QFont>
#include <memory>

namespace ReminderScan {

namespace {

constexpr int shippedLeadTime = 3;
// The fewest lines a header needs before its card is drawn: five address fields, the date and the
// hour.
constexpr int headerLineCount = 7;
const QString title = QStringLiteral("Monity");
QString noneDue() { return QStringLiteral("Brak monitów do wysłania"); }

QList<Found> dueFor(Program &program)
{
    return dueReminders(program.AppDir, program.clock().today(),
                        leadTimeDays(program.settings.value(QStringLiteral("CzasMon"))));
}

} // namespace

int leadTimeDays(const QString &setting)
{
    bool isNumber = false;
    const int days = setting.trimmed().toInt(&isNumber);
    // " 5 " gives 5 and "0" stays 0, which scans tomorrow alone; "-1", "2.5" and an empty setting
    // give 3.
    return isNumber && days >= 0 ? days : shippedLeadTime;
}

QList<QDate> scanDays(QDate today, int leadTime)
{
    QList<QDate> days;
    // The bound is inclusive, so leadTime + 1 days come out: on 10 May with a lead time of 3, the
    // 11th to the 14th.
    for (int i = 0; i <= leadTime; ++i)
        days << today.addDays(i + 1);
    return days;
}

QList<Found> dueReminders(const QString &appDir, QDate today, int leadTime)
{
    const QList<QDate> days = scanDays(today, leadTime);
    QStringList keys;
    for (const QDate &day : days)
        keys << ReminderFiles::dateKey(day);
    const QHash<QString, QMap<int, QString>> headers = ReminderFiles::headersOf(appDir, keys);
    QList<Found> found;
    // keys[i] belongs to days[i], so the two lists must keep the same order. The hash has no order
    // of its own; walking the days gives the result by date, and each map gives it by index.
    for (int i = 0; i < days.size(); ++i) {
        const QMap<int, QString> day = headers.value(keys[i]);
        for (auto it = day.begin(); it != day.end(); ++it)
            found << Found{days[i], it.key(), it.value()};
    }
    return found;
}

void printDue(Program &program, const QFont &windowFont, WhenNoneDue whenNone)
{
    const QList<Found> due = dueFor(program);
    if (due.isEmpty() && whenNone == WhenNoneDue::Say)
        program.dialogs().message(noneDue(), title);
    // Opened only when a card is really to be printed, so refusing every question opens no
    // printer.
    std::unique_ptr<PrinterSurface> printer;
    for (const Found &reminder : due) {
        program.ReminderFound = true;
        // Refusing skips this reminder only. Nothing is recorded in its files, so the next scan
        // finds it again while its day is within the lead time.
        if (!program.dialogs().confirm(QStringLiteral("Jest monit do wysłania\nCzy drukować?"), title))
            continue;
        const std::optional<QStringList> header = TextFile::readLines(reminder.headerPath);
        // A header that cannot be read or is too short would break the precondition of
        // ReminderCard::draw; it is reported and the scan goes on.
        if (!header || header->size() < headerLineCount) {
            program.dialogs().message(QStringLiteral("Błąd drukarki!!!"), QStringLiteral("Wydruk"));
            continue;
        }
        // One printer for the scan, so that each card finds the paper the one
        // before it left; a printer that broke is replaced for the next card.
        if (!printer || printer->hasFailed())
            printer = program.openPrinter();
        // The layout refers to the printer and lives for one pass of the loop, so it is gone
        // before the printer can be replaced.
        PrintLayout layout(*printer, program.settings, program.dialogs(), program.clock());
        ReminderCard::draw(layout, *header, program.settings, program.clock(), windowFont);
    }
}

QString listText(const QList<Found> &found)
{
    if (found.isEmpty())
        return noneDue();
    QStringList lines{QStringLiteral("Monity do wysłania:")};
    for (const Found &reminder : found) {
        // An unreadable header still gets its line, with the date and no name, so the list shows
        // every reminder found.
        const QStringList header = TextFile::readLines(reminder.headerPath).value_or(QStringList());
        lines << ShortDate::format(reminder.day) + QStringLiteral("  ")
                     + header.mid(0, 3).join(QLatin1Char(' ')).simplified();
    }
    return lines.join(QLatin1Char('\n'));
}

void listDue(Program &program)
{
    const QList<Found> found = dueFor(program);
    if (!found.isEmpty())
        program.ReminderFound = true;
    program.dialogs().message(listText(found), title);
}

} // namespace ReminderScan
