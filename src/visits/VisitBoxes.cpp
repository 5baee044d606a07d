/*
 * Creates the input boxes and captions as children of the given parent, which deletes them.
 * Placing them in a layout and connecting their signals is left to the caller.
 */
#include "visits/VisitBoxes.h"

#include "app/DateBox.h"

#include <QLabel>
#include <QLineEdit>

namespace VisitBoxes {

QLineEdit *lineBox(QWidget *parent, const QString &name, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

DateBox *dateBox(QWidget *parent, const QString &name)
{
    auto *box = new DateBox(parent);
    box->setObjectName(name);
    box->setFixedWidth(90);
    return box;
}

QLabel *caption(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

} // namespace VisitBoxes
