#include "app/VisitList.h"

#include "app/TextFile.h"

#include <QFile>
#include <algorithm>

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of the comma-separated input form (see CommaInput), found in the
// bytes: the code page has one byte a letter, and every byte that separates is
// plain ASCII, so offsets in the bytes are offsets in the text.
class FieldScanner
{
public:
    explicit FieldScanner(const QByteArray &bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    bool atEnd() const
    {
        for (qsizetype i = m_pos; i < m_size; ++i) {
            if (!isBlank(m_data[i]) && !isLineEnd(m_data[i]))
                return false;
        }
        return true;
    }

    std::pair<qsizetype, qsizetype> next()
    {
        while (m_pos < m_size && (isBlank(m_data[m_pos]) || isLineEnd(m_data[m_pos])))
            ++m_pos;
        if (m_pos >= m_size)
            return {m_size, m_size};
        qsizetype start = m_pos;
        qsizetype end = m_pos;
        if (m_data[m_pos] == '"') {
            start = ++m_pos;
            const char *close = static_cast<const char *>(memchr(m_data + m_pos, '"', size_t(m_size - m_pos)));
            end = close ? close - m_data : m_size;
            m_pos = close ? end + 1 : end;
            // Whatever follows the closing quote up to the separator is dropped.
            while (m_pos < m_size && m_data[m_pos] != ',' && !isLineEnd(m_data[m_pos]))
                ++m_pos;
        } else {
            while (m_pos < m_size && m_data[m_pos] != ',' && !isLineEnd(m_data[m_pos]))
                ++m_pos;
            end = m_pos;
            while (end > start && isBlank(m_data[end - 1]))
                --end;
        }
        if (m_pos < m_size && m_data[m_pos] == ',')
            ++m_pos;
        else
            while (m_pos < m_size && isBlank(m_data[m_pos]))
                ++m_pos;
        return {start, end};
    }

    // Where the next field's reading starts, and a move past fields read otherwise.
    qsizetype position() const { return m_pos; }
    void moveTo(qsizetype position) { m_pos = position; }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// The group the visit window writes, `"date","kind",key` on one line or its
// three fields on three lines, read at `pos` in one quick pass: the same
// fields the scanner gives for it. Anything else (blanks, a key in quotes, a
// damaged group) gives -1 and is left to the scanner; otherwise the position
// after the key.
qsizetype regularGroup(const char *data, qsizetype size, qsizetype pos, std::pair<qsizetype, qsizetype> *fields,
                       int *key)
{
    while (pos < size && isLineEnd(data[pos]))
        ++pos;
    for (int i = 0; i < 2; ++i) {
        if (pos >= size || data[pos] != '"')
            return -1;
        const auto *close = static_cast<const char *>(memchr(data + pos + 1, '"', size_t(size - pos - 1)));
        if (!close)
            return -1;
        fields[i] = {pos + 1, close - data};
        pos = close - data + 1;
        if (pos < size && data[pos] == ',')
            ++pos;
        else if (pos < size && isLineEnd(data[pos]))
            while (pos < size && isLineEnd(data[pos]))
                ++pos;
        else
            return -1;
    }
    const qsizetype start = pos;
    int number = 0;
    while (pos < size && pos - start < 9 && data[pos] >= '0' && data[pos] <= '9')
        number = number * 10 + (data[pos++] - '0');
    if (pos == start || (pos < size && !isLineEnd(data[pos])))
        return -1;
    *key = number;
    return pos;
}

// A whole number as QString::toInt() reads the trimmed text; plain digits,
// which is nearly every key, without decoding.
bool wholeNumber(const QByteArray &bytes, qsizetype start, qsizetype end, int *value = nullptr)
{
    const qsizetype length = end - start;
    if (length > 0 && length <= 9
        && std::all_of(bytes.constData() + start, bytes.constData() + end, [](char c) { return c >= '0' && c <= '9'; })) {
        int number = 0;
        for (qsizetype i = start; i < end; ++i)
            number = number * 10 + (bytes[i] - '0');
        if (value)
            *value = number;
        return true;
    }
    bool isNumber = false;
    const int number = TextFile::decode(bytes.mid(start, length)).trimmed().toInt(&isNumber);
    if (value)
        *value = number;
    return isNumber;
}

} // namespace

VisitListRows::VisitListRows(const QByteArray &bytes) : m_bytes(bytes)
{
    using Field = std::pair<qsizetype, qsizetype>;
    FieldScanner scanner(m_bytes);
    const auto holdsDigit = [this](Field field) {
        const QString text = TextFile::decode(m_bytes.mid(field.first, field.second - field.first));
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    };
    const auto isWholeNumber = [this](Field field) { return wholeNumber(m_bytes, field.first, field.second); };
    // The fields are read as the groups take them, three at a time: a window
    // of the next three, never a list of the whole file's fields.
    Field window[3];
    int held = 0;
    const auto fill = [&] {
        while (held < 3 && !scanner.atEnd())
            window[held++] = scanner.next();
        return held == 3;
    };
    // After a damaged group the reading slides on one field at a time until a
    // group fits again: a date (it holds a digit, but is no whole number), a
    // kind and a whole-number key.
    bool resyncing = false;
    for (;;) {
        if (held == 0 && !resyncing) {
            Field regular[2];
            int key = 0;
            const qsizetype after = regularGroup(m_bytes.constData(), m_bytes.size(), scanner.position(), regular, &key);
            if (after >= 0) {
                m_groups << Group{{regular[0].first, regular[0].second}, {regular[1].first, regular[1].second}, key};
                scanner.moveTo(after);
                continue;
            }
        }
        if (!fill())
            break;
        Group group{{window[0].first, window[0].second}, {window[1].first, window[1].second}, 0};
        const bool keyFits = wholeNumber(m_bytes, window[2].first, window[2].second, &group.visitId);
        const bool dateFits = !resyncing
            || (holdsDigit(window[0]) && !isWholeNumber(window[0]) && !isWholeNumber(window[1]));
        if (keyFits && dateFits) {
            m_groups << group;
            resyncing = false;
            held = 0;
        } else {
            resyncing = true;
            window[0] = window[1];
            window[1] = window[2];
            held = 2;
        }
    }
    m_lines = std::make_shared<QHash<qsizetype, QString>>();
}

QString VisitListRows::text(Span span) const
{
    return TextFile::decode(m_bytes.mid(span.start, span.end - span.start));
}

VisitListEntry VisitListRows::at(qsizetype i) const
{
    const Group &group = m_groups.at(i);
    return {text(group.date), text(group.kind), group.visitId};
}

QString VisitListRows::lineText(qsizetype i) const
{
    auto known = m_lines->constFind(i);
    if (known == m_lines->cend())
        known = m_lines->insert(i, at(i).lineText());
    return *known;
}

QList<VisitListEntry> VisitListRows::all() const
{
    QList<VisitListEntry> entries;
    entries.reserve(m_groups.size());
    for (qsizetype i = 0; i < m_groups.size(); ++i)
        entries << at(i);
    return entries;
}

namespace VisitList {

QString fileName(const QString &appDir, int patientId)
{
    return appDir + QStringLiteral("wizyty/") + QString::number(patientId) + QStringLiteral(".txt");
}

VisitListRows scan(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return VisitListRows(file.readAll());
}

QList<VisitListEntry> read(const QString &path)
{
    return scan(path).all();
}

} // namespace VisitList
