/*
 * Judges the practice's header values by their text alone. `problem` takes the pairs in the order
 * given, stops at the first fault and uses the two format checks. Spaces around a value are
 * ignored, but the value itself is not changed.
 */
#include "app/PracticeDetails.h"

#include <QRegularExpression>

namespace PracticeDetails {

const QList<QString> &keys()
{
    static const QList<QString> all = {QStringLiteral("Nazwa1"), QStringLiteral("Nazwa2"), QStringLiteral("Nazwa3"),
                                       QStringLiteral("Adres"),  QStringLiteral("Kod"),    QStringLiteral("Miasto"),
                                       QStringLiteral("NIP")};
    return all;
}

bool nipIsValid(const QString &nip)
{
    // One dash or space may stand before each later digit, two in a row fail; a match guarantees
    // the ten digits indexed below.
    static const QRegularExpression shape(QStringLiteral("^\\d(?:[- ]?\\d){9}$"));
    const QString trimmed = nip.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return false;
    QString digits;
    for (const QChar c : trimmed)
        if (c.isDigit())
            digits += c;
    static const int weights[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += weights[i] * digits.at(i).digitValue();
    // For 1234563218 the sum is 118 and 118 % 11 is 8, the last digit; a remainder of 10 fits no
    // digit.
    const int check = sum % 11;
    return check != 10 && check == digits.at(9).digitValue();
}

bool postalCodeIsValid(const QString &code)
{
    static const QRegularExpression shape(QStringLiteral("^\\d\\d-\\d\\d\\d$"));
    return shape.match(code.trimmed()).hasMatch();
}

QString problem(const QList<std::pair<QString, QString>> &values)
{
    // A key absent from `values` raises no complaint, not even "Nazwa1".
    for (const auto &[key, value] : values) {
        if (key == QLatin1String("Nazwa1") && value.trimmed().isEmpty())
            return QStringLiteral("Podaj nazwę gabinetu (1. wiersz nazwy)");
        if (key == QLatin1String("Kod") && !value.trimmed().isEmpty() && !postalCodeIsValid(value))
            return QStringLiteral("Kod pocztowy ma postać NN-NNN, np. 00-950");
        if (key == QLatin1String("NIP") && !value.trimmed().isEmpty() && !nipIsValid(value))
            return QStringLiteral("NIP jest błędny: dziesięć cyfr z prawidłową cyfrą kontrolną");
    }
    return {};
}

bool missing(const QString &firstNameLine)
{
    return firstNameLine.trimmed().isEmpty();
}

} // namespace PracticeDetails
