#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One node of the notes tree. Nodes live in a list in the order they were
// added; a node's position is its place in that list counted from 1, and a
// parent always has a lower position than its children.
struct NoteNode {
    int parent = 0; // position of the parent, 0 at the top level
    QString text;
    bool folder = false;

    friend bool operator==(const NoteNode &, const NoteNode &) = default;
};

// The notes index "memo/memo.txt" (code page 1250, CR LF): three lines per
// node in order of position: the parent's position written with one blank
// before it, the text, the picture key "closed" (folder) or "leaf" (note).
namespace NotesIndex {

inline constexpr int MaxNodes = 1000;

QString indexFile(const QString &appDir);
// The rich text of the node at `position`: "memo/<position>.rtf".
QString noteFile(const QString &appDir, int position);

// Three lines at a time. Blanks around the parent number are ignored; a parent
// that is not an earlier node puts the node at the top level; a key other than
// "closed" makes a note; a last node without its key line is a note.
QList<NoteNode> parse(const QStringList &lines);
QStringList format(const QList<NoteNode> &nodes);

enum class ReadResult { Read, Missing, Unreadable };
ReadResult read(const QString &path, QList<NoteNode> &nodes);
// Replaces the whole file; false when it cannot be written.
bool write(const QString &path, const QList<NoteNode> &nodes);

// What removing a node with its sub-tree does to the positions.
struct Removal {
    QList<int> removed;                // positions of the node and its sub-tree, ascending
    QList<std::pair<int, int>> moves;  // old -> new position of every later node, ascending
    QList<NoteNode> remaining;         // the nodes left, parents renumbered
};
Removal removal(const QList<NoteNode> &nodes, int position);

} // namespace NotesIndex
