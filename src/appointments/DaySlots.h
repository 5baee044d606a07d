#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The day of the appointment book: 49 quarter-hour slots from 08:00 to 20:00,
// numbered 1..49 as the book's rows are.
namespace DaySlots {

inline constexpr int SlotCount = 49;

// "08:00" for slot 1, "08:15" for slot 2 ... "20:00" for slot 49; empty outside.
QString label(int slot);
// The slot whose start has the hour and minute of a stored time ("8:15" and
// "08:15" are slot 2); 0 when the time is no slot's start.
int slotOf(const QString &time);

// "Niedziela", "Poniedziałek" ... "Sobota".
QString weekdayName(QDate day);

// The one key of a calendar day in the journal: "1998-12-08".
QString dayKey(QDate day);
// The key of a stored "Dzien" ("8.12.98", "08.12.98", "08.12.1998"), its
// two-digit year placed by the program's sliding century around `today`;
// empty when the text is no date.
QString dayKeyOf(const QString &storedDay, QDate today);

// The lines of a description as typed (CR LF, CR or LF end a line), empty
// lines left out.
QStringList descriptionLines(const QString &description);
// The description on one line: its lines joined by "; ".
QString oneLine(const QString &description);

// One appointment as both printouts print it: date, slot and weekday, then
// surname and first name, each followed by two spaces, and the description
// after three. Empty parts keep their spaces.
QString printedLine(const QString &date, const QString &slot, const QString &weekday, const QString &surname,
                    const QString &firstName, const QString &description);

} // namespace DaySlots

// The date dialog's rule: three boxes for day, month and year.
namespace DateBoxes {

// The boxes' first texts from the book's date label "dd.mm.yy" (characters
// 1-2, 4-5 and 7-8), each a whole number without leading zeros: "05.03.99"
// gives "5", "3", "99".
QStringList prefill(const QString &dateLabel);
// A number gets at least two digits ("5" -> "05", "1999" stays); other text is
// left as it is.
QString twoDigits(const QString &text);
// The day the three boxes name, or nullopt when they name none (31.04).
std::optional<QDate> chosenDay(const QString &day, const QString &month, const QString &year, QDate today);

} // namespace DateBoxes
