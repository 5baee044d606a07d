#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Breaks a text into lines no wider than `room`, as `width` measures them
// (in any unit, the same as room's): between words where it can, inside a
// word only when the word alone is wider than the room. No character is lost:
// the lines joined with the spaces they were broken at give the text again.
// A text that fits, an empty one included, is one line.
QStringList wrappedLines(const QString &text, int room, const std::function<int(const QString &)> &width);
