#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Program;
class QFont;

// Finding the reminders whose date comes within the lead time, and the two
// commands over them.
namespace ReminderScan {

// The lead time in days from the setting `CzasMon`; 3, the shipped value,
// when it is empty or not a whole number of days.
int leadTimeDays(const QString &setting);
// Tomorrow and the `leadTime` days after it, in order; today is never scanned.
QList<QDate> scanDays(QDate today, int leadTime);

struct Found {
    QDate day;
    int index;
    QString headerPath;
};
// Every reminder of the scanned days, day by day and by index within a day.
QList<Found> dueReminders(const QString &appDir, QDate today, int leadTime);

// "&Drukuj" and the card's automatic scan: for each reminder due, the question
// "Jest monit do wysłania" / "Czy drukować?"; OK prints its address card.
// The found flag is set as soon as one is found. With none due, "&Drukuj"
// says "Brak monitów do wysłania"; the scan stays quiet.
enum class WhenNoneDue { Quiet, Say };
void printDue(Program &program, const QFont &windowFont, WhenNoneDue whenNone = WhenNoneDue::Quiet);
// "&Sprawdź monity": the reminders due, listed in one message, nothing printed.
void listDue(Program &program);

// The text of the list: one line per reminder, its date and addressee.
QString listText(const QList<Found> &found);

} // namespace ReminderScan
