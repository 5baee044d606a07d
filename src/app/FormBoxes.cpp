#include "app/FormBoxes.h"

#include "app/DateBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace FormBoxes {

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

QPlainTextEdit *textArea(QWidget *parent, const QString &name)
{
    auto *area = new QPlainTextEdit(parent);
    area->setObjectName(name);
    area->setTabChangesFocus(true);
    return area;
}

QCheckBox *checkBox(QWidget *parent, const QString &caption, const QString &name)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace FormBoxes
