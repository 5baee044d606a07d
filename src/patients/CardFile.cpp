/*
 * Writes a patient record as a text card of "[field]" headers, each followed by its value lines,
 * and takes such a card back in as a new record. On the way out lines() spells and escapes the
 * values. On the way in read() decodes the bytes, rejects damaged content and yields field and
 * text pairs, which check() tests without touching the store and importInto() adds. Both of these
 * judge a value through storedValue(), so they apply the same conversion rules.
 */
#include "patients/CardFile.h"

#include "app/CodePageLetters.h"
#include "app/ShortDate.h"
#include "app/TextFile.h"
#include "store/FieldValues.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace CardFile {

namespace {

const QString nullText = QStringLiteral("Null");

const TableDef &patientTable()
{
    static const TableDef *table = Schema::table(Schema::mainDatabase(), QStringLiteral("Pacjenci"));
    Q_ASSERT(table);
    return *table;
}

// Ignores case and returns the table's own entry, so callers can go on with the table's spelling
// whatever the card used.
const FieldDef *fieldNamed(const QString &name)
{
    for (const FieldDef &field : patientTable().fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// A value's line breaks, of whatever form the store holds, each start a line.
QStringList splitValue(const QString &text)
{
    // "\r\n" stands first in the pattern, so the pair counts as one break and leaves no empty line
    // between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QStringList valueLines(FieldKind kind, const QVariant &value)
{
    // Tested before the null check, so a yes/no field without a value is written as "False" and
    // not as "Null".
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

// Sorts a line into a known field's header, a header-like line with an unknown name, or plain
// text. "[]" is too short to hold a name and stays text.
Header headerOf(const QString &line)
{
    if (line.size() < 3 || !line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
        return {};
    const QString name = line.mid(1, line.size() - 2);
    if (const FieldDef *field = fieldNamed(name))
        return {Header::Field, field->name};
    // Field names are plain ASCII words; "[uwaga: pilne]" or "[1]" in a memo is text.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plainName.match(name).hasMatch())
        return {Header::Unknown, name};
    return {};
}

bool isDoubled(const QString &line)
{
    return line.startsWith(QLatin1String("[["));
}

// A value line as the file holds it: one that would read as a header, or
// that is doubled already, gets one "[" more.
QString escaped(const QString &line)
{
    // A value line "[abc]" is written as "[[abc]" and "[[x" as "[[[x"; parse() takes one "[" off
    // each, so both come back unchanged. "[1]" cannot be a header and is written as it is.
    if (isDoubled(line) || headerOf(line).kind != Header::None)
        return QLatin1Char('[') + line;
    return line;
}

// Tab and line breaks are allowed. U+FFFD is the replacement character a decoder puts where bytes
// made no sense, so it counts as damage too.
bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u < 0xA0) || u == 0xFFFD)
            return true;
    }
    return false;
}

bool endsWithLineEnd(const QString &text)
{
    return text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
}

// The value as the field is to take it. An empty result means no value.
struct Stored
{
    Refusal::Kind problem = Refusal::None;
    QVariant value;
};

Stored storedValue(const FieldDef &field, const QString &text, QDate today)
{
    // No value and no problem: importInto() then leaves the field as addNew() set it. A counter
    // from the card is ignored, so the new record keeps its own key. A text that is exactly "Null"
    // cannot be told from an absent value.
    if (field.kind == FieldKind::Counter || text.isEmpty() || text == nullText)
        return {};
    QVariant value = text;
    switch (field.kind) {
    case FieldKind::Date: {
        // Another installation may write four-digit years; the store keeps "dd.mm.yy".
        const std::optional<QDate> day = ShortDate::parse(text.trimmed(), today);
        if (!day)
            return {Refusal::Unfit, {}};
        value = ShortDate::format(*day);
        break;
    }
    case FieldKind::Text: {
        // Older card files hold the card number as a number, with blanks around it.
        static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[-+]?\\d+\\s*$"));
        if (field.name == QLatin1String("NrKart") && wholeNumber.match(text).hasMatch())
            value = text.trimmed();
        break;
    }
    default:
        break;
    }
    // Used only to test whether the value fits; the value handed back is the one before this
    // conversion.
    const std::optional<QVariant> stored = FieldValues::toStorage(field, value);
    if (!stored) {
        // toStorage() gives no reason for a refusal, so the length is compared here to tell a text
        // that is too long from one that does not fit otherwise.
        const bool tooLong = field.kind == FieldKind::Text && field.size > 0 && value.toString().size() > field.size;
        return {tooLong ? Refusal::TooLong : Refusal::Unfit, {}};
    }
    return {Refusal::None, value};
}

} // namespace

QStringList lines(const RecordSet &patient)
{
    QStringList result;
    // Starts at 1, so field 0 never reaches the card.
    for (int i = 1; i < patient.fieldCount(); ++i) {
        result << QLatin1Char('[') + patient.fieldName(i) + QLatin1Char(']');
        // The letters are replaced before escaping, so the header test sees the line exactly as it
        // will be written.
        for (const QString &line : valueLines(patient.fieldKind(i), patient.value(i)))
            result << escaped(CodePageLetters::closest(line));
    }
    return result;
}

QStringList fieldsOutsideCodePage(const RecordSet &patient)
{
    QStringList fields;
    for (int i = 1; i < patient.fieldCount(); ++i) {
        for (const QString &line : valueLines(patient.fieldKind(i), patient.value(i))) {
            if (!CodePageLetters::holds(line)) {
                fields << patient.fieldName(i);
                // One failing line is enough; stopping here lists the field once.
                break;
            }
        }
    }
    return fields;
}

bool write(const QString &path, const RecordSet &patient)
{
    if (path.isEmpty() || !patient.hasCurrent())
        return false;
    return TextFile::writeLines(path, lines(patient));
}

// Collects lines in a buffer and stores them when the next header shows that the value is
// complete. "[NrKart]", "12", "[abc]", "x" gives NrKart with "12"; if abc is no field of the
// table, "x" is dropped with its header.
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
        // Must come before the header test, which would take such a line for text and keep the
        // extra "[".
        if (isDoubled(line)) {
            buffer << line.mid(1);
            continue;
        }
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
    // No header follows the last value, so it is stored here.
    if (headerSeen)
        storePending();
    return fields;
}

