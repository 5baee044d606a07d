#pragma once

#include <QStringList>

class Clock;
class PrintLayout;
class QFont;
class Settings;

// The address card of one reminder, on a C6 envelope in landscape: the
// practice as sender, the patient as addressee, the date and hour of the visit.
namespace ReminderCard {

// `header` holds the header file's lines (at least seven). The paper size and
// orientation of the layout's printer are set for the envelope and put back as
// they were once the card's document has ended. `windowFont` measures the place
// and date at the top, as the patient card shows them.
void draw(PrintLayout &layout, const QStringList &header, const Settings &settings, const Clock &clock,
          const QFont &windowFont);

} // namespace ReminderCard
