/*
 * Splits a text into fields in one forward pass, with m_pos as the only moving state: next() takes
 * it past a field and its separator, while atEnd() looks ahead without moving it. A caller asks
 * atEnd() before next(), as all() does, because an empty result from next() can be a real empty
 * field as well as the end.
 */
#include "app/CommaInput.h"

namespace {
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
} // namespace

CommaInput::CommaInput(const QString &text) : m_text(text) {}

void CommaInput::skipBlanks()
{
    while (m_pos < m_text.size() && isBlank(m_text.at(m_pos)))
        ++m_pos;
}

bool CommaInput::atEnd() const
{
    // Blank lines and trailing blanks hold no further field.
    for (qsizetype i = m_pos; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        if (!isBlank(c) && !isLineEnd(c))
            return false;
    }
    return true;
}

// In "a,,b" the second call meets a comma at once and gives an empty field. In "a,", a line end
// and "b", the line end is skipped, so no empty field comes between.
QString CommaInput::next()
{
    // Line ends left over from the previous field separate, they are not fields.
    while (m_pos < m_text.size() && (isBlank(m_text.at(m_pos)) || isLineEnd(m_text.at(m_pos))))
        ++m_pos;
    if (m_pos >= m_text.size())
        return {};

    QString field;
    if (m_text.at(m_pos) == QLatin1Char('"')) {
        ++m_pos;
        const qsizetype close = m_text.indexOf(QLatin1Char('"'), m_pos);
        // Without a closing quote the field takes the rest of the text, commas and line ends
        // included.
        const qsizetype end = close < 0 ? m_text.size() : close;
        field = m_text.mid(m_pos, end - m_pos);
        m_pos = close < 0 ? end : close + 1;
        // Whatever follows the closing quote up to the separator is dropped.
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char(',') && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char(',') && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
        field = m_text.mid(start, m_pos - start);
        while (!field.isEmpty() && isBlank(field.back()))
            field.chop(1);
    }
    if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(','))
        ++m_pos;
    else
        skipBlanks();
    return field;
}

QStringList CommaInput::all()
{
    QStringList fields;
    // The loop ends because atEnd() is false only while a character lies ahead that next() will
    // consume.
    while (!atEnd())
        fields << next();
    return fields;
}

QString CommaInput::firstField(const QString &line)
{
    CommaInput input(line);
    return input.next();
}
