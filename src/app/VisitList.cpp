#include "app/VisitList.h"

#include "app/TextFile.h"

#include <QFile>
#include <algorithm>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The first double quote in [p, end), or end. The fields are short: sixteen
// bytes compared at once find the quote without a branch a byte.
const char *findQuote(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16) {
        const int found =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), quote));
        if (found)
            return p + __builtin_ctz(unsigned(found));
    }
#endif
    while (p < end && *p != '"')
        ++p;
    return p;
}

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
// fields the scanner gives for it (`spans`: the date's start and end, the
// kind's). Anything else (blanks, a key in quotes, a damaged group) gives -1
// and is left to the scanner; otherwise the position after the key.
qsizetype regularGroup(const char *data, qsizetype size, qsizetype pos, qsizetype spans[4], int *key)
{
    const char *const end = data + size;
    const char *p = data + pos;
    while (p < end && isLineEnd(*p))
        ++p;
    for (int i = 0; i < 2; ++i) {
        if (p >= end || *p != '"')
            return -1;
        const char *open = ++p;
        p = findQuote(p, end);
        if (p == end)
            return -1;
        spans[2 * i] = open - data;
        spans[2 * i + 1] = p - data;
        ++p;
        if (p < end && *p == ',') {
            ++p;
        } else if (p < end && isLineEnd(*p)) {
            while (p < end && isLineEnd(*p))
                ++p;
        } else {
            return -1;
        }
    }
    const char *digits = p;
    int number = 0;
    while (p < end && p - digits < 9 && *p >= '0' && *p <= '9')
        number = number * 10 + (*p++ - '0');
    if (p == digits || (p < end && !isLineEnd(*p)))
        return -1;
    *key = number;
    return p - data;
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
    // A line the visit window writes is 25 bytes or more.
    std::vector<Group> groups;
    groups.reserve(size_t(m_bytes.size() / 25 + 1));
    QHash<qsizetype, Fields> otherGroups;
    // A regular group is kept as its start alone, which 32 bits hold in any
    // file but a giant one.
    const bool startsFit = m_bytes.size() <= qsizetype(std::numeric_limits<quint32>::max());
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
        if (held == 0 && !resyncing && startsFit) {
            qsizetype pos = scanner.position();
            qsizetype spans[4];
            int key = 0;
            for (qsizetype after; (after = regularGroup(m_bytes.constData(), m_bytes.size(), pos, spans, &key)) >= 0;
                 pos = after)
                groups.push_back({quint32(pos), key});
            if (pos != scanner.position()) {
                scanner.moveTo(pos);
                continue;
            }
        }
        if (!fill())
            break;
        int key = 0;
        const bool keyFits = wholeNumber(m_bytes, window[2].first, window[2].second, &key);
        const bool dateFits = !resyncing
            || (holdsDigit(window[0]) && !isWholeNumber(window[0]) && !isWholeNumber(window[1]));
        if (keyFits && dateFits) {
            otherGroups.insert(qsizetype(groups.size()),
                               Fields{{window[0].first, window[0].second}, {window[1].first, window[1].second}});
            groups.push_back({0, key});
            resyncing = false;
            held = 0;
        } else {
            resyncing = true;
            window[0] = window[1];
            window[1] = window[2];
            held = 2;
        }
    }
    m_groups = std::make_shared<const std::vector<Group>>(std::move(groups));
    if (!otherGroups.isEmpty())
        m_otherGroups = std::make_shared<const QHash<qsizetype, Fields>>(std::move(otherGroups));
    m_lines = std::make_shared<QHash<qsizetype, QString>>();
}

QString VisitListRows::text(Span span) const
{
    return TextFile::decode(m_bytes.mid(span.start, span.end - span.start));
}

VisitListRows::Fields VisitListRows::fields(qsizetype i) const
{
    if (m_otherGroups) {
        const auto other = m_otherGroups->constFind(i);
        if (other != m_otherGroups->cend())
            return *other;
    }
    qsizetype spans[4] = {};
    int key = 0;
    regularGroup(m_bytes.constData(), m_bytes.size(), (*m_groups)[size_t(i)].start, spans, &key);
    return {{spans[0], spans[1]}, {spans[2], spans[3]}};
}

VisitListEntry VisitListRows::at(qsizetype i) const
{
    const Fields found = fields(i);
    return {text(found.date), text(found.kind), visitId(i)};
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
    entries.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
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
