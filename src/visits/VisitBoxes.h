#pragma once

#include <QString>

class DateBox;
class QLabel;
class QLineEdit;
class QWidget;

// The boxes the visit window's tabs are built of; a box's object name is the
// field it shows. They take the font of the tab they stand on.
namespace VisitBoxes {

// A one-line box, `width` pixels wide (0: as the layout gives).
QLineEdit *lineBox(QWidget *parent, const QString &name, int width = 0);
// A box for a short date.
DateBox *dateBox(QWidget *parent, const QString &name);
QLabel *caption(QWidget *parent, const QString &text);

} // namespace VisitBoxes
