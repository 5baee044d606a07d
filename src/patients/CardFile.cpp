#include "patients/CardFile.h"

#include "app/ShortDate.h"
#include "app/TextFile.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QRegularExpression>

namespace CardFile {

namespace {

const QString nullText = QStringLiteral("Null");

const TableDef &patientTable()
{
    static const TableDef *table = Schema::table(Schema::mainDatabase(), QStringLiteral("Pacjenci"));
    Q_ASSERT(table);
    return *table;
}

// A value's line breaks, of whatever form the store holds, each start a line.
QStringList splitValue(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QStringList valueLines(FieldKind kind, const QVariant &value)
{
    if (kind == FieldKind::YesNo)
        return {value.toBool() ? QStringLiteral("True") : QStringLiteral("False")};
    if (!value.isValid() || value.isNull())
        return {nullText};
    if (kind == FieldKind::Integer || kind == FieldKind::Counter)
        return {QString::number(value.toLongLong())};
    return splitValue(value.toString());
}

struct Header
{
    enum Kind { None, Field, Unknown } kind = None;
    QString field; // as the table spells it
};

Header headerOf(const QString &line)
{
    if (line.size() < 3 || !line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
        return {};
    const QString name = line.mid(1, line.size() - 2);
    for (const FieldDef &field : patientTable().fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return {Header::Field, field.name};
    }
    // Field names are plain ASCII words; "[uwaga: pilne]" or "[1]" in a memo is text.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plainName.match(name).hasMatch())
        return {Header::Unknown, name};
    return {};
}

int fieldIndex(const RecordSet &patients, const QString &name)
{
    for (int i = 0; i < patients.fieldCount(); ++i) {
        if (patients.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The value as the field is to take it; nullopt when the field cannot hold it.
std::optional<QString> valueFor(FieldKind kind, const QString &name, const QString &value, QDate today)
{
    switch (kind) {
    case FieldKind::Counter:
        return std::nullopt;
    case FieldKind::YesNo:
    case FieldKind::Integer:
        return value.trimmed();
    case FieldKind::Date: {
        // Another installation may write four-digit years; the store keeps "dd.mm.yy".
        const std::optional<QDate> day = ShortDate::parse(value.trimmed(), today);
        if (!day)
            return std::nullopt;
        return ShortDate::format(*day);
    }
    case FieldKind::Text: {
        // Older card files hold the card number as a number, with blanks around it.
        static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
        if (name == QLatin1String("NrKart") && wholeNumber.match(value).hasMatch())
            return value.trimmed();
        return value;
    }
    case FieldKind::Memo:
        return value;
    }
    return std::nullopt;
}

} // namespace

QStringList lines(const RecordSet &patient)
{
    QStringList result;
    for (int i = 1; i < patient.fieldCount(); ++i) {
        result << QLatin1Char('[') + patient.fieldName(i) + QLatin1Char(']');
        result << valueLines(patient.fieldKind(i), patient.value(i));
    }
    return result;
}

bool write(const QString &path, const RecordSet &patient)
{
    if (path.isEmpty() || !patient.hasCurrent())
        return false;
    return TextFile::writeLines(path, lines(patient));
}

QList<FieldValue> parse(const QStringList &fileLines)
{
    QList<FieldValue> fields;
    Header pending;
    bool headerSeen = false;
    QStringList buffer;
    const auto storePending = [&] {
        if (pending.kind == Header::Field)
            fields.append({pending.field, buffer.join(QLatin1Char('\n'))});
        buffer.clear();
    };

    for (const QString &line : fileLines) {
        const Header header = headerOf(line);
        if (header.kind == Header::None) {
            buffer << line;
            continue;
        }
        // Lines before the first header stay in the buffer for the first field.
        if (headerSeen)
            storePending();
        headerSeen = true;
        pending = header;
    }
    if (headerSeen)
        storePending();
    return fields;
}

std::optional<QList<FieldValue>> read(const QString &path)
{
    const std::optional<QStringList> fileLines = TextFile::readLines(path);
    if (!fileLines)
        return std::nullopt;
    return parse(*fileLines);
}

int storeValues(RecordSet &patients, const QList<FieldValue> &values, QDate today)
{
    int stored = 0;
    for (const FieldValue &entry : values) {
        if (entry.second.isEmpty() || entry.second == nullText)
            continue;
        const int index = fieldIndex(patients, entry.first);
        if (index < 0)
            continue;
        const std::optional<QString> value =
            valueFor(patients.fieldKind(index), patients.fieldName(index), entry.second, today);
        if (value && patients.setValue(patients.fieldName(index), *value))
            ++stored;
    }
    return stored;
}

qint64 importInto(RecordSet &patients, const QList<FieldValue> &values, QDate today)
{
    if (!patients.addNew())
        return 0;
    const qint64 key = patients.counterValue().toLongLong();
    storeValues(patients, values, today);
    if (!patients.update()) {
        patients.cancelUpdate();
        return 0;
    }
    return key;
}

} // namespace CardFile
