#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Selection strings of the printouts ("PrintPacMax" and the like): one digit
// per item, "0" off, "1" on, "2" greyed (printed, as on).
namespace PrintSelection {

enum class Box { Off, On, Greyed };

// Box n takes character n, or the string's last character when the string is
// shorter. Any other digit than 0, 1, 2 shows as on, since the printouts print
// the item; a character that is no digit, and an empty string, show as off.
QList<Box> boxes(const QString &selection, int count);
QString selection(const QList<Box> &boxes);

// The three levels of a printout, 1 to 3, with their key and name.
struct Level {
    QString key;
    QString name;
};
// The keys of the card printout ("PrintPac...") or of the visit printouts ("PrintWiz...").
Level cardLevel(int level);
Level visitLevel(int level);

QStringList cardItems();  // the 31 captions
QStringList visitItems(); // the 12 captions

} // namespace PrintSelection
