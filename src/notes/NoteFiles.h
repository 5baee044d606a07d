#pragma once

#include "notes/NotesIndex.h"

#include <QList>
#include <QString>

// Keeps each note's text file with its node when positions move.
//
// A removed node's file is never deleted: it is moved into "memo/usuniete/"
// (as "<position>.rtf", or "<position>-2.rtf" and on when that is taken), so
// that no later node finds it under its own position. Later nodes' files then
// move down to their new positions in ascending order, so that no move lands
// on a file that has not moved yet. Nothing is ever written over.
class NoteFileMoves
{
public:
    explicit NoteFileMoves(const QString &appDir) : m_appDir(appDir) {}

    // Applies the file moves of a removal. On a failure every move done is
    // undone and false is returned.
    bool apply(const NotesIndex::Removal &removal);
    // Moves a file left under `position` out of the way of a new node.
    bool setAside(int position);
    // Undoes every move done so far, latest first.
    void undo();

    static QString asideFolder(const QString &appDir);

private:
    bool move(const QString &from, const QString &to);

    QString m_appDir;
    QList<std::pair<QString, QString>> m_done;
};
