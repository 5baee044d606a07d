#include "app/Amount.h"

#include <QLocale>

#include <cmath>

namespace Amount {

QChar decimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

QString format(double value)
{
    if (!std::isfinite(value))
        return {};
    QString text = QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

std::optional<double> parse(const QString &text)
{
    QString normal = text.trimmed();
    if (normal.isEmpty())
        return std::nullopt;
    normal.replace(decimalSeparator(), QLatin1Char('.'));
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normal.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace Amount
