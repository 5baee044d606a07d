#include "app/Amount.h"

#include <QLocale>

#include <cmath>

namespace {

// Rounds a plain decimal text ("7.475000000", no sign) to two decimals, half
// up, digit by digit: 7.475 gives 7.48 although the double nearest to 7.475
// lies just below it.
QString roundedToGrosze(const QString &decimal)
{
    const qsizetype point = decimal.indexOf(QLatin1Char('.'));
    QString digits = decimal.left(point) + decimal.mid(point + 1, 2);
    const bool roundUp = decimal.size() > point + 3 && decimal.at(point + 3) >= QLatin1Char('5');
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i >= 0)
            digits[i] = QChar(digits.at(i).unicode() + 1);
        else
            digits.prepend(QLatin1Char('1'));
    }
    return digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
}

} // namespace

namespace Amount {

QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

QString format(double value)
{
    if (!std::isfinite(value))
        return {};
    // Nine decimals first take away the binary noise of sums and products
    // (32.5 x 0.23 is 7.4750000000000005, 1.005 is 1.00499999999999989), so the
    // rounding to grosze sees the decimal value a person would write.
    QString text = roundedToGrosze(QString::number(std::fabs(value), 'f', 9));
    if (value < 0 && text != QLatin1String("0.00"))
        text.prepend(QLatin1Char('-'));
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

QString shown(const QString &text)
{
    const std::optional<double> value = parse(text);
    return value ? format(*value) : text;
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
