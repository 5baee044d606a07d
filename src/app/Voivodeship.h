#pragma once

#include <QString>
#include <QStringList>

// The voivodeship list of the patient card and its type-ahead rules.
namespace Voivodeship {

// The 49 names in list order: "Warszawskie" first, the rest alphabetical.
const QStringList &names();

// The code of a list position: 2 x position + 1 in two digits ("01" ... "97");
// empty for a position outside the list.
QString code(int position);

// The position of the first name that begins with `typed`, both upper-cased;
// -1 when none does. Empty text matches nothing.
int completion(const QString &typed);

// The count of letters typed since the box was last emptied, after one key
// press: a caret at the start restarts the count, key codes 65 to 121 add one
// and Backspace (8) empties the box and the count.
int typedLengthAfterKey(int typedLength, int keyCode, bool caretAtStart);

inline constexpr int BackspaceKey = 8;

} // namespace Voivodeship
