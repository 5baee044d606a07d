/*
 * Carries out the file moves that a NotesIndex::Removal lists and logs each success in m_done.
 * Both setAside() and apply() rename through move(), so undo() can play the log backwards when a
 * later step fails.
 */
#include "notes/NoteFiles.h"

#include "store/FileReplace.h"

#include <QDir>
#include <QFileInfo>

QString NoteFileMoves::asideFolder(const QString &appDir)
{
    return appDir + QStringLiteral("memo/usuniete/");
}

bool NoteFileMoves::move(const QString &from, const QString &to)
{
    if (!FileReplace::moveToNew(from, to))
        return false;
    m_done << std::pair{from, to};
    return true;
}

bool NoteFileMoves::setAside(int position)
{
    const QString file = NotesIndex::noteFile(m_appDir, position);
    // A position without a file counts as success, so a node that has none does not stop a
    // removal.
    if (!QFileInfo::exists(file))
        return true;
    const QString folder = asideFolder(m_appDir);
    if (!QDir().mkpath(folder))
        return false;
    QString target = folder + QStringLiteral("%1.rtf").arg(position);
    // With "7.rtf" and "7-2.rtf" taken, the file of position 7 becomes "7-3.rtf".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder + QStringLiteral("%1-%2.rtf").arg(position).arg(n);
    return move(file, target);
}

bool NoteFileMoves::apply(const NotesIndex::Removal &removal)
{
    for (int position : removal.removed) {
        if (!setAside(position)) {
            undo();
            return false;
        }
    }
    for (const auto &[from, to] : removal.moves) {
        const QString source = NotesIndex::noteFile(m_appDir, from);
        if (QFileInfo::exists(source) && !move(source, NotesIndex::noteFile(m_appDir, to))) {
            undo();
            return false;
        }
    }
    return true;
}

void NoteFileMoves::undo()
{
    while (!m_done.isEmpty()) {
        // The entry leaves the list before its move back is tried, so the loop ends even if that
        // move fails.
        const auto [from, to] = m_done.takeLast();
        FileReplace::moveToNew(to, from);
    }
}
