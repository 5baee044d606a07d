/*
 * Computes the values and totals of a bill straight from the texts of its boxes and gives the
 * results back as texts. Each figure is parsed into an optional, so that "not a number" stays
 * distinct from zero, and a line counts only if all three of its figures parse. The functions keep
 * no state.
 */
#include "visits/BillRules.h"

#include "app/Amount.h"

#include <optional>

namespace BillRules {

namespace {

struct Numbers {
    std::optional<double> quantity;
    std::optional<double> price;
    std::optional<double> rate;
};

Numbers read(const BillLineInput &line)
{
    return {Amount::parse(line.quantity), Amount::parse(line.price), rate(line.rate)};
}

bool isBlank(const BillLineInput &line)
{
    return line.quantity.trimmed().isEmpty() && line.price.trimmed().isEmpty() && line.rate.trimmed().isEmpty();
}

} // namespace

std::optional<double> rate(const QString &text)
{
    QString rate = text.trimmed();
    if (rate.isEmpty() || rate.compare(QLatin1String("zw"), Qt::CaseInsensitive) == 0
        || rate.compare(QLatin1String("np"), Qt::CaseInsensitive) == 0)
        return 0.0;
    if (rate.endsWith(QLatin1Char('%'))) {
        rate.chop(1);
        rate = rate.trimmed();
        // A lone "%" is refused, unlike an empty box, which is a rate of 0.
        if (rate.isEmpty())
            return std::nullopt;
    }
    return Amount::parse(rate);
}

QString printedRate(const QString &text)
{
    const QString rate = text.trimmed();
    if (Amount::parse(rate))
        return rate + QStringLiteral(" %");
    return rate;
}

QString rateRefusal(const QString &text)
{
    // Tests whether there is a rate, not its value, so a rate of 0 is accepted.
    if (rate(text))
        return {};
    return QStringLiteral("Nieprawidłowa stawka VAT: \"") + text.trimmed()
        + QStringLiteral("\". Wpisz liczbę (np. 23 lub 23%), \"zw\" lub \"np\".")
        + QLatin1Char('\r') + QStringLiteral("Pozycja nie jest liczona do rachunku.");
}

QString lineValue(const BillLineInput &line)
{
    const Numbers n = read(line);
    if (!n.quantity || !n.price || !n.rate)
        return {};
    return Amount::format(*n.price * *n.quantity * (1.0 + *n.rate / 100.0));
}

BillTotals totals(const QList<BillLineInput> &lines)
{
    bool anyFigure = false;
    double net = 0;
    double vat = 0;
    double gross = 0;
    for (const BillLineInput &line : lines) {
        if (isBlank(line))
            continue;
        // Set before the line is known to have a value: a bill with nothing but a half-typed line
        // shows zeros, not empty totals.
        anyFigure = true;
        // Only a line with a value counts, in all three sums alike.
        const std::optional<double> shown = Amount::parse(lineValue(line));
        if (!shown)
            continue;
        const Numbers n = read(line);
        // Net and VAT add up unrounded. Four lines of 1 x 1.01 at 23% give net 4.04 and VAT 0.93,
        // but gross 4 x 1.24 = 4.96, not 4.97.
        net += *n.price * *n.quantity;
        vat += *n.quantity * *n.price * *n.rate / 100.0;
        gross += *shown;
    }
    if (!anyFigure)
        return {};
    return {Amount::format(net), Amount::format(vat), Amount::format(gross)};
}

QString leftPrice(const QString &text)
{
    if (text.isEmpty())
        return text;
    const std::optional<double> value = Amount::parse(text);
    return value ? Amount::format(*value) : QString();
}

} // namespace BillRules
