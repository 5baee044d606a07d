/*
 * Converts values on their way into and out of the store, by the kind of the field. toStorage()
 * settles counters and missing values first, then hands the rest to the rule of the kind;
 * fromStorage() turns the stored form back into one type for each kind. Through toStorage() a null
 * QVariant inside the optional means "store no value", while nullopt means the value was refused,
 * so callers have to tell the two apart.
 */
#include "store/FieldValues.h"

#include <QDateTime>
#include <limits>

namespace FieldValues {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Gives empty text that is not null, so that it is stored as text and not as NULL.
QString nonNull(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// Text as the field kinds write it; a yes/no reads "True" or "False" as the
// card files do.
QString asText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return shortDate(value.toDate());
    case QMetaType::QDateTime:
        return shortDate(value.toDateTime().date());
    default:
        return nonNull(value.toString());
    }
}

// Takes a bool as 1 or 0, a number when it is whole, and text when it parses as one after
// trimming.
std::optional<QVariant> toWholeNumber(const FieldDef &field, const QVariant &value, QString *error)
{
    qint64 number = 0;
    bool ok = false;
    if (value.typeId() == QMetaType::Bool) {
        number = value.toBool() ? 1 : 0;
        ok = true;
    } else if (isNumber(value)) {
        // The comparison refuses fractions: 4.0 gives 4 and passes, while no whole number equals
        // 2.5.
        const double d = value.toDouble();
        number = value.toLongLong(&ok);
        ok = ok && double(number) == d;
    } else {
        const QString text = value.toString().trimmed();
        // Blank text succeeds with no value; it is not an error.
        if (text.isEmpty())
            return QVariant();
        number = text.toLongLong(&ok);
    }
    // The result is a qint64 but has to fit 32 bits: 2147483647 is taken, 2147483648 refused.
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max()) {
        setError(error, QStringLiteral("field %1 takes a whole number, not \"%2\"").arg(field.name, value.toString()));
        return std::nullopt;
    }
    return QVariant(number);
}

std::optional<QVariant> toYesNo(const FieldDef &field, const QVariant &value, QString *error)
{
    // Each number other than 0 is a yes, so the number 2 is stored as 1, whereas the text "2" is
    // in neither list below and is refused.
    if (value.typeId() == QMetaType::Bool || isNumber(value))
        return QVariant(value.toDouble() != 0 ? 1 : 0);
    const QString text = value.toString().trimmed().toLower();
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("tak"), QStringLiteral("yes"),
                                    QStringLiteral("1"), QStringLiteral("-1")};
    // The QString() entry makes blank text a no, because a null QString compares equal to an empty
    // one.
    static const QStringList no = {QStringLiteral("false"), QStringLiteral("nie"), QStringLiteral("no"),
                                   QStringLiteral("0"), QString()};
    if (yes.contains(text))
        return QVariant(1);
    if (no.contains(text))
        return QVariant(0);
    setError(error, QStringLiteral("field %1 takes yes or no, not \"%2\"").arg(field.name, value.toString()));
    return std::nullopt;
}

} // namespace

// The year keeps two digits, so 1 March 1925 and 1 March 2025 both read "01.03.25". An invalid day
// gives empty text.
QString shortDate(QDate day)
{
    return day.toString(QStringLiteral("dd.MM.yy"));
}

std::optional<QVariant> toStorage(const FieldDef &field, const QVariant &value, QString *error)
{
    // Tested before the missing-value rule, so even an empty value for a counter is refused.
    if (field.kind == FieldKind::Counter) {
        setError(error, QStringLiteral("field %1 is a counter the store assigns").arg(field.name));
        return std::nullopt;
    }
    // A QString is text even when it is a null QString: an emptied box writes
    // empty text, not "no value" (and a null QString would be bound as NULL).
    const bool text = value.typeId() == QMetaType::QString;
    // A yes/no field has no empty state: a missing value is stored as 0, in the other kinds as
    // NULL.
    if (!value.isValid() || (value.isNull() && !text))
        return field.kind == FieldKind::YesNo ? QVariant(0) : QVariant();

    switch (field.kind) {
    case FieldKind::Counter:
        break;
    case FieldKind::Integer:
        return toWholeNumber(field, value, error);
    case FieldKind::YesNo:
        return toYesNo(field, value, error);
    case FieldKind::Date: {
        // A date with a time loses the time, and an invalid date becomes no value. Text below is
        // only trimmed, not parsed as a date.
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            const QDate day = value.toDate();
            return day.isValid() ? QVariant(shortDate(day)) : QVariant();
        }
        const QString text = value.toString().trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldKind::Text: {
        // The length is that of the converted text, in UTF-16 units: a field of size 4 takes true
        // ("True") but not false ("False"). A size of 0 or less sets no limit.
        const QString text = asText(value);
        if (field.size > 0 && text.size() > field.size) {
            setError(error, QStringLiteral("field %1 takes at most %2 characters").arg(field.name).arg(field.size));
            return std::nullopt;
        }
        return QVariant(text);
    }
    case FieldKind::Memo:
        return QVariant(asText(value));
    }
    return std::nullopt;
}

QVariant fromStorage(FieldKind kind, const QVariant &stored)
{
    switch (kind) {
    case FieldKind::YesNo:
        return QVariant(!stored.isNull() && stored.toLongLong() != 0);
    case FieldKind::Counter:
    case FieldKind::Integer:
        // The null keeps its type, so a reader can ask for typeId() without first testing for a
        // missing value.
        if (stored.isNull())
            return QVariant(QMetaType::fromType<qlonglong>());
        if (stored.typeId() == QMetaType::LongLong)
            return stored;
        return QVariant(stored.toLongLong());
    case FieldKind::Text:
    case FieldKind::Memo:
    case FieldKind::Date:
        if (stored.isNull())
            return QVariant(QMetaType::fromType<QString>());
        if (stored.typeId() == QMetaType::QString)
            return stored;
        return QVariant(stored.toString());
    }
    return stored;
}

} // namespace FieldValues