// Tries the encodings from the surest sign down: a byte order mark, then UTF-8 that decodes
// without error, then TextFile::decode(). A byte 0xB9 between ASCII letters is not valid UTF-8, so
// such a file takes the last way.
QString decode(const QByteArray &bytes)
{
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    if (bytes.startsWith(byteOrderMark))
        return QString::fromUtf8(bytes.mid(byteOrderMark.size()));
    bool ascii = true;
    for (const char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return TextFile::decode(bytes);
}

Reading fromBytes(const QByteArray &bytes)
{
    const QString text = decode(bytes);
    // lines() gives every value at least one line, so an empty text is no card; a missing final
    // line end suggests that the file was cut short.
    if (text.isEmpty() || hasControlCharacter(text) || !endsWithLineEnd(text))
        return {Reading::Damaged, {}};
    const QList<FieldValue> fields = parse(TextFile::splitLines(text));

    QSet<QString> named;
    for (const FieldValue &field : fields) {
        // parse() returns names in the table's spelling, so "[nrkart]" and "[NrKart]" count as the
        // same field given twice.
        if (named.contains(field.first))
            return {Reading::Damaged, {}};
        named.insert(field.first);
        // Only a memo runs over lines: a second line of any other field is a
        // header that is no field name (quotes, blanks, a line break in it).
        const FieldDef *def = fieldNamed(field.first);
        if (def && def->kind != FieldKind::Memo && field.second.contains(QLatin1Char('\n')))
            return {Reading::Damaged, {}};
    }
    // The table's last field has to be present, which catches a card cut off cleanly between two
    // lines.
    if (!named.contains(patientTable().fields.constLast().name))
        return {Reading::Damaged, {}};
    return {Reading::Read, fields};
}

Reading read(const QString &path)
{
    QFile file(path);
    // Only a file that cannot be opened is Unreadable; an empty one opens and comes out as
    // Damaged.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {Reading::Unreadable, {}};
    return fromBytes(file.readAll());
}

// Stops at the first value that does not fit and names its field, which importInto() cannot do, as
// it answers only with 0.
Refusal check(const QList<FieldValue> &values, QDate today)
{
    for (const FieldValue &entry : values) {
        const FieldDef *field = fieldNamed(entry.first);
        if (!field)
            continue;
        const Refusal::Kind problem = storedValue(*field, entry.second, today).problem;
        if (problem != Refusal::None)
            return {problem, field->name};
    }
    return {};
}

qint64 importInto(RecordSet &patients, const QList<FieldValue> &values, QDate today)
{
    if (!patients.addNew())
        return 0;
    // Read while the new record is still being edited; it is returned only once update() has
    // succeeded.
    const qint64 key = patients.counterValue().toLongLong();
    for (const FieldValue &entry : values) {
        const FieldDef *field = fieldNamed(entry.first);
        if (!field)
            continue;
        const Stored stored = storedValue(*field, entry.second, today);
        // A value that is absent is skipped rather than set, and is not a refusal.
        const bool refused = stored.problem != Refusal::None
            || (stored.value.isValid() && !patients.setValue(field->name, stored.value));
        if (refused) {
            // One refused value drops the whole new record, so no partly filled patient is saved.
            patients.cancelUpdate();
            return 0;
        }
    }
    if (!patients.update()) {
        patients.cancelUpdate();
        return 0;
    }
    return key;
}

} // namespace CardFile
