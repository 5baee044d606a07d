#pragma once

#include "store/HistoryLine.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// What a line's detail shows in its two panes: the value before and after in
// full, or for a replaced file the text of both versions of the file.
namespace LineDetail {

// A version of a practice file as read: its bytes, or none, and whether that
// is because its kept copy is damaged (not because it was never kept).
struct FileVersion {
    FileVersion(std::optional<QByteArray> read = std::nullopt, bool keptCopyDamaged = false)
        : bytes(std::move(read)), damaged(keptCopyDamaged)
    {
    }
    std::optional<QByteArray> bytes;
    bool damaged = false;
};

// A kept version of a practice file by its path relative to AppDir and its
// SHA-256; no bytes when neither the kept copy nor the current file has it.
using FileVersionReader = std::function<FileVersion(const QString &relativePath, const QString &sha256)>;

struct Pane {
    QString title; // "Przed", "Po", or for a file "Przed (sha256 …)"
    QString text;
};
struct Panes {
    Pane before;
    Pane after;
};

// The line names a file's two versions rather than two values.
bool isFileReplacement(const HistoryLine &row);
// The file's bytes as plain text: RTF as the program's RTF reader reads it,
// any other file as a text of the program (code page 1250).
QString plainText(const QByteArray &bytes);
Panes panes(const HistoryLine &row, const FileVersionReader &versions);

// Shown in a pane for a version that is not kept.
inline QString missingVersion()
{
    return QStringLiteral("(ta wersja pliku nie jest przechowywana)");
}
// Shown instead for a version whose kept copy cannot be read back whole.
inline QString damagedVersion()
{
    return QStringLiteral("(przechowywana kopia tej wersji pliku jest uszkodzona)");
}

} // namespace LineDetail
