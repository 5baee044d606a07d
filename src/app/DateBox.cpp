#include "app/DateBox.h"

#include "app/ShortDate.h"

#include <QRegularExpressionValidator>

namespace {

// The numeric keypad's separator is a comma on a Polish keyboard: it is
// taken as the dot it stands for, typed or pasted.
class DateValidator : public QRegularExpressionValidator
{
public:
    explicit DateValidator(QObject *parent)
        : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]*")), parent)
    {
    }

    State validate(QString &input, int &position) const override
    {
        input.replace(QLatin1Char(','), QLatin1Char('.'));
        return QRegularExpressionValidator::validate(input, position);
    }
};

} // namespace

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    // "dd.mm.yyyy" is the longest form ShortDate reads.
    setMaxLength(10);
    setValidator(new DateValidator(this));
}

std::optional<QDate> DateBox::date(QDate today) const
{
    return ShortDate::parse(text(), today);
}

void DateBox::setDate(QDate day)
{
    setText(day.isValid() ? ShortDate::format(day) : QString());
}
