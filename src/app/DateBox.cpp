#include "app/DateBox.h"

#include "app/ShortDate.h"

#include <QRegularExpressionValidator>

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    // "dd.mm.yyyy" is the longest form ShortDate reads.
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]*")), this));
}

std::optional<QDate> DateBox::date(QDate today) const
{
    return ShortDate::parse(text(), today);
}

void DateBox::setDate(QDate day)
{
    setText(day.isValid() ? ShortDate::format(day) : QString());
}
