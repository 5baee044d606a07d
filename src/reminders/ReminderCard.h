#pragma once

#include <QStringList>

class Clock;
class PrintLayout;
class QFont;
class Settings;

// The address card of one reminder, on a C6 envelope in landscape: the place
// and date at the top, the practice as sender at the top left, the date and
// hour of the visit on the left, the patient as addressee on the right half.
//
// The envelope is one page, and one more for each further page of the header's
// further lines, which break as PrintLine breaks its pages. Sizes are points as they print, not scaled up to
// the small page (which would grow a 30 pt name to 78 pt and push the town and
// the visit's date onto a second page); a line that would run past its column
// is printed smaller, down to 6 pt, so that every line stays whole on the card.
namespace ReminderCard {

// `header` holds the header file's lines (at least seven). The paper size and
// orientation of the layout's printer are set for the envelope and put back as
// they were once the card's document has ended. `windowFont` measures the place
// and date at the top, as the patient card shows them.
void draw(PrintLayout &layout, const QStringList &header, const Settings &settings, const Clock &clock,
          const QFont &windowFont);

} // namespace ReminderCard
