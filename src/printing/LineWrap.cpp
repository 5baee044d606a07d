#include "printing/LineWrap.h"

namespace {

// The longest start of `word` that fits (one character at least, so that
// every piece makes progress however narrow the room).
qsizetype fittingStart(const QString &word, int room, const std::function<int(const QString &)> &width)
{
    qsizetype length = 1;
    while (length < word.size() && width(word.left(length + 1)) <= room)
        ++length;
    return length;
}

} // namespace

QStringList wrappedLines(const QString &text, int room, const std::function<int(const QString &)> &width)
{
    if (width(text) <= room)
        return {text};
    QStringList lines;
    QString line;
    bool lineStarted = false; // a line of spaces alone is started too
    const QStringList words = text.split(QLatin1Char(' '));
    for (QString word : words) {
        const QString longer = lineStarted ? line + QLatin1Char(' ') + word : word;
        if (width(longer) <= room) {
            line = longer;
            lineStarted = true;
            continue;
        }
        if (lineStarted)
            lines << line;
        while (word.size() > 1 && width(word) > room) {
            const qsizetype length = fittingStart(word, room, width);
            lines << word.left(length);
            word = word.mid(length);
        }
        line = word;
        lineStarted = true;
    }
    lines << line;
    return lines;
}
