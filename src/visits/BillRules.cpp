#include "visits/BillRules.h"

#include "app/Amount.h"

#include <optional>

namespace BillRules {

namespace {

struct Numbers {
    std::optional<double> quantity;
    std::optional<double> price;
    std::optional<double> rate;
    bool rateGiven = false;
};

Numbers read(const BillLineInput &line)
{
    return {Amount::parse(line.quantity), Amount::parse(line.price), Amount::parse(line.rate),
            !line.rate.trimmed().isEmpty()};
}

bool isBlank(const BillLineInput &line)
{
    return line.quantity.trimmed().isEmpty() && line.price.trimmed().isEmpty() && line.rate.trimmed().isEmpty();
}

} // namespace

QString lineValue(const BillLineInput &line)
{
    const Numbers n = read(line);
    if (!n.quantity || !n.price)
        return {};
    if (!n.rateGiven)
        return Amount::format(*n.price * *n.quantity);
    if (!n.rate)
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
        anyFigure = true;
        // Only a line with a value counts, in all three sums alike.
        const std::optional<double> shown = Amount::parse(lineValue(line));
        if (!shown)
            continue;
        const Numbers n = read(line);
        net += *n.price * *n.quantity;
        if (n.rate)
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
