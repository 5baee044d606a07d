/*
 * Turns the notes tree into index lines and back, and works out how positions shift when a
 * sub-tree goes. read() and write() wrap parse() and format() with the file access. removal()
 * touches no file: it only computes the new list and the moves, and relies on parents standing
 * before their children, which parse() enforces.
 */
#include "notes/NotesIndex.h"

#include "app/TextFile.h"

#include <QFileInfo>

namespace NotesIndex {

namespace {
const QString folderKey = QStringLiteral("closed");
const QString noteKey = QStringLiteral("leaf");
} // namespace

QString indexFile(const QString &appDir)
{
    return appDir + QStringLiteral("memo/memo.txt");
}

QString noteFile(const QString &appDir, int position)
{
    return appDir + QStringLiteral("memo/%1.rtf").arg(position);
}

QList<NoteNode> parse(const QStringList &lines)
{
    QList<NoteNode> nodes;
    // A node needs at least its first two lines: five lines give two nodes, while four give one
    // and the odd line is dropped.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 3) {
        NoteNode node;
        bool isNumber = false;
        const int parent = lines.at(i).trimmed().toInt(&isNumber);
        // nodes holds only the earlier nodes here, so a node naming itself or a later one fails
        // the range test.
        node.parent = isNumber && parent >= 1 && parent <= nodes.size() ? parent : 0;
        node.text = lines.at(i + 1);
        node.folder = i + 2 < lines.size() && lines.at(i + 2).trimmed() == folderKey;
        nodes << node;
    }
    return nodes;
}

QStringList format(const QList<NoteNode> &nodes)
{
    QStringList lines;
    for (const NoteNode &node : nodes)
        lines << QLatin1Char(' ') + QString::number(node.parent) << node.text << (node.folder ? folderKey : noteKey);
    return lines;
}

ReadResult read(const QString &path, QList<NoteNode> &nodes)
{
    // Cleared first, so Missing and Unreadable both leave an empty list; only the result tells
    // them apart.
    nodes.clear();
    if (!QFileInfo::exists(path))
        return ReadResult::Missing;
    const std::optional<QStringList> lines = TextFile::readLines(path);
    if (!lines)
        return ReadResult::Unreadable;
    nodes = parse(*lines);
    return ReadResult::Read;
}

bool write(const QString &path, const QList<NoteNode> &nodes)
{
    return TextFile::writeLines(path, format(nodes));
}

Removal removal(const QList<NoteNode> &nodes, int position)
{
    Removal result;
    if (position < 1 || position > nodes.size()) {
        result.remaining = nodes;
        return result;
    }
    // Parents stand before their children, so one pass finds the sub-tree.
    QList<bool> inSubtree(nodes.size() + 1, false);
    // Indexed by position from 1; slot 0 stays unused.
    QList<int> newPosition(nodes.size() + 1, 0);
    int kept = 0;
    // With parents 0, 1, 0, 3 and position 1, nodes 1 and 2 go, 3 moves to 1 and 4 to 2, and the
    // last node's parent becomes 1.
    for (int p = 1; p <= nodes.size(); ++p) {
        const NoteNode &node = nodes.at(p - 1);
        inSubtree[p] = p == position || (node.parent > 0 && inSubtree[node.parent]);
        if (inSubtree[p]) {
            result.removed << p;
            continue;
        }
        newPosition[p] = ++kept;
        NoteNode moved = node;
        // A kept node's parent is kept too and came earlier, so its new position is already known.
        moved.parent = node.parent > 0 ? newPosition[node.parent] : 0;
        result.remaining << moved;
        if (kept != p)
            result.moves << std::pair{p, kept};
    }
    return result;
}

} // namespace NotesIndex
